#pragma once

#include "bounded_queue.h"
#include "delivery.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pellaro {

class WorkerGroup;

// The microphone audio path: decoded PCM frames in, 1280-byte dictation
// chunks out, steered by capture-state codes.
class PcmHelper {
public:
    static constexpr std::size_t kQueueSize = 100;
    using PcmFrame = std::array<uint8_t, 240>;
    using Chunk = std::vector<uint8_t>;

    explicit PcmHelper(WorkerGroup &workers);

    // Creates the workers: PCM aggregation and dictation sending.
    void start();
    // Closes the state queue, then the PCM queue, then the chunk queue.
    void close();

    BoundedQueue<PcmFrame> ch_data{kQueueSize};
    BoundedQueue<int32_t> ch_state{kQueueSize};
    BoundedQueue<Chunk> ch_xf_data{kQueueSize};
    EventSlot cb;

private:
    void aggregationWorker();
    void sendingWorker();

    WorkerGroup &workers_;
};

} // namespace pellaro
