#include "hub/biz_delegate.h"

#include "device/ble/ble_api_manager.h"
#include "device/hid/device_key.h"
#include "device/hid/hid_api_manager.h"
#include "hub/actions/ai_key_action.h"
#include "hub/actions/screenshot_payload.h"
#include "hub/actions/voice_search.h"
#include "hub/actions/web_url.h"
#include "hub/biz_service_link.h"
#include "hub/ble_transport.h"
#include "hub/default_hub_platform.h"
#include "hub/hid_transport.h"
#include "hub/network_cb.h"
#include "platform/ocr_shortcut_switch.h"

#include <pellaro/biz.h>

#include <QDateTime>
#include <QDebug>
#include <QMetaType>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto kWatcherStartDelay = 2000ms;
constexpr auto kWatcherReleaseDelay = 4000ms;
constexpr auto kOpenDevDelay = 500ms;
constexpr auto kOcrDelay = 50ms;
constexpr auto kCommandDrainPause = 100ms;
constexpr int kReceiverUsagePage = 65283;
constexpr std::uint8_t kNormalMicMode = 1;

// The hub that library callbacks may reach, or null while none is open.  The
// callbacks hold the lock shared while they queue their copy; closing takes it
// exclusively, so once closing returns no callback is still using the hub.
std::shared_mutex gateMutex;
BizDelegate *gateTarget = nullptr;

BizDelegate::PlatformFactory &platformFactory()
{
    static BizDelegate::PlatformFactory factory;
    return factory;
}

QString textFrom(const char *data)
{
    return data != nullptr ? QString::fromUtf8(data) : QString();
}

// Reply events that a request's callback object receives as success(text).
bool isSuccessReply(int event)
{
    switch (event) {
    case CB_EV_XUNFEI_HUACI_OTS_FINISH:
    case CB_EV_MY_FAVORAI_POST:
    case CB_EV_SYS_RECOMM_AI_POST:
    case CB_EV_USER_REG_POST:
    case CB_EV_GET_USER_INFO_POST:
    case CB_EV_LOGOUT_USER_INFO_POST:
    case CB_EV_LOGIN_BY_NAME_POST:
    case CB_EV_LOGIN_BY_PHONE_POST:
    case CB_EV_CHECK_VERSION_POST:
    case CB_EV_DOWNLOAD_UPDATE_GET:
    case CB_EV_USER_PRIZE_GET:
    case CB_EV_SMS_IMAGE_CAPTCHA_GET:
    case CB_EV_SEND_SMS_POST:
    case CB_EV_NEW_MYFAVOR_POST:
    case CB_EV_DEL_MYFAVOR_POST:
    case CB_EV_ADD_MYFAVOR_POST:
    case CB_EV_VIDEO_LIST_POST:
    case CB_EV_COURSE_RES_POST:
    case CB_EV_LEARNING_TOOLS_POST:
    case CB_EV_GET_TASKINFO_POST:
    case CB_EV_JOIN_TASKINFO_POST:
    case CB_EV_GET_USERBLOCKS_POST:
    case CB_EV_URL_PARAMS_MD5_SIGN:
        return true;
    default:
        return false;
    }
}

} // namespace

BizDelegate *BizDelegate::Instance()
{
    static const std::unique_ptr<BizDelegate> instance = makeInstance();
    return instance.get();
}

void BizDelegate::setPlatformFactory(PlatformFactory factory)
{
    platformFactory() = std::move(factory);
}

std::unique_ptr<BizDelegate> BizDelegate::makeInstance()
{
    HubDependencies deps;
    deps.service = std::make_unique<BizServiceLink>();
    deps.hid = std::make_unique<HidTransport>(*HIDApiManager::Instance());
    deps.ble = std::make_unique<BleTransport>(*BLEApiManager::Instance());
    deps.watcher = std::make_unique<QDeviceWatcher>();
    if (platformFactory())
        deps.platform = platformFactory()();
    return std::make_unique<BizDelegate>(std::move(deps));
}

