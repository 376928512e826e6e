/*
 * Substitutes a QObject for the hub in QML tests. Its properties are plain members bound with
 * MEMBER, so a write from QML emits the notify signal only on a real change, while C++ tests set
 * the fields directly and read the logs. Each UI call appends to a log: requests, calls,
 * switchCalls, screenshots, windowCalls or actions. Most logs notify through the shared
 * requestsChanged signal; actions uses actionsChanged. Scripted fields decide return values.
 * clearRecords and clearActions reset the logs between tests.
 */
#pragma once

#include "hub/hub_states.h"
#include "hub/notices.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QWindow>

// Stands in for the hub: its properties as plain values (each signalling
// only on a change, as the hub's do), and the requests, actions and window
// activations the UI makes, recorded instead of carried out.  activateWindow
// raises and activates like the real one, so tests can see the window come
// forward under the window manager.
class FakeBizDelegate : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool main_activate_window MEMBER main_activate_window NOTIFY main_activate_windowChanged)
    Q_PROPERTY(QVariant notification MEMBER notification NOTIFY notificationChanged)
    Q_PROPERTY(int battery_level MEMBER battery_level NOTIFY battery_levelChanged)
    Q_PROPERTY(int dpi_level_index MEMBER dpi_level_index NOTIFY dpi_level_indexChanged)
    Q_PROPERTY(QStringList dpi_level_list MEMBER dpi_level_list NOTIFY dpi_level_listChanged)
    Q_PROPERTY(QString sn MEMBER sn NOTIFY snChanged)
    Q_PROPERTY(QString firmware_ver MEMBER firmware_ver NOTIFY firmware_verChanged)
    Q_PROPERTY(int ble_conn_state MEMBER ble_conn_state NOTIFY ble_conn_stateChanged)
    Q_PROPERTY(int hid_conn_state MEMBER hid_conn_state NOTIFY hid_conn_stateChanged)
    Q_PROPERTY(int mic_volume MEMBER mic_volume NOTIFY mic_volumeChanged)
    Q_PROPERTY(QString iat_data MEMBER iat_data NOTIFY iat_dataChanged)
    Q_PROPERTY(bool iat_window_visible MEMBER iat_window_visible NOTIFY iat_window_visibleChanged)
    Q_PROPERTY(int xunfei_iat_state MEMBER xunfei_iat_state NOTIFY xunfei_iat_stateChanged)
    Q_PROPERTY(QString err_info MEMBER err_info NOTIFY err_infoChanged)
    Q_PROPERTY(int user_type MEMBER user_type NOTIFY user_typeChanged)
    Q_PROPERTY(
        QVariant permission_notification MEMBER permission_notification NOTIFY permission_notificationChanged)
    Q_PROPERTY(bool lang_lock MEMBER lang_lock NOTIFY lang_lockChanged)
    Q_PROPERTY(bool usbmic_lock MEMBER usbmic_lock NOTIFY usbmic_lockChanged)
    Q_PROPERTY(int coin MEMBER coin NOTIFY coinChanged)
    Q_PROPERTY(QVariant dev_reg_info MEMBER dev_reg_info NOTIFY dev_reg_infoChanged)
    // What the UI asked for, in order: [event, param1, param2, callback or null].
    Q_PROPERTY(QVariantList requests MEMBER requests NOTIFY requestsChanged)
    // Actions other than requests, in order: [name, arguments...].
    Q_PROPERTY(QVariantList calls MEMBER calls NOTIFY requestsChanged)
    Q_PROPERTY(int activations MEMBER activations NOTIFY requestsChanged)
    // What the AI settings page reads and switches.
    Q_PROPERTY(bool screenshot_activate_window MEMBER screenshot_activate_window NOTIFY
            screenshot_activate_windowChanged)
    Q_PROPERTY(bool ocrSwitchResult MEMBER ocrSwitchResult NOTIFY requestsChanged)
    Q_PROPERTY(QVariantList switchCalls MEMBER switchCalls NOTIFY requestsChanged)
    // The screenshot, OCR and word-selection side.  `windowCalls` keeps the
    // order of the pulses, text clears and screenshots, as names.
    Q_PROPERTY(bool ocr_activate_window READ ocrActivateWindow WRITE setOcrActivateWindow NOTIFY
            ocr_activate_windowChanged)
    Q_PROPERTY(QString ocr_data READ ocrData WRITE setOcrData NOTIFY ocr_dataChanged)
    Q_PROPERTY(QString ocr_trans_data READ ocrTransData WRITE setOcrTransData NOTIFY ocr_trans_dataChanged)
    Q_PROPERTY(bool ocr_busy MEMBER ocr_busy NOTIFY ocr_busyChanged)
    Q_PROPERTY(QVariantList screenshots MEMBER screenshots NOTIFY requestsChanged)
    Q_PROPERTY(QStringList windowCalls MEMBER windowCalls NOTIFY requestsChanged)
    // The software page's and the permission window's state, set by tests.
    Q_PROPERTY(int curr_dev_mode MEMBER curr_dev_mode NOTIFY stateChanged)
    Q_PROPERTY(int record_states MEMBER record_states NOTIFY stateChanged)
    Q_PROPERTY(QString record_time MEMBER record_time NOTIFY stateChanged)
    Q_PROPERTY(int mic_recording MEMBER mic_recording NOTIFY mic_recordingChanged)
    // Scripted answers: recordWav("on") and checkPremission(1..3).
    Q_PROPERTY(int recordResult MEMBER recordResult NOTIFY stateChanged)
    Q_PROPERTY(QVariantList permissions MEMBER permissions NOTIFY stateChanged)
    // The actions called, as texts such as "setUsbMicMode 2", "recordWav on".
    Q_PROPERTY(QStringList actions MEMBER actions NOTIFY actionsChanged)
