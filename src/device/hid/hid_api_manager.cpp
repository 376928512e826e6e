#include "device/hid/hid_api_manager.h"

#include "device/hid/biz_hid_report_sink.h"
#include "device/hid/command_report.h"
#include "device/hid/hidraw_backend.h"

#include <pellaro/biz.h>
#include <pellaro/config_keys.h>

#include <QDebug>

#include <array>
#include <optional>
#include <string>
#include <system_error>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kClosePause { 200 };
constexpr milliseconds kAfterOpenPause { 200 };
constexpr milliseconds kBeforeCommandPause { 50 };
constexpr milliseconds kAfterSerialNumberPause { 600 };
constexpr milliseconds kAfterFirmwareVersionPause { 50 };
constexpr milliseconds kNoPause { 0 };

} // namespace

HIDApiManager *HIDApiManager::Instance()
{
    static HIDApiManager instance(std::make_unique<HidrawBackend>(), std::make_unique<BizHidReportSink>());
    return &instance;
}

HIDApiManager::HIDApiManager(std::unique_ptr<HidBackend> backend, std::unique_ptr<HidReportSink> sink,
    SleepFunction sleep, std::chrono::milliseconds readTimeout)
    : backend_(std::move(backend))
    , sink_(std::move(sink))
    , sleep_(sleep ? std::move(sleep) : SleepFunction([](milliseconds d) { std::this_thread::sleep_for(d); }))
    , readTimeout_(readTimeout)
{
}

HIDApiManager::~HIDApiManager()
{
    stopReader();
    device_.reset();
}

bool HIDApiManager::openDev()
{
    closeDev();

    std::unique_ptr<HidDevice> device = openReceiver();
    if (!device)
        return false;
    device_ = std::move(device);
    writeFailing_ = false;
    emit updateState(CB_EV_HID_DEV_FIND, 0, 0, QString());

    stop_.store(false);
    try {
        reader_ = std::thread([this, raw = device_.get()] { hidReadLoop(raw); });
    } catch (const std::system_error &error) {
        // Without a reader nothing would ever be heard; undo the opening so the
        // CB_EV_HID_DEV_FIND just sent is answered.
        qWarning("hid reader could not start: %s", error.what());
        device_.reset();
        emit updateState(CB_EV_HID_DEV_NOT_CONN, 0, 0, QString());
        return false;
    }

    pause(kAfterOpenPause);
    sendSN();
    sendFwVer();
    sendHeartbeat();
    emit updateState(CB_EV_HID_DEV_CONN_FINISH, 0, 0, QString());
    return true;
}

std::unique_ptr<HidDevice> HIDApiManager::openReceiver()
{
    std::vector<HidDeviceEntry> entries = backend_->enumerate(kReceiverVendorId, kReceiverProductId);
    if (entries.empty())
        entries = backend_->enumerate(kSecondReceiverVendorId, kSecondReceiverProductId);
    if (entries.empty())
        return nullptr;

    std::optional<std::string> commandPath;
    bool companionSeen = false;
    const std::size_t examined = std::min(entries.size(), kMaxExaminedEntries);
    for (std::size_t i = 0; i < examined; ++i) {
        if (entries[i].usagePage == kCompanionUsagePage)
            companionSeen = true;
        else if (entries[i].usagePage == kCommandUsagePage)
            commandPath = entries[i].path; // the last one wins
    }
    if (!commandPath || !companionSeen)
        return nullptr;
    return backend_->open(*commandPath);
}

void HIDApiManager::closeDev()
{
    stopReader();
    device_.reset();
    emit updateState(CB_EV_HID_DEV_NOT_CONN, 0, 0, QString());
    pause(kClosePause);
}

void HIDApiManager::stopReader()
{
    stop_.store(true);
    // The reader's read is bounded, so it notices the flag within one time limit;
    // only then may the handle it reads from be closed.
    if (reader_.joinable())
        reader_.join();
}

void HIDApiManager::hidReadLoop(HidDevice *device)
{
    std::array<std::uint8_t, kReadBufferSize> buffer {};
    while (!stop_.load()) {
        const int n = device->read(buffer, readTimeout_);
        if (n == 0)
            continue;
        sink_->hidCmdData(buffer.data(), n);
        sink_->hidMicData(buffer.data(), n);
        if (n < 0) {
            // Only a reader that failed on its own reports the loss.  One stopped
            // by closeDev stays quiet: its notice would be queued behind the
            // events of a reopening and wipe them out.
            if (!stop_.load())
                emit updateState(CB_EV_HID_DEV_NOT_CONN, 0, 0, QString());
            return;
        }
    }
}

void HIDApiManager::sendSN()
{
    send(CommandReport::serialNumber(), kAfterSerialNumberPause);
}

void HIDApiManager::sendFwVer()
{
    send(CommandReport::firmwareVersion(), kAfterFirmwareVersionPause);
}

void HIDApiManager::sendHeartbeat()
{
    send(CommandReport::heartbeat(), kNoPause);
}

void HIDApiManager::sendMicVoiceMode(std::uint8_t mode)
{
    if (!device_)
        return;
    const std::string text = std::to_string(mode);
    sink_->setConfig(pellaro::config_key::micVoiceModel, text.c_str(), 1);
    send(CommandReport::micVoiceMode(mode), kNoPause);
}

void HIDApiManager::sendDpi(std::uint8_t code)
{
    send(CommandReport::dpi(code), kNoPause);
}

void HIDApiManager::sendMicRecordState(std::uint8_t state)
{
    send(CommandReport::micRecordState(state), kNoPause);
}

void HIDApiManager::send(const CommandReport &report, std::chrono::milliseconds pauseAfter)
{
    if (!device_)
        return;
    pause(kBeforeCommandPause);
    const int written = device_->write(report.bytes());
    // Commands are not retried, but a receiver that stopped taking them should
    // show in the log, once for a run of failures rather than once per command.
    const bool failed = written < 0;
    if (failed && !writeFailing_)
        qWarning("hid write of command 0x%02x failed", static_cast<unsigned>(report.bytes()[2]));
    writeFailing_ = failed;
    pause(pauseAfter);
}

void HIDApiManager::pause(std::chrono::milliseconds duration)
{
    if (duration.count() > 0)
        sleep_(duration);
}