BizDelegate::BizDelegate(HubDependencies deps, QObject *parent)
    : QObject(parent)
    , deps_(std::move(deps))
    , deviceWatcher(std::move(deps_.watcher))
{
    if (!deps_.sleep)
        deps_.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
    if (!deps_.now)
        deps_.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (!deps_.exitProcess)
        deps_.exitProcess = [](int code) {
            // Static objects (this hub among them) are not torn down: the
            // library is already freed and the event loop still runs.
            std::fflush(nullptr);
            std::_Exit(code);
        };
    if (!deps_.platform)
        deps_.platform = std::make_unique<DefaultHubPlatform>();
    deps_.platform->bindRecording({
        [this](int status) { set_record_states(static_cast<QMediaRecorder::Status>(status)); },
        [this](const QString &time) { set_record_time(time); },
    });

    // bizData carries int64_t, which on Linux is `long`, not qint64: queued
    // emissions need the name registered.
    qRegisterMetaType<int64_t>("int64_t");

    openGate();
    deps_.service->regCallback(&BizDelegate::bizCallBack);

    receiverKey1_ = DeviceKey::format(0xABC9, 0xCA89, kReceiverUsagePage);
    receiverKey2_ = DeviceKey::format(0x28E9, 0x1830, kReceiverUsagePage);

    if (deviceWatcher) {
        deviceWatcher->appendEventReceiver(this);
        connect(deviceWatcher.get(), &QDeviceWatcher::deviceAdded, this, &BizDelegate::onDeviceAdded,
            Qt::DirectConnection);
        connect(deviceWatcher.get(), &QDeviceWatcher::deviceRemoved, this, &BizDelegate::onDeviceRemoved,
            Qt::DirectConnection);
        deviceWatcher->blockSignals(true);
        // A receiver plugged in at start is opened by the UI once it is up;
        // the watcher reporting it too would open it twice.
        QPointer<QDeviceWatcher> watcher = deviceWatcher.get();
        schedule(kWatcherStartDelay, [watcher] {
            if (watcher)
                watcher->start();
        });
        schedule(kWatcherReleaseDelay, [watcher] {
            if (watcher)
                watcher->blockSignals(false);
        });
    }

    connect(this, &BizDelegate::bizData, this, &BizDelegate::handleBizData, Qt::AutoConnection);
    // Always queued, also from the GUI thread: replies are routed in the order
    // they were made, after the request call has returned.
    connect(this, &BizDelegate::netReply, this, &BizDelegate::deliverNetReply, Qt::QueuedConnection);
    connect(deps_.hid.get(), &DeviceTransport::updateState, this, &BizDelegate::relayHidUpdateState,
        Qt::AutoConnection);
    connect(deps_.ble.get(), &DeviceTransport::updateState, this, &BizDelegate::relayBleUpdateState,
        Qt::AutoConnection);
}

BizDelegate::~BizDelegate()
{
    closeGate();
}

void BizDelegate::openGate()
{
    std::unique_lock lock(gateMutex);
    gateTarget = this;
}

void BizDelegate::closeGate()
{
    closing_ = true;
    std::unique_lock lock(gateMutex);
    if (gateTarget == this)
        gateTarget = nullptr;
}

namespace {

// The gate is held while a library thread hands an event over, so the hub
// cannot close (and go) under it.  On the hub's own thread the hub cannot go
// while the call runs, and the event is dispatched right there: the gate is
// let go first, so the dispatch may call into the library again or close the
// gate itself.
std::shared_lock<std::shared_mutex> enterGate(BizDelegate *&target)
{
    std::shared_lock lock(gateMutex);
    target = gateTarget;
    if (target != nullptr && QThread::currentThread() == target->thread())
        lock.unlock();
    return lock;
}

} // namespace

void BizDelegate::bizCallBack(int event, int64_t msg1, int64_t msg2, char *data)
{
    BizDelegate *target = nullptr;
    const auto lock = enterGate(target);
    if (target == nullptr)
        return;
    emit target->bizData(event, msg1, msg2, textFrom(data));
}

void BizDelegate::requestNetCallBack(int event, int64_t msg1, int64_t msg2, char *data)
{
    BizDelegate *target = nullptr;
    const auto lock = enterGate(target);
    if (target == nullptr)
        return;
    emit target->netReply(event, msg1, msg2, textFrom(data));
}

void BizDelegate::relayHidUpdateState(int event, qint64 msg1, qint64 msg2, const QString &data)
{
    emit bizData(event, static_cast<int64_t>(msg1), static_cast<int64_t>(msg2), data);
}

void BizDelegate::relayBleUpdateState(int event, qint64 msg1, qint64 msg2, const QString &data)
{
    emit bizData(event, static_cast<int64_t>(msg1), static_cast<int64_t>(msg2), data);
}

