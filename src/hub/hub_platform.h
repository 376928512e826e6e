#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class QWindow;

namespace pellaro::platform {
class ShortcutGrabber;
}

// The user's choice for a single click of the AI key, as stored.
struct AiKeySettings {
    int typeIndex = 0;
    int urlIndex = 0;
    QVariantMap urlObj;
    int appIndex = 0;
    QVariantMap appObj;
};

// The desktop side of the hub's actions: the settings that choose them, the
// desktop's clipboard, keys, windows, global shortcut and selection monitor,
// and the WAV recorder.  The hub decides and checks; this only reads settings
// and carries the result out, so that the hub's tests run on a fake of it.
class HubPlatform {
public:
    using SelectionCallback = std::function<void(int x, int y, QString text)>;

    virtual ~HubPlatform() = default;

    virtual int voiceSearchIndex() const = 0;
    // Search engine home pages by engine number as decimal text.
    virtual QVariantMap voiceSearchUrlMap() const = 0;
    virtual AiKeySettings aiKeySettings() const = 0;
    // The OCR shortcut's key names ("Ctrl", "Shift", "X").
    virtual QStringList ocrHotkey() const = 0;

    // A web address (already checked) to the desktop's default handler.
    virtual void openUrl(const QUrl &url) = 0;
    // Starts the application at `path` without a shell; false when nothing started.
    virtual bool startApplication(const QString &path) = 0;
    virtual void putClipboard(const QString &text) = 0;
    virtual void putClipboardImage(const QImage &image) = 0;
    // The paste shortcut into the focused application.
    virtual void pasteText() = 0;
    // Permission numbers 1 accessibility, 2 Bluetooth, 3 screen; any other
    // number is granted and requests nothing.
    virtual bool checkPermission(int index) = 0;
    virtual void requestPermission(int index) = 0;
    // Where global shortcuts are grabbed; null for the process's X11 grabber.
    virtual pellaro::platform::ShortcutGrabber *shortcutGrabber() = 0;
    // Starts (or re-targets) the word-selection monitor; false when the
    // desktop cannot be watched.
    virtual bool openHuaci(SelectionCallback callback) = 0;
    virtual void closeHuaci() = 0;
    // Raises `window` above the others and gives it the keyboard focus.
    virtual void activateWindow(QWindow *window) = 0;

    // 1 when the recording was asked to start, a negative code when no
    // suitable input exists, 0 when there is no recorder at all.  A recording
    // that then cannot start reports the unavailable status (0) through the
    // sink.
    virtual int startWavRecorder() = 0;
    virtual void stopWavRecorder() = 0;
    // Where the recorder reports its progress: the hub's `record_states` and
    // `record_time` setters, handed over once by the hub.
    struct RecordingSink {
        std::function<void(int)> setStates;
        std::function<void(const QString &)> setTime;
    };
    virtual void bindRecording(RecordingSink sink) { (void)sink; }
};
