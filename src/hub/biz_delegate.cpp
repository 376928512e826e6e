/*
 * Turns library and transport events into the hub's properties, and carries out the UI's actions.
 * handleBizData offers each event to six group handlers in turn, and the first one that claims it
 * updates the properties and may command the HID or BLE transport through deps_. The handlers
 * share some guard state: aiKeyHeld_ marks a dictation whose key is held, wavRecording_ marks a
 * WAV recording, and ocrRun_ numbers OCR runs so that late answers can be told apart. The actions
 * reach the desktop, the service and the transports through deps_, and some of them are delayed
 * through schedule.
 */
#include "hub/biz_delegate.h"

#include "hub/actions/ai_key_action.h"
#include "hub/actions/screenshot_payload.h"
#include "hub/actions/voice_search.h"
#include "hub/actions/web_url.h"
#include "platform/ocr_shortcut_switch.h"

#include <pellaro/biz.h>
#include <pellaro/config_keys.h>

#include <QDebug>

#include <algorithm>
#include <limits>

using namespace std::chrono_literals;

namespace {

// How long openDev waits before it reopens both transports.
constexpr auto kOpenDevDelay = 500ms;
// The pause between resetting an OCR run's properties and handing its payload to the service.
constexpr auto kOcrDelay = 50ms;
// The normal microphone mode, as the byte that sendMicVoiceMode takes.
constexpr auto kNormalMicMode = static_cast<std::uint8_t>(HubState::MicModeNormal);

} // namespace

void BizDelegate::handleBizData(int event, int64_t msg1, int64_t msg2, const QString &data)
{
    // Every event belongs to one group at most; the group that knows it handles it.
    using Group = bool (BizDelegate::*)(const BizEvent &);
    // The order of this array is the order in which events are offered, so if two groups ever
    // claimed one code, the earlier group would win. An event that no group claims is dropped
    // without a trace.
    static constexpr Group groups[]
        = { &BizDelegate::onConnectionEvent, &BizDelegate::onDeviceReport, &BizDelegate::onAiKeyEvent,
              &BizDelegate::onDictationEvent, &BizDelegate::onOcrEvent, &BizDelegate::onNotificationEvent };
    // The event holds data by reference, so it lives only as long as this call and no handler may
    // keep it.
    const BizEvent e { event, msg1, msg2, data };
    for (const Group group : groups)
        if ((this->*group)(e))
            return;
}

bool BizDelegate::onConnectionEvent(const BizEvent &e)
{
    switch (e.event) {
    case CB_EV_DEV_MODE:
        set_curr_dev_mode(e.m1());
        return true;
    case CB_EV_HID_DEV_FIND:
        // A found HID device is told that no microphone recording is running (state 0).
        set_hid_conn_state(HubState::HidOpened);
        deps_.hid->sendMicRecordState(0);
        return true;
    case CB_EV_HID_DEV_NOT_CONN:
        // A mouse that is gone never reports its key's release.
        aiKeyHeld_ = false;
        set_hid_conn_state(HubState::HidClosed);
        set_battery_level(0);
        set_curr_dev_mode(HubState::DevModeNone);
        // The stop goes through mic_recording, just like the AI key's toggle, rather than calling
        // recordWav directly.
        if (wavRecording_)
            requestRecording(false);
        return true;
    case CB_EV_BLE_DEV_NOT_FIND:
        set_ble_conn_state(HubState::BleNotFound);
        return true;
    case CB_EV_BLE_DEV_FIND:
        set_ble_conn_state(HubState::BleFound);
        return true;
    case CB_EV_BLE_DEV_NOT_CONN:
        aiKeyHeld_ = false;
        set_ble_conn_state(HubState::BleDisconnected);
        // Unlike a lost HID device, a lost BLE device leaves curr_dev_mode and any recording as
        // they are.
        set_battery_level(0);
        return true;
    case CB_EV_BLE_DEV_CONN:
        set_ble_conn_state(HubState::BleConnected);
        set_curr_dev_mode(HubState::DevModeBluetooth);
        // A BLE connection opens the HID transport too.
        deps_.hid->openDev();
        return true;
    case CB_EV_HID_WAKEUP:
        // The devices are reopened only while no serial number is known, since onSerialNumber
        // fills sn_ once a device answers.
        if (sn_.isEmpty())
            openDev();
        return true;
    case CB_EV_DANGGOU_CONN_STATE:
        // msg1 1 opens HID, and 0 is re-emitted as a HID disconnect so that it takes that event's
        // path through handleBizData. Any other value does nothing.
        if (e.msg1 == 1)
            deps_.hid->openDev();
        else if (e.msg1 == 0)
            emit bizData(CB_EV_HID_DEV_NOT_CONN, 0, 0, QString());
        return true;
    case CB_EV_HID_DEV_CONN_FINISH:
        // Once the HID connection completes, a normal or sound-card mode is sent to the device
        // again and mic_recording is cleared. Any other mode sends nothing.
        if (dev_mic_mode_ == HubState::MicModeNormal || HubState::isSoundCardMode(dev_mic_mode_)) {
            set_mic_recording(0);
            deps_.hid->sendMicVoiceMode(static_cast<std::uint8_t>(dev_mic_mode_));
        }
        return true;
    default:
        return false;
    }
}