void BizDelegate::freeBiz()
{
    closeGate();
    if (wavRecording_)
        recordWav(QStringLiteral("off"));
    if (hid_conn_state_ == 3)
        deps_.hid->sendMicVoiceMode(kNormalMicMode);
    if (ble_conn_state_ == 3)
        deps_.ble->sendMicVoiceMode(kNormalMicMode);
    // Let the commands leave before the devices close.
    deps_.sleep(kCommandDrainPause);
    deps_.hid->closeDev();
    deps_.ble->closeDev();
    // Deleted here and now: the program calls this after its event loop has
    // ended, so a deferred deletion would never happen.  Its pending start
    // and release timers hold it weakly.
    deviceWatcher.reset();
    if (ocrShortcut) {
        ocrShortcut->switchOcrTrans(false, {});
        ocrShortcut.reset();
    }
}

void BizDelegate::macosTrayExit(int code)
{
    deps_.hid->closeDev();
    deps_.ble->closeDev();
    freeBiz();
    deps_.service->free();
    deps_.exitProcess(code);
}

void BizDelegate::requestNet(int bizEvent, const QString &param1, const QString &param2, NetworkCB *cb)
{
    int tag = 0;
    if (cb != nullptr) {
        tag = cb->Id();
        const QPointer<NetworkCB> known = pendingCallbacks.value(tag);
        if (known != cb) {
            pendingCallbacks.insert(tag, cb);
            connect(cb, &QObject::destroyed, this, [this, tag] { pendingCallbacks.remove(tag); });
        }
    }
    const QByteArray p1 = param1.toUtf8();
    const QByteArray p2 = param2.toUtf8();
    deps_.service->net(bizEvent, p1.constData(), p2.constData(), tag, &BizDelegate::requestNetCallBack);
}

void BizDelegate::requestNet(int bizEvent, const QString &param1, const QString &param2)
{
    requestNet(bizEvent, param1, param2, nullptr);
}

void BizDelegate::deliverNetReply(int event, int64_t msg1, int64_t msg2, const QString &text)
{
    NetworkCB *cb = nullptr;
    if (msg2 >= 1 && msg2 <= std::numeric_limits<int>::max())
        cb = pendingCallbacks.value(static_cast<int>(msg2)).data();
    if (cb == nullptr) {
        emit bizData(event, msg1, msg2, text);
        return;
    }
    if (event == CB_EV_ERRROR) {
        emit cb->error(text);
    } else if (event == CB_EV_DOWNLOAD_UPDATE_ING) {
        emit cb->downloading(static_cast<int>(msg1));
    } else if (isSuccessReply(event)) {
        emit cb->success(text);
    } else {
        qWarning() << "-----------不应该走这里，需优化" << event;
        emit bizData(event, msg1, msg2, text);
    }
}

