/*
 * Turns the mouse's reports into application events and audio work. The entry points filter by
 * length, configuration and credentials, then either copy a microphone frame into ch_hid_sbc_data
 * or dispatch a command by byte 2 through cmdHandel. AI-key holds and releases put start and
 * release marks into the same queue, so frameDecoderWorker hands them to pcmHelper in order with
 * the audio. Shared state sits under mutex_, which is released before cb or the device-information
 * starter runs.
 */
#include "device/dev_biz.h"

#include "backend/identity_store.h"
#include "core/app_config.h"
#include "core/steady_clock.h"
#include "core/trace.h"
#include "core/worker_group.h"

#include <pellaro/biz.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace pellaro {
namespace {

constexpr uint8_t kCommandReportId = 0x0A;
constexpr uint8_t kMsbcSync = 0xAD;
constexpr std::size_t kFrameOffset = 4;
// A read error's negative length also falls below this, so both USB entry points drop it before
// reading any byte.
constexpr int kMinUsbLength = 32;

constexpr uint8_t kCmdKeyAndStatus = 0x99;
constexpr uint8_t kCmdFirmware = 0xF3;
constexpr uint8_t kCmdSerial = 0xFC;
constexpr uint8_t kCmdReceiverState = 0xFD;

// Bytes of a microphone report that a trace may show: the report header and
// the frame's header, never its audio.
constexpr std::size_t kMicTraceBytes = 7;

constexpr std::string_view kRecordingMode = "3";
constexpr uint32_t kFrameCounterWrap = 1000000;
constexpr uint32_t kVolumeEvery = 5;

constexpr std::string_view kCredentialsMissing = R"({"errorcode":-1005,"target":"hid_cmd"})";

// Byte 4 is where queueFrame starts copying, so the frame's own first byte is checked; the 64-byte
// copy keeps the index valid for short reports.
bool carriesFrame(const InboundReport &report)
{
    return report.bytes[kFrameOffset] == kMsbcSync;
}

} // namespace

// clock_ is a shared pointer so that setClock can swap it while closeFrames and handleButtonClick
// use a copy taken under mutex_.
DevBiz::DevBiz(
    WorkerGroup &workers, AppConfig &config, IdentityStore &identity, DeviceInfoStarter startDeviceInfo)
    : pcmHelper(workers)
    , workers_(workers)
    , config_(config)
    , identity_(identity)
    , clock_(std::make_shared<SteadyClock>(workers))
    , deviceInfoStarter_(std::move(startDeviceInfo))
{
}

DevBiz::~DevBiz() = default;

void DevBiz::start()
{
    pcmHelper.start();
    workers_.spawn([this] { frameDecoderWorker(); });
}

void DevBiz::closeFrames()
{
    ch_hid_sbc_data.close();
    std::shared_ptr<Clock> clock;
    {
        std::lock_guard lock(mutex_);
        clock = clock_;
    }
    clock->shutdown();
}

