#pragma once

#include "device/hid/hid_backend.h"
#include "device/hid/hid_report_sink.h"
#include "device/hid/receiver_ids.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <thread>

class CommandReport;

// The mouse's USB receiver: finds and opens its command interface, runs the one
// reader thread that hands every report to the service library, and writes the
// command frames.  Every operation runs on the caller's (GUI) thread and blocks
// it for the pauses the mouse needs between commands.
class HIDApiManager : public QObject {
    Q_OBJECT
public:
    using SleepFunction = std::function<void(std::chrono::milliseconds)>;

    static constexpr std::uint16_t kReceiverVendorId = usb_receiver::kReceivers[0].vendorId;
    static constexpr std::uint16_t kReceiverProductId = usb_receiver::kReceivers[0].productId;
    static constexpr std::uint16_t kSecondReceiverVendorId = usb_receiver::kReceivers[1].vendorId;
    static constexpr std::uint16_t kSecondReceiverProductId = usb_receiver::kReceivers[1].productId;
    static constexpr std::uint16_t kCommandUsagePage = usb_receiver::kCommandUsagePage;
    static constexpr std::uint16_t kCompanionUsagePage = usb_receiver::kCompanionUsagePage;
    static constexpr std::size_t kMaxExaminedEntries = 51;
    static constexpr std::size_t kReadBufferSize = 128;
    static constexpr std::chrono::milliseconds kDefaultReadTimeout { 100 };

    // The process-wide transport on hidraw and the service library.
    static HIDApiManager *Instance();

    // `sleep` makes the pauses (tests pass a virtual clock); `readTimeout` bounds
    // how long closeDev waits for the reader to notice its stop flag.
    HIDApiManager(std::unique_ptr<HidBackend> backend, std::unique_ptr<HidReportSink> sink,
        SleepFunction sleep = {}, std::chrono::milliseconds readTimeout = kDefaultReadTimeout);
    // Closes silently: at program exit nobody is left to hear an event, and
    // nothing should wait.  The program calls closeDev itself before that.
    ~HIDApiManager() override;
    HIDApiManager(const HIDApiManager &) = delete;
    HIDApiManager &operator=(const HIDApiManager &) = delete;

    bool openDev();
    void closeDev();
    bool isOpen() const { return device_ != nullptr; }

    void sendSN();
    void sendFwVer();
    void sendHeartbeat();
    void sendMicVoiceMode(std::uint8_t mode);
    void sendDpi(std::uint8_t code);
    void sendMicRecordState(std::uint8_t state);

signals:
    void updateState(int event, qint64 msg1, qint64 msg2, QString data);

private:
    std::unique_ptr<HidDevice> openReceiver();
    void stopReader();
    void hidReadLoop(HidDevice *device);
    void send(const CommandReport &report, std::chrono::milliseconds pauseAfter);
    void pause(std::chrono::milliseconds duration);

    std::unique_ptr<HidBackend> backend_;
    std::unique_ptr<HidReportSink> sink_;
    SleepFunction sleep_;
    std::chrono::milliseconds readTimeout_;

    // Replaced only on the owning thread while no reader runs.
    std::unique_ptr<HidDevice> device_;
    std::thread reader_;
    std::atomic<bool> stop_ { false };
    bool writeFailing_ = false;
};
