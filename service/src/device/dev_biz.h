#pragma once

#include "core/bounded_queue.h"
#include "core/clock.h"
#include "core/delivery.h"
#include "device/inbound_report.h"
#include "device/msbc_frame_decoder.h"
#include "device/pcm_helper.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace pellaro {

class AppConfig;
class IdentityStore;
class WorkerGroup;

// The device-report handler: command reports become events, the AI key's
// holds and releases start and end captures, microphone frames go to the
// frame-decoder worker.
class DevBiz {
public:
    static constexpr std::size_t kFrameQueueSize = 100;
    static constexpr std::size_t kFrameSize = 57;
    static constexpr std::chrono::milliseconds kClickWindow { 500 };
    using MsbcFrame = std::array<uint8_t, kFrameSize>;

    // One entry of the frame queue: a microphone frame, or the start or the
    // release of a capture at its place in the stream.
    struct FrameItem {
        PcmHelper::Mark mark = PcmHelper::Mark::Audio;
        uint64_t generation = 0;
        MsbcFrame frame {};
    };

    // Starts the device-information request for a newly seen serial number.
    using DeviceInfoStarter = std::function<void(std::string serial, EventFn cb)>;

    // Workers come from `workers`; `config` and `identity` are read per report;
    // `startDeviceInfo` runs for a newly seen serial number.
    DevBiz(
        WorkerGroup &workers, AppConfig &config, IdentityStore &identity, DeviceInfoStarter startDeviceInfo);
    ~DevBiz();
    DevBiz(const DevBiz &) = delete;
    DevBiz &operator=(const DevBiz &) = delete;

    // Starts the audio path's workers and the frame-decoder worker.
    void start();
    // Closes the frame queue (the frame-decoder worker ends) and drops a
    // pending single-click timer.
    void closeFrames();

    void hidCmdData(const InboundReport &report);
    void hidMicData(const InboundReport &report);
    void bleData(const InboundReport &report);

    // `path` is CB_EV_HID_MODE or CB_EV_BLE_MODE.
    void cmdHandel(uint8_t command, const InboundReport &report, int32_t path);
    void handleButtonClick();

    std::string deviceSerial() const;
    std::string firmwareVersion() const;

    // Replace the real clock and the real device-information request (tests).
    void setClock(std::shared_ptr<Clock> clock);
    void setDeviceInfoStarter(DeviceInfoStarter starter);

    BoundedQueue<FrameItem> ch_hid_sbc_data { kFrameQueueSize };
    PcmHelper pcmHelper;
    EventSlot cb;

private:
    void keyAndStatus(const InboundReport &report);
    void firmwareReport(const InboundReport &report);
    void serialReport(const InboundReport &report, int32_t path);
    void longPressStart(std::string mode);
    void longPressEnd();
    void queueFrame(const InboundReport &report);
    bool apiKeysPresent() const;
    void frameDecoderWorker();

    WorkerGroup &workers_;
    AppConfig &config_;
    IdentityStore &identity_;

    mutable std::mutex mutex_; // serial, firmware, click state, seams
    std::string deviceSerial_;
    std::string firmwareVersion_;
    std::shared_ptr<Clock> clock_;
    DeviceInfoStarter deviceInfoStarter_;
    std::optional<Clock::time_point> lastClickTime_;
    bool clickWindowOpen_ = false;
    uint64_t clickGeneration_ = 0; // a pending single click fires only if unchanged

    // Orders the holds and releases of both transports with their marks.
    std::mutex captureMutex_;
    bool aiKeyRecording_ = false;
    uint64_t recordingGeneration_ = 0;

    // The frame-decoder worker's own.
    MsbcFrameDecoder decoder_;
    uint32_t frameCounter_ = 0;
};

} // namespace pellaro
