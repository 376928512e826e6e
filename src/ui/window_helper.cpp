#include "ui/window_helper.h"

#include "platform/x11/compositor_watch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QRegion>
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

// Qt Quick lays a window's layouts and positioners out just before it draws
// a frame, and a hidden window draws none: until it is shown, sizes that
// follow its content still reflect the content it had before.  This runs the
// same step now, for the layouts and positioners at the top of each tree
// (the nested ones follow from their parents).
class PolishNow : public QQuickItem {
public:
    static void run(QQuickItem *item)
    {
        // Named through this class, the protected hook may be called on any item.
        (item->*&PolishNow::updatePolish)();
    }
};

bool isLayout(const QQuickItem *item)
{
    return item->inherits("QQuickLayout");
}

bool isPositioner(const QQuickItem *item)
{
    return item->inherits("QQuickBasePositioner");
}

void layOutTree(QQuickItem *item)
{
    const QQuickItem *parent = item->parentItem();
    if (isLayout(item) && !(parent && isLayout(parent)))
        PolishNow::run(item);
    else if (isPositioner(item))
        QMetaObject::invokeMethod(item, "forceLayout");
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        layOutTree(child);
}

// Each pass may change what the next one sees (a text wraps anew in the width
// its layout gave it); Qt Quick itself repeats until nothing changes.
constexpr int kMaxLayoutPasses = 4;

} // namespace

WindowHelper::WindowHelper(QObject *parent)
    : QObject(parent)
    , compositor_(new pellaro::platform::CompositorWatch(this))
{
    connect(compositor_, &pellaro::platform::CompositorWatch::runningChanged, this,
        &WindowHelper::compositingChanged);
}

WindowHelper::~WindowHelper() = default;

bool WindowHelper::compositing() const
{
    return compositor_->running();
}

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

void WindowHelper::layOut(QWindow *window) const
{
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (quickWindow == nullptr)
        return;
    for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
        const QSize before = quickWindow->size();
        layOutTree(quickWindow->contentItem());
        if (quickWindow->size() == before && pass > 0)
            return;
    }
}

void WindowHelper::setShape(QWindow *window, const QRectF &area) const
{
    if (window == nullptr)
        return;
    // An empty region takes the window's shape away (Qt's own convention).
    window->setMask(area.isEmpty() ? QRegion() : QRegion(area.toAlignedRect()));
}