void DevBiz::setClock(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void DevBiz::setDeviceInfoStarter(DeviceInfoStarter starter)
{
    std::lock_guard lock(mutex_);
    deviceInfoStarter_ = std::move(starter);
}

std::string DevBiz::deviceSerial() const
{
    std::lock_guard lock(mutex_);
    return deviceSerial_;
}

std::string DevBiz::firmwareVersion() const
{
    std::lock_guard lock(mutex_);
    return firmwareVersion_;
}

bool DevBiz::apiKeysPresent() const
{
    return identity_.credentialsPresent();
}

void DevBiz::hidCmdData(const InboundReport &report)
{
    if (report.length < kMinUsbLength) {
        trace::line("hid data data err: len->" + std::to_string(report.length));
        return;
    }
    if (report.bytes[0] != kCommandReportId)
        return;
    cmdHandel(report.bytes[2], report, CB_EV_HID_MODE);
}

void DevBiz::hidMicData(const InboundReport &report)
{
    if (report.length < kMinUsbLength) {
        trace::line("hid data data err: len->" + std::to_string(report.length));
        return;
    }
    // Gates in order: recording mode, credentials, coins; a report that passes them all is queued
    // only when it carries a frame, and is otherwise ignored.
    if (const auto model = config_.micVoiceModel(); model == kRecordingMode) {
        trace::line("MicVoiceModel " + model);
        return;
    }
    if (!apiKeysPresent()) {
        trace::line("!validateAccess");
        return;
    }
    if (!config_.coinsAvailable())
        return;
    if (carriesFrame(report))
        queueFrame(report);
}

void DevBiz::bleData(const InboundReport &report)
{
    const bool frame = carriesFrame(report);
    // A frame report's trace stops at kMicTraceBytes; any other report shows all 64 copied bytes,
    // whatever length the transport gave.
    const std::size_t shown = frame ? kMicTraceBytes : report.bytes.size();
    // One line: the trace adds its own line break.
    trace::line("Ble Received " + std::to_string(report.length)
        + " bytes:  " + trace::hex(report.bytes.data(), shown));
    if (frame && apiKeysPresent()) {
        queueFrame(report);
        return;
    }
    cmdHandel(report.bytes[2], report, CB_EV_BLE_MODE);
}

void DevBiz::queueFrame(const InboundReport &report)
{
    FrameItem item;
    // kFrameSize bytes from offset 4 are bytes 4 to 60, inside the 64-byte copy; the item's mark
    // stays Audio.
    std::memcpy(item.frame.data(), report.bytes.data() + kFrameOffset, kFrameSize);
    ch_hid_sbc_data.push(item);
}

void DevBiz::cmdHandel(uint8_t command, const InboundReport &report, int32_t path)
{
    switch (command) {
    case kCmdKeyAndStatus:
        keyAndStatus(report);
        break;
    case kCmdFirmware:
        firmwareReport(report);
        break;
    case kCmdSerial:
        serialReport(report, path);
        break;
    case kCmdReceiverState:
        // deviceSerial() takes mutex_ itself; the event carries byte 3 and the stored serial,
        // which is empty before any serial report.
        cb(CB_EV_DANGGOU_CONN_STATE, report.bytes[3], 0, deviceSerial());
        break;
    default:
        break;
    }
}

void DevBiz::keyAndStatus(const InboundReport &report)
{
    const auto &b = report.bytes;
    switch (b[5]) {
    case 0x21:
        longPressStart("typing");
        break;
    case 0x23:
        longPressStart("trans");
        break;
    case 0x27:
        longPressStart(config_.voiceSrcMode());
        break;
    case 0x22:
    case 0x24:
    case 0x28:
        longPressEnd();
        break;
    case 0x31:
        handleButtonClick();
        break;
    case 0x54:
        cb(CB_EV_HID_WAKEUP, b[3], b[4], "usb唤醒");
        break;
    case 0x55:
        cb(CB_EV_DEV_MODE, b[1] >> 6, 0, "Dev Mode");
        cb(CB_EV_HEARTBEAT, b[3], b[4], "usb心跳");
        break;
    default:
        break;
    }
}

void DevBiz::firmwareReport(const InboundReport &report)
{
    // Byte 1 is one past the text's end: 10 gives bytes 3 to 9, seven characters before the NUL
    // cut; values outside 3 to 64 are ignored.
    const std::size_t end = report.bytes[1];
    if (end < 3 || end > 64)
        return;
    const auto *first = reinterpret_cast<const char *>(report.bytes.data()) + 3;
    std::string_view text(first, end - 3);
    // The receiver pads the text with NUL bytes; what follows the first one is
    // not part of it.
    text = text.substr(0, text.find('\0'));
    cb(CB_EV_FIRMWARE_VER, 0, 0, text);
    std::lock_guard lock(mutex_);
    firmwareVersion_ = std::string(text);
}

void DevBiz::serialReport(const InboundReport &report, int32_t path)
{
    // Byte 1 is the serial length plus 2: 8 gives six bytes from byte 3; the limit of 63 keeps the
    // read within bytes 3 to 63.
    const std::size_t last = report.bytes[1];
    if (last < 2 || last > 63)
        return;
    const std::string serial = trace::hex(report.bytes.data() + 3, last - 2, /*upperCase=*/true);
    bool fresh = false;
    DeviceInfoStarter starter;
    {
        std::lock_guard lock(mutex_);
        // An empty number identifies no device: it is never stored or asked about.
        if (!serial.empty() && serial != deviceSerial_) {
            deviceSerial_ = serial;
            fresh = true;
            starter = deviceInfoStarter_;
        }
    }
    // Fires for every valid report, repeats included; msg2 is 1 only for a serial that differs
    // from the stored one.
    cb(CB_EV_SN, path, fresh ? 1 : 0, serial);
    if (fresh && starter)
        starter(serial, [this](int32_t event, int64_t msg1, int64_t msg2, std::string_view data) {
            cb(event, msg1, msg2, data);
        });
}

void DevBiz::longPressStart(std::string mode)
{
    config_.setVoiceMode(std::move(mode));
    trace::line("Long Down");
    if (!apiKeysPresent()) {
        cb(CB_EV_ERRROR, 0, 0, kCredentialsMissing);
        return;
    }
    if (!config_.coinsAvailable()) {
        cb(CB_EV_COIN_NOT_ENOUGH, 0, 0, "");
        return;
    }
    if (config_.micVoiceModel() == kRecordingMode) {
        trace::line("MicVoiceModel 录音模式");
        return;
    }
    // captureMutex_ keeps the generation, the flag and the start mark together against a release
    // from the other transport. The mark enters the frame queue before Start, so the aggregation
    // worker meets it after every earlier frame; codes from a connection quicker than the mark
    // wait as early states under its generation.
    std::lock_guard lock(captureMutex_);
    aiKeyRecording_ = true;
    cb(CB_EV_KEY_AI_LONG_DOWN, 0, 0, "usb Ai 键 长按 Down");
    const uint64_t generation = pcmHelper.newGeneration();
    recordingGeneration_ = generation;
    ch_hid_sbc_data.push({ PcmHelper::Mark::CaptureStart, generation, {} });
    pcmHelper.Start(generation);
}

void DevBiz::longPressEnd()
{
    trace::line("Long Up");
    {
        std::lock_guard lock(captureMutex_);
        if (!aiKeyRecording_)
            return;
        aiKeyRecording_ = false;
        // The release is reported before the marker is queued: the audio
        // path may end the capture (10024) as soon as it sees the marker.
        trace::line("pcm End->CB_EV_KEY_AI_LONG_UP");
        cb(CB_EV_KEY_AI_LONG_UP, 0, 0, "usb Ai 键 长按 up");
        // A new hold that comes before this capture's result lets its
        // connection finish instead of closing it.
        pcmHelper.Released(recordingGeneration_);
        // Behind every frame that arrived before it, so none is cut off.
        ch_hid_sbc_data.push({ PcmHelper::Mark::Release, recordingGeneration_, {} });
    }
}

void DevBiz::handleButtonClick()
{
    std::shared_ptr<Clock> clock;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        clock = clock_;
        const auto now = clock->now();
        // A click at 0 ms opens the window with generation 1 and a timer due at 500 ms. A click at
        // 300 ms is within kClickWindow: clickGeneration_ becomes 2 and generation stays 0, so a
        // double click is reported and the timer finds 1 differs from 2 and stays silent.
        if (clickWindowOpen_ && lastClickTime_ && now - *lastClickTime_ <= kClickWindow) {
            ++clickGeneration_; // the pending single click will not fire
        } else {
            lastClickTime_ = now;
            clickWindowOpen_ = true;
            generation = ++clickGeneration_;
        }
    }
    if (generation == 0) {
        cb(CB_EV_KEY_AI_DOUBLE_CLICK, 0, 0, "usb Ai double 按下");
        return;
    }
    clock->callAfter(kClickWindow, [this, generation] {
        {
            std::lock_guard lock(mutex_);
            if (generation != clickGeneration_)
                return;
            clickWindowOpen_ = false;
        }
        cb(CB_EV_KEY_AI_DOWN, 0, 0, "usb Ai single 按下");
    });
}

void DevBiz::frameDecoderWorker()
{
    while (auto item = ch_hid_sbc_data.pop()) {
        // Marks skip the decoder and reach pcmHelper in the same order as the frames around them.
        if (item->mark != PcmHelper::Mark::Audio) {
            pcmHelper.passMark(item->mark, item->generation);
            continue;
        }
        // decoder_ carries history between frames, so frames are decoded in arrival order on this
        // one worker; a failed frame writes no PCM.
        const int used = decoder_.decode(item->frame);
        if (used < 0) {
            trace::line("解码失败 " + std::to_string(used));
            continue;
        }
        const int volume = pcmHelper.msbcDecodeWritePcm(decoder_);
        // Volume is sent on counts 0, 5, 10 and so on; kFrameCounterWrap is a multiple of 5, so
        // the wrap from 999999 to 0 keeps the five-frame spacing.
        if (frameCounter_ % kVolumeEvery == 0)
            cb(CB_EV_PCM_VOLUME, volume, 0, "");
        frameCounter_ = (frameCounter_ + 1) % kFrameCounterWrap;
    }
    trace::line("hid ch_hid_sbc_data closed.");
}

} // namespace pellaro
