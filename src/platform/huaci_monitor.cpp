/*
 * Turns raw pointer events into text-selection reports. The source's press, motion and release
 * signals drive a small state machine, and a qualifying release schedules a delayed read of the
 * selection. A generation counter, bumped on every new selection owner, lets the delayed read tell
 * whether the drag selected anything. The hooks default to Qt, and openHuaci and closeHuaci only
 * start and stop the source.
 */
#include "platform/huaci_monitor.h"

#include "platform/pointer_event_source.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace pellaro::platform {

HuaciMonitor::HuaciMonitor(std::unique_ptr<PointerEventSource> source, Scheduler scheduler,
    SelectionReader reader, OwnWindowTest ownWindowAt, QObject *parent)
    : QObject(parent)
    , source_(std::move(source))
    , scheduler_(std::move(scheduler))
    , reader_(std::move(reader))
    , ownWindowAt_(std::move(ownWindowAt))
{
    if (!scheduler_) {
        // The monitor is the timers' context: a selection under way when the
        // monitor goes away is dropped instead of calling into freed state.
        scheduler_ = [this](std::chrono::milliseconds delay, std::function<void()> task) {
            QTimer::singleShot(delay, this, std::move(task));
        };
    }
    if (!reader_) {
        reader_ = [] {
            QClipboard *clipboard = QGuiApplication::clipboard();
            return clipboard ? clipboard->text(QClipboard::Selection) : QString();
        };
    }
    if (!ownWindowAt_) {
        ownWindowAt_ = [](QPoint position) {
            // The top-level lookup needs a GUI application; in a plain core application the test
            // answers false.
            return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                && QGuiApplication::topLevelAt(position) != nullptr;
        };
    }
    connect(source_.get(), &PointerEventSource::leftButtonPressed, this, &HuaciMonitor::onPressed);
    connect(source_.get(), &PointerEventSource::pointerMoved, this, &HuaciMonitor::onMoved);
    connect(source_.get(), &PointerEventSource::leftButtonReleased, this, &HuaciMonitor::onReleased);
    connect(source_.get(), &PointerEventSource::primarySelectionChanged, this,
        [this] { ++selectionGeneration_; });
}

HuaciMonitor::~HuaciMonitor() = default;

bool HuaciMonitor::openHuaci(HuaciCallback callback)
{
    qDebug("main ThreadId %p", static_cast<void *>(QThread::currentThreadId()));
    callback_ = std::move(callback);
    // Already running: only the callback is swapped and the press state is kept.
    if (source_->isRunning())
        return true;
    // A press seen before a stop must not pair with the first release after a restart.
    pressed_ = false;
    return source_->start();
}

void HuaciMonitor::closeHuaci()
{
    source_->stop();
    pressed_ = false;
}

bool HuaciMonitor::isOpen() const
{
    return source_->isRunning();
}

QPoint HuaciMonitor::selectionPoint(QPoint press, QPoint release)
{
    // Press (300,120) and release (100,140) normalise to left 100 and bottom 140, so the point is
    // (100,140) whichever way the drag went.
    const QRect rect = QRect(press, release).normalized();
    return QPoint(rect.left(), rect.bottom());
}

void HuaciMonitor::onPressed(QPoint position)
{
    start_ = position;
    drags_ = 0;
    pressed_ = true;
    generationAtPress_ = selectionGeneration_;
    // Selections in our own windows (the popup itself, the main window) are
    // no business of the monitor.
    inOwnWindow_ = ownWindowAt_(position);
    qDebug("NSEventTypeLeftMouseDown");
}

void HuaciMonitor::onMoved()
{
    if (pressed_)
        ++drags_;
}

void HuaciMonitor::onReleased(QPoint position)
{
    qDebug("  isCapturing %d", drags_);
    // A release without a seen press, fewer than two motions, or a drag begun in our own window
    // schedules nothing.
    if (pressed_ && !inOwnWindow_ && drags_ >= minimumDrags) {
        const QPoint point = selectionPoint(start_, position);
        const quint64 generation = generationAtPress_;
        scheduler_(readDelay, [this, point, generation] { collectSelectedText(point, generation); });
    }
    pressed_ = false;
    qDebug("NSEventTypeLeftMouseUp %f,%f", double(position.x()), double(position.y()));
}

void HuaciMonitor::collectSelectedText(QPoint point, quint64 generationAtPress)
{
    // With a press at generation 4, a window drag leaves it at 4 and nothing is reported; a new
    // owner makes it 5 and the text is read.
    if (selectionGeneration_ == generationAtPress)
        return;
    const QString text = reader_().trimmed();
    if (callback_ && text.size() >= minimumLength)
        callback_(point.x(), point.y(), text);
}

} // namespace pellaro::platform