bool BizDelegate::onDeviceReport(const BizEvent &e)
{
    switch (e.event) {
    case CB_EV_HEARTBEAT:
        // The heartbeat carries the battery level in msg1 and the sensor's DPI code in msg2.
        set_battery_level(e.m1());
        showDpiCode(e.msg2);
        return true;
    case CB_EV_SN:
        onSerialNumber(e);
        return true;
    case CB_EV_FIRMWARE_VER:
        set_firmware_ver(e.data);
        return true;
    case CB_EV_PCM_VOLUME:
        set_mic_volume(e.m1());
        return true;
    case CB_EV_SET_MOUSE_DPI:
        set_dpi_level_index(e.m1());
        return true;
    default:
        return false;
    }
}

void BizDelegate::showDpiCode(int64_t code)
{
    // The code is compared as an int, so a value that the cast would alter is rejected first.
    if (code < std::numeric_limits<int32_t>::min() || code > std::numeric_limits<int32_t>::max())
        return;
    const auto it = std::find(dpiCodes.begin(), dpiCodes.end(), static_cast<int>(code));
    if (it == dpiCodes.end())
        return;
    const int index = static_cast<int>(it - dpiCodes.begin());
    set_dpi_level_index(index);
    // Levels are stored 1-based: code 42 gives index 2, which is saved as "3".
    const QByteArray level = QByteArray::number(index + 1);
    deps_.service->setConfig(pellaro::config_key::mouseDpiLevel, level.constData(), 0);
}

void BizDelegate::onSerialNumber(const BizEvent &e)
{
    // An empty serial number is still stored, which clears sn_, but it triggers none of the mode
    // handling below.
    set_sn(e.data);
    if (e.data.isEmpty())
        return;
    // msg1 names the transport that reported. BLE then counts as connected, and HID becomes
    // HidAnswering, the state that setDpi and freeBiz require before they send to HID.
    if (e.msg1 == CB_EV_BLE_MODE) {
        set_ble_conn_state(HubState::BleConnected);
        deps_.ble->sendMicVoiceMode(kNormalMicMode);
    } else if (e.msg1 == CB_EV_HID_MODE) {
        set_hid_conn_state(HubState::HidAnswering);
        // With msg2 equal to 1, normal mode is forced only when the hub's mode is at or below
        // MicModeNormal, so a mode above it is kept.
        if (e.msg2 == 1 && dev_mic_mode_ <= HubState::MicModeNormal) {
            dev_mic_mode_ = HubState::MicModeNormal;
            deps_.hid->sendMicVoiceMode(kNormalMicMode);
        }
    }
}