void BizDelegate::handleBizData(int event, int64_t msg1, int64_t msg2, const QString &data)
{
    // Properties are 32-bit: a wider number keeps its low 32 bits.
    const int m1 = static_cast<int>(msg1);
    switch (event) {
    case CB_EV_ERRROR:
        // Through the empty text, so that the same error shown again signals again.
        set_err_info(QString());
        set_err_info(data);
        break;
    case CB_EV_DEV_MODE:
        set_curr_dev_mode(m1);
        break;
    case CB_EV_HID_DEV_FIND:
        set_hid_conn_state(1);
        deps_.hid->sendMicRecordState(0);
        break;
    case CB_EV_HID_DEV_NOT_CONN:
        // A mouse that is gone never reports its key's release.
        aiKeyHeld_ = false;
        set_hid_conn_state(0);
        set_battery_level(0);
        set_curr_dev_mode(-1);
        if (wavRecording_)
            requestRecording(false);
        break;
    case CB_EV_BLE_DEV_NOT_FIND:
        set_ble_conn_state(0);
        break;
    case CB_EV_BLE_DEV_FIND:
        set_ble_conn_state(1);
        break;
    case CB_EV_BLE_DEV_NOT_CONN:
        aiKeyHeld_ = false;
        set_ble_conn_state(2);
        set_battery_level(0);
        break;
    case CB_EV_BLE_DEV_CONN:
        set_ble_conn_state(3);
        set_curr_dev_mode(2);
        deps_.hid->openDev();
        break;
    case CB_EV_HEARTBEAT: {
        set_battery_level(m1);
        if (msg2 < std::numeric_limits<int32_t>::min() || msg2 > std::numeric_limits<int32_t>::max())
            break;
        const auto it = std::find(dpiCodes.begin(), dpiCodes.end(), static_cast<int>(msg2));
        if (it == dpiCodes.end())
            break;
        const int index = static_cast<int>(it - dpiCodes.begin());
        set_dpi_level_index(index);
        const QByteArray level = QByteArray::number(index + 1);
        deps_.service->setConfig("mouseDpiLevel", level.constData(), 0);
        break;
    }
    case CB_EV_SN:
        set_sn(data);
        if (data.isEmpty())
            break;
        if (msg1 == CB_EV_BLE_MODE) {
            set_ble_conn_state(3);
            deps_.ble->sendMicVoiceMode(kNormalMicMode);
        } else if (msg1 == CB_EV_HID_MODE) {
            set_hid_conn_state(3);
            if (msg2 == 1 && dev_mic_mode_ <= 1) {
                dev_mic_mode_ = 1;
                deps_.hid->sendMicVoiceMode(kNormalMicMode);
            }
        }
        break;
    case CB_EV_FIRMWARE_VER:
        set_firmware_ver(data);
        break;
    case CB_EV_HID_WAKEUP:
        if (sn_.isEmpty())
            openDev();
        break;
    case CB_EV_KEY_AI_DOWN:
        if (dev_mic_mode_ == 2 || dev_mic_mode_ == 3)
            requestRecording(!wavRecording_);
        else
            aikeyDownEvent();
        break;
    case CB_EV_KEY_AI_DOUBLE_CLICK:
        set_main_activate_window(!main_activate_window_);
        break;
    case CB_EV_KEY_AI_LONG_DOWN:
        aiKeyHeld_ = true;
        set_iat_data(QString());
        set_xunfei_iat_state(0);
        set_iat_window_visible(!iat_window_visible_);
        break;
    case CB_EV_KEY_AI_LONG_UP:
        aiKeyHeld_ = false;
        set_xunfei_iat_state(4);
        break;
    case CB_EV_PCM_VOLUME:
        set_mic_volume(m1);
        break;
    case CB_EV_DANGGOU_CONN_STATE:
        if (msg1 == 1)
            deps_.hid->openDev();
        else if (msg1 == 0)
            emit bizData(CB_EV_HID_DEV_NOT_CONN, 0, 0, QString());
        break;
    case CB_EV_HID_DEV_CONN_FINISH:
        if (dev_mic_mode_ >= 1 && dev_mic_mode_ <= 3) {
            set_mic_recording(0);
            deps_.hid->sendMicVoiceMode(static_cast<std::uint8_t>(dev_mic_mode_));
        }
        break;
    case CB_EV_XUNFEI_IAT_DATA_CONTINUE:
        set_iat_data(data);
        break;
    case CB_EV_XUNFEI_IAT_DATA_FINISH:
    case CB_EV_XUNFEI_IAT_OTS_FINISH:
        // A dictation's final text comes only after its key was released.  One
        // that arrives while the key is held belongs to the previous dictation,
        // whose connection outlived the new press: it goes straight into the
        // focused application, and the window of the running dictation is left
        // alone.
        if (aiKeyHeld_) {
            if (!data.isEmpty()) {
                copyClipboardToWindow(data, 1);
                copyClipboardToWindow(QString(), 2);
            }
            break;
        }
        set_iat_data(data);
        set_xunfei_iat_state(2);
        break;
    case CB_EV_XUNFEI_IAT_BUFF_SIZE:
        qWarning() << "CB_EV_XUNFEI_IAT_BUFF_SIZE" << msg1;
        break;
    case CB_EV_XUNFEI_IAT_CONN_OK:
        set_xunfei_iat_state(1);
        break;
    case CB_EV_VOICE_SEARCH:
        set_xunfei_iat_state(3);
        voiceSearch(data);
        break;
    case CB_EV_XUNFEI_OCR_FINISH:
        set_ocr_data(data);
        break;
    case CB_EV_XUNFEI_OCR_OTS_FINISH:
        set_ocr_trans_data(data);
        break;
    case CB_EV_REG_INFO_POST:
        // The text holds the device's credentials: it goes to the UI, never to a log.
        writeNotification(
            { { QStringLiteral("event"), int(CB_EV_REG_INFO_POST) }, { QStringLiteral("data"), data },
                { QStringLiteral("checkUpdate"), checkUpdateOnce_ }, { QStringLiteral("t"), deps_.now() } });
        checkUpdateOnce_ = false;
        break;
    case CB_EV_SUBMIT_USER_CONSUMED_AI_POST:
        writeNotification({ { QStringLiteral("event"), int(CB_EV_SUBMIT_USER_CONSUMED_AI_POST) },
            { QStringLiteral("data"), data }, { QStringLiteral("gold"), qint64(msg1) },
            { QStringLiteral("silver"), qint64(msg2) }, { QStringLiteral("t"), deps_.now() } });
        break;
    case CB_EV_COIN_NOT_ENOUGH:
        writeNotification({ { QStringLiteral("event"), int(CB_EV_COIN_NOT_ENOUGH) },
            { QStringLiteral("t"), deps_.now() } });
        break;
    case CB_EV_SET_MOUSE_DPI:
        set_dpi_level_index(m1);
        break;
    default:
        break;
    }
}

