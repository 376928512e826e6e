#pragma once

#include "hub/hub_dependencies.h"
#include "hub/hub_property.h"
#include "hub/hub_states.h"
#include "hub/notices.h"
#include "hub/reply_router.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class NetworkCB;
class QWindow;

namespace pellaro::platform {
class OcrShortcutSwitch;
}

// The one object between the service library, the mouse's transports and the
// UI.  It holds every piece of state the UI shows as a property, turns every
// event into that state on the GUI thread (handleBizData), and starts the
// UI's requests (requestNet).
//
// Events from library threads arrive through two static callbacks that only
// copy and queue.  Once the hub starts closing (freeBiz or its destructor)
// those callbacks drop everything, and the hub waits for any of them still
// under way, so that a late event never touches a destroyed hub.
class BizDelegate : public QObject {
    Q_OBJECT
    PELLARO_PROPERTY(int, mic_volume, 0)
    PELLARO_PROPERTY(int, battery_level, 0)
    PELLARO_PROPERTY(int, dpi_level_index, -1)
    PELLARO_PROPERTY(QStringList, dpi_level_list, QStringLiteral("1600"), QStringLiteral("2400"),
        QStringLiteral("3200"), QStringLiteral("4000"), QStringLiteral("4800"))
    PELLARO_PROPERTY(QString, sn)
    PELLARO_PROPERTY(QString, firmware_ver)
    PELLARO_PROPERTY(int, ble_conn_state, HubState::BleNotFound)
    PELLARO_PROPERTY(int, hid_conn_state, HubState::HidClosed)
    PELLARO_PROPERTY(QString, iat_data)
    PELLARO_PROPERTY(bool, iat_window_visible, false)
    PELLARO_PROPERTY(bool, main_activate_window, false)
    PELLARO_PROPERTY(int, xunfei_iat_state, HubState::IatConnecting)
    PELLARO_PROPERTY(bool, screenshot_activate_window, false)
    PELLARO_PROPERTY(bool, ocr_activate_window, false)
    PELLARO_PROPERTY(QString, ocr_data)
    PELLARO_PROPERTY(QString, ocr_trans_data)
    // True from the moment a region goes to recognition until that run's
    // recognised text (or failure, or the coin refusal) arrives: the OCR
    // window's busy ring, which an empty result must end too.
    PELLARO_PROPERTY(bool, ocr_busy, false)
    PELLARO_PROPERTY(QString, err_info)
    PELLARO_PROPERTY(int, user_type, HubState::UserUnknown)
    // The hub itself writes it quietly (the page that asked shows it already).
    PELLARO_PROPERTY(int, dev_mic_mode, HubState::MicModeNone)
    // The recorder's status (HubState::RecorderStatus), Qt's media recorder
    // statuses.  A plain number, so that the hub does not load Qt Multimedia:
    // the recorder comes in a module of its own at the first recording.
    PELLARO_PROPERTY(int, record_states, HubState::RecorderUnavailable)
    PELLARO_PROPERTY(QString, record_time)
    PELLARO_PROPERTY(int, mic_recording, 0)
    PELLARO_PROPERTY(int, curr_dev_mode, HubState::DevModeNone)
    PELLARO_PROPERTY(QVariant, permission_notification)
    PELLARO_PROPERTY(bool, lang_lock, false)
    PELLARO_PROPERTY(bool, usbmic_lock, false)
    PELLARO_PROPERTY(QVariant, notification)
    PELLARO_PROPERTY(int, coin, 0)
    PELLARO_PROPERTY(QVariant, dev_reg_info)

public:
    // The process-wide hub, made on first use (on the GUI thread) from the
    // composition the program installed, and destroyed at process exit.
    static BizDelegate *Instance();
    // What Instance() is built from: which transports, watcher and desktop
    // side the hub gets.  The program installs it before the first Instance();
    // without one the hub has the library but no devices and no desktop.
    using Composition = std::function<HubDependencies()>;
    static void setComposition(Composition composition);

    explicit BizDelegate(HubDependencies deps, QObject *parent = nullptr);
    ~BizDelegate() override;
    BizDelegate(const BizDelegate &) = delete;
    BizDelegate &operator=(const BizDelegate &) = delete;

    // The library's event callback: copies the event and re-emits it as
    // bizData, which Qt queues to the GUI thread.  Any thread.
    static void bizCallBack(int event, int64_t msg1, int64_t msg2, char *data);
    // The reply callback of every request: copies the reply and queues it to
    // the GUI thread, where it is routed to the request's NetworkCB.  Any thread.
    static void requestNetCallBack(int event, int64_t msg1, int64_t msg2, char *data);

    // Stops the device side before the library is freed.
    void freeBiz();
    // True once freeBiz has begun: library events are dropped from then on.
    bool isClosing() const { return closing_; }
    Q_INVOKABLE void macosTrayExit(int code);

    Q_INVOKABLE void requestNet(int bizEvent, const QString &param1, const QString &param2, NetworkCB *cb);
    Q_INVOKABLE void requestNet(int bizEvent, const QString &param1, const QString &param2);