bool BizDelegate::onAiKeyEvent(const BizEvent &e)
{
    switch (e.event) {
    case CB_EV_KEY_AI_DOWN:
        // In sound-card mode a press toggles recording: it starts one when none is running and
        // stops it otherwise. In any other mode the configured AI key action runs.
        if (HubState::isSoundCardMode(dev_mic_mode_))
            requestRecording(!wavRecording_);
        else
            aikeyDownEvent();
        return true;
    case CB_EV_KEY_AI_DOUBLE_CLICK:
        set_main_activate_window(!main_activate_window_);
        return true;
    case CB_EV_KEY_AI_LONG_DOWN:
        // A long press starts a dictation: it clears the text, sets the state to connecting and
        // flips the dictation window's visibility.
        aiKeyHeld_ = true;
        set_iat_data(QString());
        set_xunfei_iat_state(HubState::IatConnecting);
        set_iat_window_visible(!iat_window_visible_);
        return true;
    case CB_EV_KEY_AI_LONG_UP:
        aiKeyHeld_ = false;
        set_xunfei_iat_state(HubState::IatKeyReleased);
        return true;
    default:
        return false;
    }
}

bool BizDelegate::onDictationEvent(const BizEvent &e)
{
    switch (e.event) {
    case CB_EV_XUNFEI_IAT_DATA_CONTINUE:
        // Each partial text replaces iat_data as a whole.
        set_iat_data(e.data);
        return true;
    case CB_EV_XUNFEI_IAT_DATA_FINISH:
    case CB_EV_XUNFEI_IAT_OTS_FINISH:
        onDictationFinalText(e.data);
        return true;
    case CB_EV_XUNFEI_IAT_BUFF_SIZE:
        // Only logged; no state changes.
        qWarning() << "CB_EV_XUNFEI_IAT_BUFF_SIZE" << e.msg1;
        return true;
    case CB_EV_XUNFEI_IAT_CONN_OK:
        set_xunfei_iat_state(HubState::IatConnected);
        return true;
    case CB_EV_VOICE_SEARCH:
        // The state is set before the browser opens.
        set_xunfei_iat_state(HubState::IatSentToSearch);
        voiceSearch(e.data);
        return true;
    default:
        return false;
    }
}

void BizDelegate::onDictationFinalText(const QString &text)
{
    // A dictation's final text comes only after its key was released.  One
    // that arrives while the key is held belongs to the previous dictation,
    // whose connection outlived the new press: it goes straight into the
    // focused application, and the window of the running dictation is left
    // alone.
    if (aiKeyHeld_) {
        if (!text.isEmpty()) {
            // The text goes onto the clipboard first, and then a paste keystroke puts it into the
            // focused window. An empty text does neither.
            copyClipboardToWindow(text, HubState::PasteToClipboard);
            copyClipboardToWindow(QString(), HubState::PasteKeystroke);
        }
        return;
    }
    // The text is set before the state, so that a watcher of xunfei_iat_state finds the final text
    // already in place.
    set_iat_data(text);
    set_xunfei_iat_state(HubState::IatFinalText);
}

bool BizDelegate::onOcrEvent(const BizEvent &e)
{
    switch (e.event) {
    case CB_EV_XUNFEI_OCR_FINISH:
        // An earlier run that outlived a newer one: its answer is not the
        // newer run's to show.
        if (isCurrentOcrRun(e.msg2)) {
            set_ocr_data(e.data);
            set_ocr_busy(false);
        }
        return true;
    case CB_EV_XUNFEI_OCR_OTS_FINISH:
        // The translation never ends the busy state; only the recognised text or a coin refusal
        // does.
        if (isCurrentOcrRun(e.msg2))
            set_ocr_trans_data(e.data);
        return true;
    default:
        return false;
    }
}

