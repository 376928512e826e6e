#include "ui/window_helper.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVariant>
#include <QWindow>

namespace {

// Lets a modal window stop being modal in the middle of its hiding: once Qt
// has taken it off its list of modal windows (and unblocked the windows it
// blocked, which is what sends the event watched for here), and before the
// platform plugin unmaps it.
class ModalityDrop final : public QObject {
public:
    explicit ModalityDrop(QWindow *window)
        : window_(window)
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowUnblocked && window_->isModal() && !window_->isVisible())
            window_->setModality(Qt::NonModal);
        return false;
    }

private:
    QWindow *window_;
};

} // namespace

bool WindowHelper::startSystemMove(QWindow *window) const
{
    return window && window->startSystemMove();
}

void WindowHelper::showWithoutActivating(QWindow *window) const
{
    if (window == nullptr)
        return;
    // Read by the platform plugin when the window is mapped: on X11 it marks
    // the window as not asking for the focus (a user time of 0).
    window->setProperty("_q_showWithoutActivating", true);
    window->show();
}

void WindowHelper::closeDialog(QWindow *window) const
{
    if (window == nullptr)
        return;
    // On X11, Qt unmaps a modal window and then looks for the window under
    // the pointer, to send it the enter event the X server does not, by
    // stepping down from the root window through the window manager's
    // frames.  The pointer is on the dialog (its button was just clicked), so
    // the first step finds the frame around the dialog itself, which a
    // reparenting window manager such as openbox destroys as soon as it sees
    // the unmap; the next step then names a window that is gone (BadWindow).
    // The dialog stops being modal after Qt's own bookkeeping of modal
    // windows, so that search never runs; it is modal again for its next
    // showing.  The pointer's next move brings the enter event.
    const Qt::WindowModality modality = window->modality();
    ModalityDrop drop(window);
    if (modality != Qt::NonModal)
        QGuiApplication::instance()->installEventFilter(&drop);
    window->close();
    if (modality != Qt::NonModal) {
        QGuiApplication::instance()->removeEventFilter(&drop);
        window->setModality(modality);
    }
}