public:
    using QObject::QObject;

    // A callback the UI destroys later reads as null in `requests`.
    Q_INVOKABLE void requestNet(int event, const QString &param1, const QString &param2, QObject *cb)
    {
        // The callback sits in the fourth slot. UniqueConnection hooks its destroyed signal only
        // once, even when the same callback serves several requests; forgetCallback then nulls
        // every entry that points at it.
        requests.append(QVariant(QVariantList { event, param1, param2, QVariant::fromValue(cb) }));
        if (cb)
            connect(cb, &QObject::destroyed, this, &FakeBizDelegate::forgetCallback, Qt::UniqueConnection);
        emit requestsChanged();
    }
    Q_INVOKABLE void requestNet(int event, const QString &param1, const QString &param2)
    {
        // The QML form without a callback records a null QObject pointer in the fourth slot, so
        // every entry has four elements.
        requestNet(event, param1, param2, nullptr);
    }
    Q_INVOKABLE void activateWindow(QWindow *window)
    {
        // Counted even for a null window. Only a real window is raised and asked for focus.
        ++activations;
        if (window) {
            window->raise();
            window->requestActivate();
        }
        emit requestsChanged();
    }
    // Accepted and ignored; nothing is recorded.
    Q_INVOKABLE void macosTrayExit(int) { }
    // Recorded as ["word", on] and ["ocr", on]; switching the shortcut on
    // answers ocrSwitchResult, as a taken combination would answer false.
    Q_INVOKABLE void switchWordSelectionTrans(bool on)
    {
        switchCalls.append(QVariant(QVariantList { QStringLiteral("word"), on }));
        emit requestsChanged();
    }
    Q_INVOKABLE bool switchOcrTrans(bool on)
    {
        switchCalls.append(QVariant(QVariantList { QStringLiteral("ocr"), on }));
        emit requestsChanged();
        // Switching off always answers true; switching on answers ocrSwitchResult, so a test sets
        // it false to play a refused shortcut.
        return on ? ocrSwitchResult : true;
    }
    Q_INVOKABLE void openDev() { record({ QStringLiteral("openDev") }); }
    Q_INVOKABLE void setDpi(const QString &dpi) { record({ QStringLiteral("setDpi"), dpi }); }
    Q_INVOKABLE void copyClipboardToWindow(const QString &text, int type)
    {
        record({ QStringLiteral("copyClipboardToWindow"), text, type });
    }
    Q_INVOKABLE bool openWebUrl(const QString &url)
    {
        record({ QStringLiteral("openWebUrl"), url });
        return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
    }
    Q_INVOKABLE void bizUseCount(const QString &type, const QString &data)
    {
        record({ QStringLiteral("bizUseCount"), type, data });
    }
    // Plays the hub's uiEvent signal.
    Q_INVOKABLE void emitUiEvent(int event, const QVariant &data) { emit uiEvent(event, data); }
    Q_INVOKABLE void openCef2(const QString &url) { record({ QStringLiteral("openCef2"), url }); }
    // As the hub posts: the notices stamped the hub's way, on the wall clock.
    Q_INVOKABLE void postNotice(int event, const QVariantMap &fields = {})
    {
        // Replaces the value and emits unconditionally, so posting the same event twice notifies
        // twice.
        notification = QVariant(notices.notice(event, fields));
        emit notificationChanged();
    }
    Q_INVOKABLE void postError(const QString &text)
    {
        // Passing through the empty string first makes a repeated text signal again: with err_info
        // "x", postError("x") emits twice, once for "" and once for "x". postError("") on an empty
        // err_info emits nothing.
        for (const QString &value : { QString(), text }) {
            if (err_info != value) {
                err_info = value;
                emit err_infoChanged();
            }
        }
    }

    // The calls named `name`, each as its list of arguments.
    Q_INVOKABLE QVariantList callsOf(const QString &name) const
    {
        // Drops the name and keeps the arguments: with calls [["setDpi","1600"],["openDev"]],
        // callsOf("setDpi") gives [["1600"]] and callsOf("openDev") gives [[]].
        QVariantList found;
        for (const QVariant &call : calls) {
            QVariantList list = call.toList();
            if (!list.isEmpty() && list.first().toString() == name) {
                list.removeFirst();
                found.append(QVariant(list));
            }
        }
        return found;
    }
    Q_INVOKABLE void clearRecords()
    {
        // switchCalls, actions and activations survive this reset.
        requests.clear();
        calls.clear();
        screenshots.clear();
        windowCalls.clear();
        emit requestsChanged();
    }
    // Answers as the hub does: true when an image of type 1 or 2 was taken.
    Q_INVOKABLE bool saveScreenshot(const QImage &img, int type)
    {
        // Logged before validation, so failed screenshots also appear in screenshots and
        // windowCalls, for example as "saveScreenshot 3".
        screenshots.append(QVariant(QVariantList { QVariant::fromValue(img), type }));
        windowCalls.append(QStringLiteral("saveScreenshot %1").arg(type));
        emit requestsChanged();
        // Type 3, or a null image of any type, is recorded but answered false.
        return (type == 1 || type == 2) && !img.isNull();
    }
    // The image of a recorded screenshot, for the tests to read its pixels.
    Q_INVOKABLE QImage screenshotImage(int index) const
    {
        // An index out of range falls back through value() to a default QVariant, and so to a null
        // QImage.
        return screenshots.value(index).toList().value(0).value<QImage>();
    }
    Q_INVOKABLE QColor screenshotPixel(int index, int x, int y) const
    {
        return screenshotImage(index).pixelColor(x, y);
    }
    Q_INVOKABLE void emitShowTransBar(int x, int y, const QString &text) { emit showTransBar(x, y, text); }

    bool ocrActivateWindow() const { return ocr_activate_window; }
    void setOcrActivateWindow(bool value)
    {
        // Only a real change is logged. Both signals fire because windowCalls notifies through
        // requestsChanged.
        if (value == ocr_activate_window)
            return;
        ocr_activate_window = value;
        windowCalls.append(QStringLiteral("ocr_activate_window"));
        emit ocr_activate_windowChanged();
        emit requestsChanged();
    }
    QString ocrData() const { return ocr_data; }
    void setOcrData(const QString &value)
    {
        // Logged before the equality check, so a test sees every write, repeated clears included,
        // in windowCalls order; the property signal fires only on a change.
        windowCalls.append(QStringLiteral("ocr_data"));
        if (value == ocr_data)
            return;
        ocr_data = value;
        emit ocr_dataChanged();
    }
    QString ocrTransData() const { return ocr_trans_data; }
    void setOcrTransData(const QString &value)
    {
        // Same rule as ocr_data: each write is logged, and only a change is signalled.
        windowCalls.append(QStringLiteral("ocr_trans_data"));
        if (value == ocr_trans_data)
            return;
        ocr_trans_data = value;
        emit ocr_trans_dataChanged();
    }
    Q_INVOKABLE void setUsbMicMode(int type) { recordAction(QStringLiteral("setUsbMicMode %1").arg(type)); }
    Q_INVOKABLE int recordWav(const QString &on_off)
    {
        recordAction(QStringLiteral("recordWav ") + on_off);
        // Only "on" uses the scripted recordResult; any other argument, "off" included, answers 1.
        return on_off == QLatin1String("on") ? recordResult : 1;
    }
    Q_INVOKABLE bool checkPremission(int index)
    {
        recordAction(QStringLiteral("checkPremission %1").arg(index));
        // Indexes are 1-based into permissions, and any index outside the list answers true: with
        // [true, false, true], index 2 answers false and index 4 answers true.
        if (index < 1 || index > permissions.size())
            return true;
        return permissions.at(index - 1).toBool();
    }
    Q_INVOKABLE void requestPremission(int index)
    {
        recordAction(QStringLiteral("requestPremission %1").arg(index));
    }
    Q_INVOKABLE void clearActions()
    {
        // Leaves the request and call logs alone; clearRecords covers those.
        actions.clear();
        emit actionsChanged();
    }

    // Defaults the tests start from. Assigning a field in C++ emits nothing; a test that needs the
    // notification emits the matching signal or writes the property through the meta-object.
    bool main_activate_window = false;
    QVariant notification;
    int battery_level = 0;
    // -1 matches none of the five dpi_level_list entries.
    int dpi_level_index = -1;
    QStringList dpi_level_list { QStringLiteral("1600"), QStringLiteral("2400"), QStringLiteral("3200"),
        QStringLiteral("4000"), QStringLiteral("4800") };
    QString sn;
    QString firmware_ver;
    int ble_conn_state = 0;
    int hid_conn_state = 0;
    int mic_volume = 0;
    QString iat_data;
    bool iat_window_visible = false;
    int xunfei_iat_state = 0;
    QString err_info;
    int user_type = HubState::UserUnknown;
    QVariant permission_notification;
    bool lang_lock = false;
    bool usbmic_lock = false;
    int coin = 0;
    QVariant dev_reg_info;
    QVariantList requests;
    QVariantList calls;
    int activations = 0;
    bool screenshot_activate_window = false;
    bool ocr_activate_window = false;
    QString ocr_data;
    QString ocr_trans_data;
    bool ocr_busy = false;
    QVariantList screenshots;
    QStringList windowCalls;
    bool ocrSwitchResult = true;
    QVariantList switchCalls;
    int curr_dev_mode = HubState::DevModeSbc;
    int record_states = HubState::RecorderUnavailable;
    QString record_time;
    int mic_recording = 0;
    int recordResult = 1;
    // All three permission checks answer true until a test changes an entry.
    QVariantList permissions { true, true, true };
    QStringList actions;
    // NoticeStamps is given the wall clock in epoch milliseconds, so postNotice stamps notices
    // with real time.
    NoticeStamps notices { [] { return QDateTime::currentMSecsSinceEpoch(); } };