void BizDelegate::requestRecording(bool start)
{
    // Every request is a new value, so the page hears each one.
    const int64_t c = micToggleCount++;
    set_mic_recording(static_cast<int>(start ? c + 1 : ~c));
}

void BizDelegate::writeNotification(QVariantMap map)
{
    set_notification(QVariant(std::move(map)));
}

void BizDelegate::schedule(std::chrono::milliseconds delay, HubDependencies::Task task)
{
    if (deps_.schedule)
        deps_.schedule(delay, std::move(task));
    else
        QTimer::singleShot(delay, this, std::move(task));
}

void BizDelegate::openDev()
{
    schedule(kOpenDevDelay, [this] {
        deps_.hid->openDev();
        deps_.ble->openDev();
    });
}

int BizDelegate::recordWav(const QString &on_off)
{
    if (on_off == QLatin1String("on")) {
        wavRecording_ = true;
        deps_.hid->sendMicRecordState(1);
        return deps_.platform->startWavRecorder();
    }
    wavRecording_ = false;
    deps_.platform->stopWavRecorder();
    deps_.hid->sendMicRecordState(0);
    return 1;
}

void BizDelegate::voiceSearch(const QString &text)
{
    // The helper checks the engine's home page: only a web address opens.
    const QUrl url = pellaro::platform::voiceSearchUrl(
        text, deps_.platform->voiceSearchIndex(), deps_.platform->voiceSearchUrlMap());
    if (!url.isEmpty())
        deps_.platform->openUrl(url);
}

void BizDelegate::aikeyDownEvent()
{
    using Kind = pellaro::platform::AiKeyAction::Kind;
    const AiKeySettings settings = deps_.platform->aiKeySettings();
    const pellaro::platform::AiKeyAction action = pellaro::platform::aiKeyActionFor(
        settings.typeIndex, settings.urlIndex, settings.urlObj, settings.appIndex, settings.appObj);
    switch (action.kind) {
    case Kind::ToggleMainWindow:
        set_main_activate_window(!main_activate_window_);
        break;
    case Kind::OpenUrl:
        deps_.platform->openUrl(action.url);
        break;
    case Kind::StartApplication:
        if (!deps_.platform->startApplication(action.applicationPath))
            qWarning().noquote() << "the AI key's application did not start:" << action.applicationPath;
        break;
    case Kind::Nothing:
        break;
    }
}

void BizDelegate::setDpi(const QString &dpi)
{
    const int index = dpi_level_list_.indexOf(dpi);
    // The list is writable from the UI; a level without a sensor code is as
    // unknown as a missing one.
    if (index < 0 || static_cast<std::size_t>(index) >= dpiCodes.size()) {
        qWarning("--dpi not find--");
        return;
    }
    const QByteArray level = QByteArray::number(index + 1);
    deps_.service->setDpi(level.constData());
    const auto code = static_cast<std::uint8_t>(dpiCodes[static_cast<std::size_t>(index)]);
    if (hid_conn_state_ == 3)
        deps_.hid->sendDpi(code);
    if (ble_conn_state_ == 3)
        deps_.ble->sendDpi(code);
}

void BizDelegate::setUsbMicMode(int type)
{
    // Quietly: the page that asked shows the mode already.
    dev_mic_mode_ = (type == 2 || type == 3) ? type : -1;
    deps_.hid->sendMicVoiceMode(static_cast<std::uint8_t>(type));
}