    // The actions of the UI and the dispatcher, on the GUI thread.
    Q_INVOKABLE void setDpi(const QString &dpi);
    Q_INVOKABLE void openDev();
    Q_INVOKABLE void setUsbMicMode(int type);
    // "on" starts: the recorder's result (1 started, negative: no suitable
    // input, 0: no recorder).  Anything else stops: 1.
    Q_INVOKABLE int recordWav(const QString &on_off);
    Q_INVOKABLE void copyClipboardToWindow(const QString &text, int type);
    // False when switching on failed (the combination is taken or not
    // valid); no shortcut is left behind then.
    Q_INVOKABLE bool switchOcrTrans(bool on_off);
    // Type 2: the image to the clipboard; type 1: a new OCR run on it, which
    // replaces the one under way (its late answers are dropped).  False, and
    // nothing done, for a null image or another type.
    Q_INVOKABLE bool saveScreenshot(const QImage &img, int type);
    Q_INVOKABLE void switchWordSelectionTrans(bool on_off);
    Q_INVOKABLE bool checkPremission(int index);
    Q_INVOKABLE void requestPremission(int index);
    Q_INVOKABLE void bizUseCount(const QString &Type, const QString &data);
    Q_INVOKABLE void activateWindow(QWindow *window);
    // Embedded pages have no viewer program of their own here: the page opens
    // in the browser (web addresses only).
    Q_INVOKABLE void openCef2(const QString &url);
    Q_INVOKABLE void voiceSearch(const QString &text);
    Q_INVOKABLE void aikeyDownEvent();
    // The one way onto the notification map, for the dispatcher and the
    // pages alike: `event` with the keys of `fields` and the next stamp.
    Q_INVOKABLE void postNotice(int event, const QVariantMap &fields = {});
    // Shows an error: err_info goes through the empty text, so that the same
    // error shown again signals again.
    Q_INVOKABLE void postError(const QString &text);
    // Opens a web address with the desktop's handler; false (and nothing
    // opened) for anything but http and https.
    Q_INVOKABLE bool openWebUrl(const QString &url);

    // The DPI codes of the mouse's sensor, parallel to dpi_level_list.
    static constexpr std::array<int, 5> dpiCodes { 21, 32, 42, 53, 63 };
    bool wavRecording() const { return wavRecording_; }
    bool ocrShortcutOn() const;
    bool checkUpdateOnce() const { return checkUpdateOnce_; }
    int pendingCallbackCount() const { return replies_.pendingCount(); }

signals:
    void showTransBar(int x, int y, QString text);
    void bizData(int event, int64_t msg1, int64_t msg2, QString data);
    void uiEvent(int event, QVariant data);
    // A request's reply on its way to the GUI thread (internal to the hub).
    void netReply(int event, int64_t msg1, int64_t msg2, QString data);

public slots:
    void handleBizData(int event, int64_t msg1, int64_t msg2, const QString &data);
    void relayHidUpdateState(int event, qint64 msg1, qint64 msg2, const QString &data);
    void relayBleUpdateState(int event, qint64 msg1, qint64 msg2, const QString &data);
    void onDeviceAdded(const QString &dev);
    void onDeviceRemoved(const QString &dev);
    void onOcrHotkeyActivated();
    void onHuaciText(int x, int y, const QString &text);

private:
    static std::unique_ptr<BizDelegate> makeInstance();
    // Runs on the GUI thread for each reply of a request, in reply order.
    void deliverNetReply(int event, int64_t msg1, int64_t msg2, const QString &text);
    // Stops library callbacks from reaching this hub and waits for any still
    // running.
    void closeGate();

    // One library event as handleBizData hands it to the handler of its group.
    struct BizEvent {
        int event;
        int64_t msg1;
        int64_t msg2;
        const QString &data;
        // Properties are 32-bit: a wider number keeps its low 32 bits.
        int m1() const { return static_cast<int>(msg1); }
    };
    // The groups of library events; each answers whether the event was one of its own.
    bool onConnectionEvent(const BizEvent &e);
    bool onDeviceReport(const BizEvent &e);
    bool onAiKeyEvent(const BizEvent &e);
    bool onDictationEvent(const BizEvent &e);
    bool onOcrEvent(const BizEvent &e);
    bool onNotificationEvent(const BizEvent &e);
    // The heartbeat's DPI code: a code of the sensor selects its level, any
    // other is ignored.
    void showDpiCode(int64_t code);
    void onSerialNumber(const BizEvent &e);
    void onDictationFinalText(const QString &text);

    void requestRecording(bool start);
    void schedule(std::chrono::milliseconds delay, HubDependencies::Task task);
    bool isReceiverKey(const QString &dev) const;
    bool ocrScreenshot(const QImage &img);
    // Whether an OCR event's msg2 names the latest run.
    bool isCurrentOcrRun(int64_t run) const { return run == ocrRun_; }

    HubDependencies deps_;
    NoticeStamps notices_ { [this] { return deps_.now(); } };
    // Until freeBiz deletes it.
    std::unique_ptr<QDeviceWatcher> deviceWatcher;
    // Made on first use, with the grabber of the desktop side; freeBiz
    // releases it.
    std::unique_ptr<pellaro::platform::OcrShortcutSwitch> ocrShortcut;
    ReplyRouter replies_ { this };
    // The DeviceKey of each receiver, as the watcher reports it.
    QStringList receiverKeys_;
    bool checkUpdateOnce_ = true;
    bool wavRecording_ = false;
    // Between a dictation's start (the AI key held) and the key's release.
    bool aiKeyHeld_ = false;
    int64_t micToggleCount = 0;
    // The number of the latest OCR run, which its events carry back in msg2;
    // 0 before the first.
    int64_t ocrRun_ = 0;
    bool closing_ = false;
};