bool BizDelegate::onNotificationEvent(const BizEvent &e)
{
    switch (e.event) {
    case CB_EV_ERRROR:
        postError(e.data);
        return true;
    case CB_EV_REG_INFO_POST:
        // The text holds the device's credentials: it goes to the UI, never to a log.
        postNotice(CB_EV_REG_INFO_POST,
            { { QStringLiteral("data"), e.data }, { QStringLiteral("checkUpdate"), checkUpdateOnce_ } });
        // Only the first registration notice asks for an update check; every later one carries
        // false.
        checkUpdateOnce_ = false;
        return true;
    case CB_EV_SUBMIT_USER_CONSUMED_AI_POST:
        // msg1 and msg2 go to the page as the gold and silver counts.
        postNotice(CB_EV_SUBMIT_USER_CONSUMED_AI_POST,
            { { QStringLiteral("data"), e.data }, { QStringLiteral("gold"), qint64(e.msg1) },
                { QStringLiteral("silver"), qint64(e.msg2) } });
        return true;
    case CB_EV_COIN_NOT_ENOUGH:
        postNotice(CB_EV_COIN_NOT_ENOUGH);
        // The refusal of the OCR run under way ends it; the notification goes
        // first, so that the OCR window sees it while the run still waits.
        if (ocrRun_ != 0 && isCurrentOcrRun(e.msg2))
            set_ocr_busy(false);
        return true;
    default:
        return false;
    }
}

void BizDelegate::requestRecording(bool start)
{
    // Every request is a new value, so the page hears each one.
    const int64_t c = micToggleCount++;
    // A start maps the count c to c+1, and a stop maps it to ~c: for example 0 becomes 1 or -1,
    // and 1 becomes 2 or -2. Starts are therefore positive, stops negative, and no two requests
    // share a value.
    set_mic_recording(static_cast<int>(start ? c + 1 : ~c));
}

void BizDelegate::postNotice(int event, const QVariantMap &fields)
{
    // The map is built by notices_, which adds the stamp taken from deps_.now().
    set_notification(QVariant(notices_.notice(event, fields)));
}

void BizDelegate::postError(const QString &text)
{
    set_err_info(QString());
    set_err_info(text);
}

void BizDelegate::openDev()
{
    // With the default timer the hub is the context, so the call is dropped if the hub is
    // destroyed first.
    schedule(kOpenDevDelay, [this] {
        deps_.hid->openDev();
        deps_.ble->openDev();
    });
}

int BizDelegate::recordWav(const QString &on_off)
{
    // Only the exact text "on" starts a recording; anything else, including an empty text, stops
    // it. On start, the mouse is told before the recorder starts; on stop, it is told only after
    // the recorder has stopped.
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
    // An empty address means the helper refused to build one, and nothing opens.
    if (!url.isEmpty())
        deps_.platform->openUrl(url);
}

void BizDelegate::aikeyDownEvent()
{
    using Kind = pellaro::platform::AiKeyAction::Kind;
    // The settings are read again at every press, so a change takes effect at the next press.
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
        // A failed start is only logged.
        if (!deps_.platform->startApplication(action.applicationPath))
            qWarning().noquote() << "the AI key's application did not start:" << action.applicationPath;
        break;
    case Kind::Nothing:
        break;
    }
}

void BizDelegate::setDpi(const QString &dpi)
{
    // For example, "3200" is index 2: the service gets level "3" and the devices get code 42.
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
    // Each transport gets the code only in its answering state: HidAnswering for HID, BleConnected
    // for BLE.
    if (hid_conn_state_ == HubState::HidAnswering)
        deps_.hid->sendDpi(code);
    if (ble_conn_state_ == HubState::BleConnected)
        deps_.ble->sendDpi(code);
}

void BizDelegate::setUsbMicMode(int type)
{
    // Quietly: the page that asked shows the mode already.
    dev_mic_mode_ = HubState::isSoundCardMode(type) ? type : int(HubState::MicModeNone);
    deps_.hid->sendMicVoiceMode(static_cast<std::uint8_t>(type));
}