void BizDelegate::copyClipboardToWindow(const QString &text, int type)
{
    if (type == 1)
        deps_.platform->putClipboard(text);
    else if (type == 2)
        deps_.platform->pasteText();
}

bool BizDelegate::switchOcrTrans(bool on_off)
{
    if (!ocrShortcut) {
        ocrShortcut = std::make_unique<pellaro::platform::OcrShortcutSwitch>(
            nullptr, deps_.platform->shortcutGrabber());
        connect(ocrShortcut.get(), &pellaro::platform::OcrShortcutSwitch::activated, this,
            &BizDelegate::onOcrHotkeyActivated);
    }
    return ocrShortcut->switchOcrTrans(on_off, deps_.platform->ocrHotkey());
}

bool BizDelegate::ocrShortcutOn() const
{
    return ocrShortcut && ocrShortcut->isOn();
}

void BizDelegate::onOcrHotkeyActivated()
{
    set_screenshot_activate_window(!screenshot_activate_window_);
}

void BizDelegate::saveScreenshot(const QImage &img, int type)
{
    if (type == 2)
        deps_.platform->putClipboardImage(img);
    else if (type == 1)
        ocrScreenshot(img);
}

void BizDelegate::ocrScreenshot(const QImage &img)
{
    schedule(kOcrDelay, [this, img] {
        const QByteArray payload = pellaro::platform::ocrPayload(img);
        if (payload.isEmpty()) {
            qWarning("no screenshot to recognise");
            return;
        }
        deps_.service->ocr(payload.constData());
    });
}

void BizDelegate::switchWordSelectionTrans(bool on_off)
{
    if (!on_off) {
        deps_.platform->closeHuaci();
        return;
    }
    // The monitor outlives any one hub; a selection after the hub is gone is dropped.
    const QPointer<BizDelegate> hub = this;
    const bool watching = deps_.platform->openHuaci([hub](int x, int y, const QString &text) {
        if (hub)
            hub->onHuaciText(x, y, text);
    });
    if (!watching)
        qWarning("word selection cannot be watched on this desktop");
}

void BizDelegate::onHuaciText(int x, int y, const QString &text)
{
    emit showTransBar(x, y + 20, text);
}

bool BizDelegate::checkPremission(int index)
{
    return deps_.platform->checkPermission(index);
}

void BizDelegate::requestPremission(int index)
{
    deps_.platform->requestPermission(index);
}

void BizDelegate::bizUseCount(const QString &Type, const QString &data)
{
    const QByteArray type = Type.toUtf8();
    const QByteArray json = data.toUtf8();
    deps_.service->useInc(type.constData(), json.constData());
}

void BizDelegate::activateWindow(QWindow *window)
{
    deps_.platform->activateWindow(window);
}

void BizDelegate::openCef2(const QString &url)
{
    openWebUrl(url);
}

bool BizDelegate::openWebUrl(const QString &url)
{
    // Lenient parsing, as a user would type the address.
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    if (!pellaro::platform::isWebUrl(parsed))
        return false;
    deps_.platform->openUrl(parsed);
    return true;
}

bool BizDelegate::isReceiverKey(const QString &dev) const
{
    return dev.contains(receiverKey1_, Qt::CaseInsensitive)
        || dev.contains(receiverKey2_, Qt::CaseInsensitive);
}

void BizDelegate::onDeviceAdded(const QString &dev)
{
    if (isReceiverKey(dev))
        deps_.hid->openDev();
}

void BizDelegate::onDeviceRemoved(const QString &dev)
{
    if (isReceiverKey(dev))
        deps_.hid->closeDev();
}

void BizDelegate::set_mic_volume(int value)
{
    if (mic_volume_ == value)
        return;
    mic_volume_ = value;
    emit mic_volumeChanged();
}

void BizDelegate::set_battery_level(int value)
{
    if (battery_level_ == value)
        return;
    battery_level_ = value;
    emit battery_levelChanged();
}

void BizDelegate::set_dpi_level_index(int value)
{
    if (dpi_level_index_ == value)
        return;
    dpi_level_index_ = value;
    emit dpi_level_indexChanged();
}

void BizDelegate::set_dpi_level_list(const QStringList &value)
{
    if (dpi_level_list_ == value)
        return;
    dpi_level_list_ = value;
    emit dpi_level_listChanged();
}

void BizDelegate::set_sn(const QString &value)
{
    if (sn_ == value)
        return;
    sn_ = value;
    emit snChanged();
}

