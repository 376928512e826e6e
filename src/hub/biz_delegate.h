#pragma once

#include "hub/hub_dependencies.h"

#include <QHash>
#include <QImage>
#include <QMediaRecorder>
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
    Q_PROPERTY(int mic_volume READ mic_volume WRITE set_mic_volume NOTIFY mic_volumeChanged)
    Q_PROPERTY(int battery_level READ battery_level WRITE set_battery_level NOTIFY battery_levelChanged)
    Q_PROPERTY(
        int dpi_level_index READ dpi_level_index WRITE set_dpi_level_index NOTIFY dpi_level_indexChanged)
    Q_PROPERTY(
        QStringList dpi_level_list READ dpi_level_list WRITE set_dpi_level_list NOTIFY dpi_level_listChanged)
    Q_PROPERTY(QString sn READ sn WRITE set_sn NOTIFY snChanged)
    Q_PROPERTY(QString firmware_ver READ firmware_ver WRITE set_firmware_ver NOTIFY firmware_verChanged)
    Q_PROPERTY(int ble_conn_state READ ble_conn_state WRITE set_ble_conn_state NOTIFY ble_conn_stateChanged)
    Q_PROPERTY(int hid_conn_state READ hid_conn_state WRITE set_hid_conn_state NOTIFY hid_conn_stateChanged)
    Q_PROPERTY(QString iat_data READ iat_data WRITE set_iat_data NOTIFY iat_dataChanged)
    Q_PROPERTY(bool iat_window_visible READ iat_window_visible WRITE set_iat_window_visible NOTIFY
            iat_window_visibleChanged)
    Q_PROPERTY(bool main_activate_window READ main_activate_window WRITE set_main_activate_window NOTIFY
            main_activate_windowChanged)
    Q_PROPERTY(
        int xunfei_iat_state READ xunfei_iat_state WRITE set_xunfei_iat_state NOTIFY xunfei_iat_stateChanged)
    Q_PROPERTY(bool screenshot_activate_window READ screenshot_activate_window WRITE
            set_screenshot_activate_window NOTIFY screenshot_activate_windowChanged)
    Q_PROPERTY(bool ocr_activate_window READ ocr_activate_window WRITE set_ocr_activate_window NOTIFY
            ocr_activate_windowChanged)
    Q_PROPERTY(QString ocr_data READ ocr_data WRITE set_ocr_data NOTIFY ocr_dataChanged)
    Q_PROPERTY(
        QString ocr_trans_data READ ocr_trans_data WRITE set_ocr_trans_data NOTIFY ocr_trans_dataChanged)
    Q_PROPERTY(QString err_info READ err_info WRITE set_err_info NOTIFY err_infoChanged)
    Q_PROPERTY(int user_type READ user_type WRITE set_user_type NOTIFY user_typeChanged)
    Q_PROPERTY(int dev_mic_mode READ dev_mic_mode WRITE set_dev_mic_mode NOTIFY dev_mic_modeChanged)
    Q_PROPERTY(QMediaRecorder::Status record_states READ record_states WRITE set_record_states NOTIFY
            record_statesChanged)
    Q_PROPERTY(QString record_time READ record_time WRITE set_record_time NOTIFY record_timeChanged)
    Q_PROPERTY(int mic_recording READ mic_recording WRITE set_mic_recording NOTIFY mic_recordingChanged)
    Q_PROPERTY(int curr_dev_mode READ curr_dev_mode WRITE set_curr_dev_mode NOTIFY curr_dev_modeChanged)
    Q_PROPERTY(QVariant permission_notification READ permission_notification WRITE set_permission_notification
            NOTIFY permission_notificationChanged)
    Q_PROPERTY(bool lang_lock READ lang_lock WRITE set_lang_lock NOTIFY lang_lockChanged)
    Q_PROPERTY(bool usbmic_lock READ usbmic_lock WRITE set_usbmic_lock NOTIFY usbmic_lockChanged)
    Q_PROPERTY(QVariant notification READ notification WRITE set_notification NOTIFY notificationChanged)
    Q_PROPERTY(int coin READ coin WRITE set_coin NOTIFY coinChanged)
    Q_PROPERTY(QVariant dev_reg_info READ dev_reg_info WRITE set_dev_reg_info NOTIFY dev_reg_infoChanged)
