#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace pellaro::platform {

class PointerEventSource;

// Receives each captured selection: the left and bottom edge of the dragged
// rectangle (logical pixels, origin top left) and the selected text, trimmed,
// at least 2 characters.
using HuaciCallback = std::function<void(int x, int y, QString text)>;

// Watches the user select text with the mouse in other applications.  A press
// of the left button with at least two motion events before its release is a
// selection; 230 ms after the release the mouse selection (PRIMARY) is read,
// when some application has selected anew since the press (a drag that
// selects nothing, such as moving a window, must not report an old selection).
// The clipboard is never touched: no copy shortcut is simulated (in a
// terminal it would interrupt the running program) and nothing is restored.
class HuaciMonitor : public QObject {
    Q_OBJECT
public:
    using Scheduler = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;
    using SelectionReader = std::function<QString()>;
    using OwnWindowTest = std::function<bool(QPoint position)>;

    static constexpr int minimumDrags = 2;
    static constexpr std::chrono::milliseconds readDelay { 230 };
    static constexpr int minimumLength = 2;

    // Null hooks take the real ones: Qt timers, the PRIMARY selection, and our
    // own top-level windows.
    explicit HuaciMonitor(std::unique_ptr<PointerEventSource> source, Scheduler scheduler = {},
        SelectionReader reader = {}, OwnWindowTest ownWindowAt = {}, QObject *parent = nullptr);
    ~HuaciMonitor() override;

    // Stores the callback (also when already open) and starts watching; false
    // when the desktop cannot be watched.
    bool openHuaci(HuaciCallback callback);
    // Stops watching; selections already released still report.
    void closeHuaci();
    bool isOpen() const;

    // The point reported for a drag from `press` to `release`.
    static QPoint selectionPoint(QPoint press, QPoint release);

private:
    void onPressed(QPoint position);
    void onMoved();
    void onReleased(QPoint position);
    void collectSelectedText(QPoint point, quint64 generationAtPress);

    std::unique_ptr<PointerEventSource> source_;
    Scheduler scheduler_;
    SelectionReader reader_;
    OwnWindowTest ownWindowAt_;
    HuaciCallback callback_;
    QPoint start_;
    int drags_ = 0;
    bool pressed_ = false;
    bool inOwnWindow_ = false;
    quint64 selectionGeneration_ = 0; // counts new PRIMARY owners
    quint64 generationAtPress_ = 0;
};

} // namespace pellaro::platform
