#pragma once

#include "bounded_queue.h"
#include "delivery.h"
#include "inbound_report.h"
#include "pcm_helper.h"

#include <array>
#include <cstdint>

namespace pellaro {

class AppConfig;
class WorkerGroup;

// The device-report handler: command reports become events, microphone frames
// go to the frame-decoder worker.
class DevBiz {
public:
    static constexpr std::size_t kFrameQueueSize = 100;
    static constexpr std::size_t kFrameSize = 57;
    using MsbcFrame = std::array<uint8_t, kFrameSize>;

    DevBiz(AppConfig &config, WorkerGroup &workers);

    // Starts the audio path's workers and the frame-decoder worker.
    void start();
    // Closes the frame queue; the frame-decoder worker ends.
    void closeFrames();

    void hidCmdData(const InboundReport &report);
    void hidMicData(const InboundReport &report);
    void bleData(const InboundReport &report);

    BoundedQueue<MsbcFrame> ch_hid_sbc_data{kFrameQueueSize};
    PcmHelper pcmHelper;
    EventSlot cb;

private:
    void frameDecoderWorker();

    AppConfig &config_;
    WorkerGroup &workers_;
};

} // namespace pellaro