public:
    // The process-wide hub on the real library and transports, made on first
    // use (on the GUI thread) and destroyed at process exit.
    static BizDelegate *Instance();
    // What Instance() takes as its desktop side; set by the program before the
    // first Instance() (without it the hub has no desktop, DefaultHubPlatform).
    using PlatformFactory = std::function<std::unique_ptr<HubPlatform>()>;
    static void setPlatformFactory(PlatformFactory factory);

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
    Q_INVOKABLE void saveScreenshot(const QImage &img, int type);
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
    // Opens a web address with the desktop's handler; false (and nothing
    // opened) for anything but http and https.
    Q_INVOKABLE bool openWebUrl(const QString &url);

    int mic_volume() const { return mic_volume_; }
    void set_mic_volume(int value);
    int battery_level() const { return battery_level_; }
    void set_battery_level(int value);
    int dpi_level_index() const { return dpi_level_index_; }
    void set_dpi_level_index(int value);
    QStringList dpi_level_list() const { return dpi_level_list_; }
    void set_dpi_level_list(const QStringList &value);
    QString sn() const { return sn_; }
    void set_sn(const QString &value);
    QString firmware_ver() const { return firmware_ver_; }
    void set_firmware_ver(const QString &value);
    int ble_conn_state() const { return ble_conn_state_; }
    void set_ble_conn_state(int value);
    int hid_conn_state() const { return hid_conn_state_; }
    void set_hid_conn_state(int value);
    QString iat_data() const { return iat_data_; }
    void set_iat_data(const QString &value);
    bool iat_window_visible() const { return iat_window_visible_; }
    void set_iat_window_visible(bool value);
    bool main_activate_window() const { return main_activate_window_; }
    void set_main_activate_window(bool value);
    int xunfei_iat_state() const { return xunfei_iat_state_; }
    void set_xunfei_iat_state(int value);
    bool screenshot_activate_window() const { return screenshot_activate_window_; }
    void set_screenshot_activate_window(bool value);
    bool ocr_activate_window() const { return ocr_activate_window_; }
    void set_ocr_activate_window(bool value);
    QString ocr_data() const { return ocr_data_; }
    void set_ocr_data(const QString &value);
    QString ocr_trans_data() const { return ocr_trans_data_; }
    void set_ocr_trans_data(const QString &value);
    QString err_info() const { return err_info_; }
    void set_err_info(const QString &value);
    int user_type() const { return user_type_; }
    void set_user_type(int value);
    int dev_mic_mode() const { return dev_mic_mode_; }
    void set_dev_mic_mode(int value);
    QMediaRecorder::Status record_states() const { return record_states_; }
    void set_record_states(QMediaRecorder::Status value);
    QString record_time() const { return record_time_; }
    void set_record_time(const QString &value);
    int mic_recording() const { return mic_recording_; }
    void set_mic_recording(int value);
    int curr_dev_mode() const { return curr_dev_mode_; }
    void set_curr_dev_mode(int value);
    QVariant permission_notification() const { return permission_notification_; }
    void set_permission_notification(const QVariant &value);
    bool lang_lock() const { return lang_lock_; }
    void set_lang_lock(bool value);
    bool usbmic_lock() const { return usbmic_lock_; }
    void set_usbmic_lock(bool value);
    QVariant notification() const { return notification_; }
    void set_notification(const QVariant &value);
    int coin() const { return coin_; }
    void set_coin(int value);
    QVariant dev_reg_info() const { return dev_reg_info_; }
    void set_dev_reg_info(const QVariant &value);
    // The DPI codes of the mouse's sensor, parallel to dpi_level_list.
    static constexpr std::array<int, 5> dpiCodes { 21, 32, 42, 53, 63 };
    bool wavRecording() const { return wavRecording_; }
    bool ocrShortcutOn() const;
    bool checkUpdateOnce() const { return checkUpdateOnce_; }
    int pendingCallbackCount() const { return static_cast<int>(pendingCallbacks.size()); }

signals:
    void mic_volumeChanged();
    void battery_levelChanged();
    void dpi_level_indexChanged();
    void dpi_level_listChanged();
    void snChanged();
    void firmware_verChanged();
    void ble_conn_stateChanged();
    void hid_conn_stateChanged();
    void iat_dataChanged();
    void iat_window_visibleChanged();
    void main_activate_windowChanged();
    void xunfei_iat_stateChanged();
    void screenshot_activate_windowChanged();
    void ocr_activate_windowChanged();
    void ocr_dataChanged();
    void ocr_trans_dataChanged();
    void err_infoChanged();
    void user_typeChanged();
    void dev_mic_modeChanged();
    void record_statesChanged();
    void record_timeChanged();
    void mic_recordingChanged();
    void curr_dev_modeChanged();
    void permission_notificationChanged();
    void lang_lockChanged();
    void usbmic_lockChanged();
    void notificationChanged();
    void coinChanged();
    void dev_reg_infoChanged();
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
    // Lets library callbacks reach this hub, or stops them and waits for any
    // still running.
    void openGate();
    void closeGate();

    void requestRecording(bool start);
    void writeNotification(QVariantMap map);
    void schedule(std::chrono::milliseconds delay, HubDependencies::Task task);
    bool isReceiverKey(const QString &dev) const;
    void ocrScreenshot(const QImage &img);

    int mic_volume_ = 0;
    int battery_level_ = 0;
    int dpi_level_index_ = -1;
    QStringList dpi_level_list_ { QStringLiteral("1600"), QStringLiteral("2400"), QStringLiteral("3200"),
        QStringLiteral("4000"), QStringLiteral("4800") };
    QString sn_;
    QString firmware_ver_;
    int ble_conn_state_ = 0;
    int hid_conn_state_ = 0;
    QString iat_data_;
    bool iat_window_visible_ = false;
    bool main_activate_window_ = false;
    int xunfei_iat_state_ = 0;
    bool screenshot_activate_window_ = false;
    bool ocr_activate_window_ = false;
    QString ocr_data_;
    QString ocr_trans_data_;
    QString err_info_;
    int user_type_ = -1;
    int dev_mic_mode_ = -1;
    QMediaRecorder::Status record_states_ = QMediaRecorder::UnavailableStatus;
    QString record_time_;
    int mic_recording_ = 0;
    int curr_dev_mode_ = -1;
    QVariant permission_notification_;
    bool lang_lock_ = false;
    bool usbmic_lock_ = false;
    QVariant notification_;
    int coin_ = 0;
    QVariant dev_reg_info_;
    HubDependencies deps_;
    // Until freeBiz deletes it.
    std::unique_ptr<QDeviceWatcher> deviceWatcher;
    // Made on first use, with the grabber of the desktop side; freeBiz
    // releases it.
    std::unique_ptr<pellaro::platform::OcrShortcutSwitch> ocrShortcut;
    QHash<int, QPointer<NetworkCB>> pendingCallbacks;
    QString receiverKey1_;
    QString receiverKey2_;
    bool checkUpdateOnce_ = true;
    bool wavRecording_ = false;
    // Between a dictation's start (the AI key held) and the key's release.
    bool aiKeyHeld_ = false;
    int64_t micToggleCount = 0;
    bool closing_ = false;
};