void BizDelegate::copyClipboardToWindow(const QString &text, int type)
{
    // Any other type is ignored.
    if (type == HubState::PasteToClipboard)
        deps_.platform->putClipboard(text);
    else if (type == HubState::PasteKeystroke)
        deps_.platform->pasteText();
}

bool BizDelegate::switchOcrTrans(bool on_off)
{
    // The switch is made once, on the first call, and its activation toggles the screenshot
    // window. The hotkey is read again at every call.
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
    // False before the first switchOcrTrans call, and after freeBiz.
    return ocrShortcut && ocrShortcut->isOn();
}

void BizDelegate::onOcrHotkeyActivated()
{
    set_screenshot_activate_window(!screenshot_activate_window_);
}

bool BizDelegate::saveScreenshot(const QImage &img, int type)
{
    if (type != 1 && type != 2)
        return false;
    if (img.isNull()) {
        // A refused grab: nothing to copy or recognise, and no run to wait for.
        qWarning("no screenshot to recognise");
        return false;
    }
    // Type 1 hands the image to recognition; only type 2 reaches the clipboard line.
    if (type == 1)
        return ocrScreenshot(img);
    deps_.platform->putClipboardImage(img);
    return true;
}

bool BizDelegate::ocrScreenshot(const QImage &img)
{
    // Encoded at once: a run that is started is sure to be sent, so its
    // answer is sure to come.
    const QByteArray payload = pellaro::platform::ocrPayload(img);
    if (payload.isEmpty()) {
        qWarning("no screenshot to recognise");
        return false;
    }
    // Pre-incremented, so the first run is 1 and 0 keeps meaning that no run has started.
    const int64_t run = ++ocrRun_;
    // The window shows this run's texts only, and waits for them.
    set_ocr_data(QString());
    set_ocr_trans_data(QString());
    set_ocr_busy(true);
    // The lambda holds its own copy of the payload until the delayed call, and passes run along so
    // that the answer's msg2 can be matched against ocrRun_.
    schedule(kOcrDelay, [this, payload, run] { deps_.service->ocr(payload.constData(), run); });
    return true;
}

void BizDelegate::switchWordSelectionTrans(bool on_off)
{
    if (!on_off) {
        // Switching off only closes the watcher.
        deps_.platform->closeHuaci();
        return;
    }
    // The monitor outlives any one hub; a selection after the hub is gone is dropped.
    const QPointer<BizDelegate> hub = this;
    const bool watching = deps_.platform->openHuaci([hub](int x, int y, const QString &text) {
        if (hub)
            hub->onHuaciText(x, y, text);
    });
    // A failure is only logged; the UI is not told.
    if (!watching)
        qWarning("word selection cannot be watched on this desktop");
}

void BizDelegate::onHuaciText(int x, int y, const QString &text)
{
    // The translation bar appears 20 below the selection point.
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
    // The UTF-8 copies stay alive for the whole service call.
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
    // The result is discarded, so a rejected address does nothing.
    openWebUrl(url);
}

bool BizDelegate::openWebUrl(const QString &url)
{
    // Lenient parsing, as a user would type the address.
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    // The address is trimmed before parsing, so surrounding spaces do not make it fail.
    if (!pellaro::platform::isWebUrl(parsed))
        return false;
    deps_.platform->openUrl(parsed);
    return true;
}

bool BizDelegate::isReceiverKey(const QString &dev) const
{
    // This is a case-insensitive substring match: a device string that contains any receiver's
    // DeviceKey counts as a receiver.
    return std::any_of(receiverKeys_.begin(), receiverKeys_.end(),
        [&](const QString &key) { return dev.contains(key, Qt::CaseInsensitive); });
}

void BizDelegate::onDeviceAdded(const QString &dev)
{
    // Only receivers open or close the HID transport; any other device is ignored.
    if (isReceiverKey(dev))
        deps_.hid->openDev();
}

void BizDelegate::onDeviceRemoved(const QString &dev)
{
    if (isReceiverKey(dev))
        deps_.hid->closeDev();
}