signals:
    void main_activate_windowChanged();
    void notificationChanged();
    void battery_levelChanged();
    void dpi_level_indexChanged();
    void dpi_level_listChanged();
    void snChanged();
    void firmware_verChanged();
    void ble_conn_stateChanged();
    void hid_conn_stateChanged();
    void mic_volumeChanged();
    void iat_dataChanged();
    void iat_window_visibleChanged();
    void xunfei_iat_stateChanged();
    void err_infoChanged();
    void user_typeChanged();
    void permission_notificationChanged();
    void lang_lockChanged();
    void usbmic_lockChanged();
    void coinChanged();
    void dev_reg_infoChanged();
    // Shared by requests, calls, activations, switchCalls, screenshots, windowCalls and
    // ocrSwitchResult, so any record change refreshes every QML binding on them.
    void requestsChanged();
    void screenshot_activate_windowChanged();
    void ocr_activate_windowChanged();
    void ocr_dataChanged();
    void ocr_trans_dataChanged();
    void ocr_busyChanged();
    void showTransBar(int x, int y, QString text);
    void uiEvent(int event, QVariant data);
    void stateChanged();
    void mic_recordingChanged();
    void actionsChanged();
    void bizData(int event, qint64 msg1, qint64 msg2, QString data);

private:
    // toList returns a copy, so a matching entry is rebuilt and written back whole. The signal
    // fires even when nothing matched.
    void forgetCallback(QObject *cb)
    {
        for (QVariant &request : requests) {
            QVariantList entry = request.toList();
            if (entry.value(3).value<QObject *>() == cb) {
                entry[3] = QVariant::fromValue(static_cast<QObject *>(nullptr));
                request = QVariant(entry);
            }
        }
        emit requestsChanged();
    }
    // Appends to calls; callsOf and clearRecords read and reset this log.
    void record(const QVariantList &call)
    {
        calls.append(QVariant(call));
        emit requestsChanged();
    }
    // Appends to actions, which notifies through its own signal rather than requestsChanged.
    void recordAction(const QString &action)
    {
        actions.append(action);
        emit actionsChanged();
    }
};