void BizDelegate::set_firmware_ver(const QString &value)
{
    if (firmware_ver_ == value)
        return;
    firmware_ver_ = value;
    emit firmware_verChanged();
}

void BizDelegate::set_ble_conn_state(int value)
{
    if (ble_conn_state_ == value)
        return;
    ble_conn_state_ = value;
    emit ble_conn_stateChanged();
}

void BizDelegate::set_hid_conn_state(int value)
{
    if (hid_conn_state_ == value)
        return;
    hid_conn_state_ = value;
    emit hid_conn_stateChanged();
}

void BizDelegate::set_iat_data(const QString &value)
{
    if (iat_data_ == value)
        return;
    iat_data_ = value;
    emit iat_dataChanged();
}

void BizDelegate::set_iat_window_visible(bool value)
{
    if (iat_window_visible_ == value)
        return;
    iat_window_visible_ = value;
    emit iat_window_visibleChanged();
}

void BizDelegate::set_main_activate_window(bool value)
{
    if (main_activate_window_ == value)
        return;
    main_activate_window_ = value;
    emit main_activate_windowChanged();
}

void BizDelegate::set_xunfei_iat_state(int value)
{
    if (xunfei_iat_state_ == value)
        return;
    xunfei_iat_state_ = value;
    emit xunfei_iat_stateChanged();
}

void BizDelegate::set_screenshot_activate_window(bool value)
{
    if (screenshot_activate_window_ == value)
        return;
    screenshot_activate_window_ = value;
    emit screenshot_activate_windowChanged();
}

void BizDelegate::set_ocr_activate_window(bool value)
{
    if (ocr_activate_window_ == value)
        return;
    ocr_activate_window_ = value;
    emit ocr_activate_windowChanged();
}

void BizDelegate::set_ocr_data(const QString &value)
{
    if (ocr_data_ == value)
        return;
    ocr_data_ = value;
    emit ocr_dataChanged();
}

void BizDelegate::set_ocr_trans_data(const QString &value)
{
    if (ocr_trans_data_ == value)
        return;
    ocr_trans_data_ = value;
    emit ocr_trans_dataChanged();
}

void BizDelegate::set_err_info(const QString &value)
{
    if (err_info_ == value)
        return;
    err_info_ = value;
    emit err_infoChanged();
}

void BizDelegate::set_user_type(int value)
{
    if (user_type_ == value)
        return;
    user_type_ = value;
    emit user_typeChanged();
}

void BizDelegate::set_dev_mic_mode(int value)
{
    if (dev_mic_mode_ == value)
        return;
    dev_mic_mode_ = value;
    emit dev_mic_modeChanged();
}

void BizDelegate::set_record_states(QMediaRecorder::Status value)
{
    if (record_states_ == value)
        return;
    record_states_ = value;
    emit record_statesChanged();
}

void BizDelegate::set_record_time(const QString &value)
{
    if (record_time_ == value)
        return;
    record_time_ = value;
    emit record_timeChanged();
}

void BizDelegate::set_mic_recording(int value)
{
    if (mic_recording_ == value)
        return;
    mic_recording_ = value;
    emit mic_recordingChanged();
}

void BizDelegate::set_curr_dev_mode(int value)
{
    if (curr_dev_mode_ == value)
        return;
    curr_dev_mode_ = value;
    emit curr_dev_modeChanged();
}

void BizDelegate::set_permission_notification(const QVariant &value)
{
    if (permission_notification_ == value)
        return;
    permission_notification_ = value;
    emit permission_notificationChanged();
}

void BizDelegate::set_lang_lock(bool value)
{
    if (lang_lock_ == value)
        return;
    lang_lock_ = value;
    emit lang_lockChanged();
}

void BizDelegate::set_usbmic_lock(bool value)
{
    if (usbmic_lock_ == value)
        return;
    usbmic_lock_ = value;
    emit usbmic_lockChanged();
}

void BizDelegate::set_notification(const QVariant &value)
{
    if (notification_ == value)
        return;
    notification_ = value;
    emit notificationChanged();
}

void BizDelegate::set_coin(int value)
{
    if (coin_ == value)
        return;
    coin_ = value;
    emit coinChanged();
}

void BizDelegate::set_dev_reg_info(const QVariant &value)
{
    if (dev_reg_info_ == value)
        return;
    dev_reg_info_ = value;
    emit dev_reg_infoChanged();
}
