#pragma once

#include "core/bounded_queue.h"
#include "core/delivery.h"
#include "device/dictation_link.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace pellaro {

class MsbcFrameDecoder;
class WorkerGroup;

// The microphone audio path: decoded PCM frames in, 1280-byte dictation
// chunks out, steered by the captures of the AI key and the progress of their
// dictation connections.
//
// A capture's start and its release travel in-band with the audio (frame
// queue, then PCM queue), so the aggregation worker sees exactly the frames
// that arrived between them.  Connection codes carry the generation of the
// capture whose connection posted them; codes of a replaced connection are
// ignored.
class PcmHelper {
public:
    static constexpr std::size_t kQueueSize = 100;
    static constexpr std::size_t kFrameBytes = 240;
    static constexpr std::size_t kChunkBytes = 1280;
    // Audio kept for one capture at most (60 s of 16 kHz 16-bit mono); the
    // oldest goes first.
    static constexpr std::size_t kMaxBufferedBytes = 60 * 16000 * 2;
    // From this many pending chunks on, the application hears of the backlog.
    static constexpr std::size_t kBacklogReport = 10;
    // How long the end of a capture (the rest of its audio and the closing
    // item) may wait, all in all, for room in the send queue before it is
    // dropped.
    static constexpr std::chrono::milliseconds kTailWait { 200 };

    using PcmFrame = std::array<uint8_t, kFrameBytes>;
    using Chunk = std::vector<uint8_t>;

    enum class Mark : uint8_t { Audio, CaptureStart, Release };

    struct PcmItem {
        Mark mark = Mark::Audio;
        uint64_t generation = 0;
        PcmFrame pcm {};
    };
    struct CaptureCode {
        int32_t code = 0;
        uint64_t generation = 0;
    };
    struct ChunkItem {
        bool last = false; // the end of the capture: send the closing frame
        uint64_t generation = 0;
        Chunk bytes; // one chunk, or at the release all the rest of the audio
    };

    explicit PcmHelper(WorkerGroup &workers);
    ~PcmHelper();
    PcmHelper(const PcmHelper &) = delete;
    PcmHelper &operator=(const PcmHelper &) = delete;

    // Creates the workers: PCM aggregation and dictation sending.
    void start();
    // Closes the state queue, then the PCM queue, then the chunk queue, and
    // abandons the current connection and the retiring ones.
    void close();

    // A fresh capture generation; the caller puts the capture's start mark
    // into the frame stream with it and then calls Start.
    uint64_t newGeneration();
    // Replaces the current connection with a new one for `generation`, running
    // on a worker of its own.  Returns at once.  The replaced connection, if
    // it is open and its capture was released, retires: it still gets the
    // rest of its capture's audio and its closing frame, and delivers its
    // final result.
    void Start(uint64_t generation);
    // The AI key was released for the capture `generation`; called before its
    // release mark enters the frame stream.
    void Released(uint64_t generation);

    // Queues the frame just decoded (waiting while the PCM queue is full) and
    // returns its volume.
    int msbcDecodeWritePcm(const MsbcFrameDecoder &decoder);
    // Forwards a capture mark from the frame stream, in stream order.
    void passMark(Mark mark, uint64_t generation);

    // Level in dB of little-endian 16-bit PCM; -96 for silence.
    static int Volume(std::span<const uint8_t> pcm);

    // Where new connections come from; empty when no dictation client exists.
    void setLinkFactory(DictationLinkFactory factory);

    BoundedQueue<PcmItem> ch_data { kQueueSize };
    BoundedQueue<CaptureCode> ch_state { kQueueSize };
    BoundedQueue<ChunkItem> ch_xf_data { kQueueSize };
    EventSlot cb;

private:
    // Where a connection stands for the audio path.  It moves on once: from
    // Connecting to Announced when it posts "connected", or to Replaced when
    // a new capture takes over first.  Whichever happens first decides.
    enum Phase : int { Connecting, Announced, Replaced };

    // The connection that chunks of `generation` go to, and the gate through
    // which it reports to the application.
    struct Current {
        std::shared_ptr<DictationLink> link;
        std::shared_ptr<DeliveryGate> gate;
        std::shared_ptr<std::atomic<int>> phase;
        uint64_t generation = 0;
        bool closingSent = false; // its capture's closing frame has gone out
    };

    // The aggregation worker waits on two queues at once: every producer rings.
    struct Doorbell {
        std::mutex mutex;
        std::condition_variable rung;
        uint64_t rings = 0;
        void ring();
        uint64_t count();
        void waitPast(uint64_t seen);
    };

    void aggregationWorker();
    void sendingWorker();

    // Aggregation worker's steps.
    void onCode(const CaptureCode &code);
    void onPcm(const PcmItem &item);
    void onRelease(uint64_t generation);
    void append(std::span<const uint8_t> pcm);
    Chunk cut(std::size_t most);
    // Queues one chunk without waiting; a full queue drops it.
    void SendToNet(ChunkItem item);
    // Queues one item of the end of a capture, waiting for room until
    // `deadline`; false when it was not queued.
    bool SendTail(ChunkItem item, std::chrono::steady_clock::time_point deadline);
    void reportBacklog();
    // The end of capture `generation` found no room: one warning, and its
    // connection is told to close its stream by itself.
    void tailDropped(uint64_t generation);

    void postCode(CaptureCode code);
    // The connection that takes the chunks of `generation`: the current one or
    // a retiring one; empty when there is none.
    Current target(uint64_t generation) const;
    // Notes that the closing frame of `generation` has gone out.
    void closingSent(uint64_t generation);
    // Cancels the connection of `generation` if it is still the current one
    // or a retiring one.
    void cancelLink(uint64_t generation);
    static void abandon(const Current &entry);
    // Forgets retiring connections that got their closing frame and ended.
    void pruneRetiringLocked();

    WorkerGroup &workers_;
    Doorbell bell_;
    PcmFrame buffer_ {};

    mutable std::mutex linkMutex_;
    Current current_;
    // Replaced connections past their handshake whose capture was released:
    // they finish their capture.  After its closing frame an entry takes no
    // more chunks; it stays only so that a stop can still cancel it, until its
    // connection has ended.
    std::vector<Current> retiring_;
    DictationLinkFactory factory_;
    uint64_t lastGeneration_ = 0;
    uint64_t releasedGeneration_ = 0;

    // Owned by the aggregation worker alone.
    std::vector<uint8_t> audio_;
    std::size_t audioHead_ = 0;
    bool captureActive_ = false;
    uint64_t captureGeneration_ = 0;
    int captureState_ = -1;
    // The latest state of each capture whose start mark is still on its way.
    // More than one can be early: when the frame queue lags, the next hold's
    // connection may report before the previous hold's start mark is taken.
    std::map<uint64_t, int> earlyStates_;
};

} // namespace pellaro
