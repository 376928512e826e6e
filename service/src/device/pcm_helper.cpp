#include "device/pcm_helper.h"

#include "core/deadline.h"
#include "core/trace.h"
#include "core/worker_group.h"
#include "device/msbc_frame_decoder.h"

#include <pellaro/biz.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace pellaro {
namespace {

// How long abandoning a connection waits for a delivery it has under way.
constexpr std::chrono::milliseconds kAbandonBound { 1000 };

constexpr std::string_view kConnectionLost = R"({"errorcode":-1000,"target":"xunfei"})";

// captureState for a connection code; nullopt for codes that do not move it.
std::optional<int> stateOf(int32_t code)
{
    switch (code) {
    case CB_EV_XUNFEI_IAT_CONN_ING:
        return -2;
    case CB_EV_XUNFEI_IAT_CONN_OK:
        return 0;
    case CB_EV_XUNFEI_IAT_CONN_ERR:
        return -3;
    case CB_EV_XUNFEI_IAT_DATA_FINISH:
        return 3;
    default:
        return std::nullopt;
    }
}

} // namespace

void PcmHelper::Doorbell::ring()
{
    {
        std::lock_guard lock(mutex);
        ++rings;
    }
    rung.notify_all();
}

uint64_t PcmHelper::Doorbell::count()
{
    std::lock_guard lock(mutex);
    return rings;
}

void PcmHelper::Doorbell::waitPast(uint64_t seen)
{
    std::unique_lock lock(mutex);
    rung.wait(lock, [&] { return rings != seen; });
}

PcmHelper::PcmHelper(WorkerGroup &workers)
    : workers_(workers)
{
}

PcmHelper::~PcmHelper() = default;

void PcmHelper::start()
{
    workers_.spawn([this] { aggregationWorker(); });
    workers_.spawn([this] { sendingWorker(); });
}

void PcmHelper::close()
{
    ch_state.close();
    ch_data.close();
    ch_xf_data.close();
    bell_.ring();
    std::vector<Current> left;
    {
        std::lock_guard lock(linkMutex_);
        left = std::exchange(retiring_, {});
        left.push_back(std::exchange(current_, {}));
    }
    for (const auto &entry : left) {
        if (!entry.link)
            continue;
        entry.gate->close(std::chrono::milliseconds(0));
        entry.link->cancel();
    }
}

void PcmHelper::setLinkFactory(DictationLinkFactory factory)
{
    std::lock_guard lock(linkMutex_);
    factory_ = std::move(factory);
}

uint64_t PcmHelper::newGeneration()
{
    std::lock_guard lock(linkMutex_);
    return ++lastGeneration_;
}

void PcmHelper::Start(uint64_t generation)
{
    enum class Fate { None, Abandon, Close };
    Fate fate = Fate::None;
    Current old;
    DictationLinkFactory factory;
    {
        std::lock_guard lock(linkMutex_);
        pruneRetiringLocked();
        old = std::exchange(current_, {});
        factory = factory_;
        // One exchange decides against the connection's own "connected" news,
        // so a handshake that completes meanwhile cannot slip between the two.
        if (old.link && old.phase->exchange(Replaced, std::memory_order_acq_rel) == Connecting) {
            fate = Fate::Abandon; // still in its handshake: it must not surface later
        } else if (old.link && old.generation == releasedGeneration_) {
            // Released: it finishes its capture next to the new one.  Retired
            // in the same step that takes it out of current_, so that the
            // sending worker finds it for every chunk still queued for it.
            retiring_.push_back(old);
        } else if (old.link) {
            fate = Fate::Close; // its release never came
        }
    }
    if (fate == Fate::Abandon) {
        abandon(old);
    } else if (fate == Fate::Close && old.link->isConn()) {
        // It ends like any broken connection.  One whose receive loop has
        // ended already may still deliver its result (a translation, for
        // one): it is left alone.
        old.link->close();
    }
    if (!factory)
        return;

    auto gate = std::make_shared<DeliveryGate>();
    auto phase = std::make_shared<std::atomic<int>>(Connecting);
    EventFn events = [this, gate, phase](int32_t event, int64_t msg1, int64_t msg2, std::string_view data) {
        // A replaced connection's partial text would overwrite that of the
        // capture running now; its final text and its errors still count.
        if (event == CB_EV_XUNFEI_IAT_DATA_CONTINUE && phase->load(std::memory_order_acquire) == Replaced)
            return;
        if (!gate->enter())
            return;
        cb(event, msg1, msg2, data);
        gate->leave();
    };
    auto link = factory(std::move(events));
    if (!link)
        return;
    {
        std::lock_guard lock(linkMutex_);
        current_ = { link, gate, phase, generation, false };
    }
    DictationLink::PostCode post = [this, gate, phase, generation](int32_t code) {
        if (code == CB_EV_XUNFEI_IAT_CONN_OK) {
            int expected = Connecting;
            if (!phase->compare_exchange_strong(expected, Announced, std::memory_order_acq_rel))
                return; // replaced during its handshake: it is being cancelled
        }
        if (gate->isOpen())
            postCode({ code, generation });
    };
    workers_.spawn([link, post = std::move(post)] { link->conn(post); });
}

void PcmHelper::Released(uint64_t generation)
{
    std::lock_guard lock(linkMutex_);
    releasedGeneration_ = generation;
}

int PcmHelper::msbcDecodeWritePcm(const MsbcFrameDecoder &decoder)
{
    buffer_.fill(0);
    const auto pcm = decoder.pcm();
    std::memcpy(buffer_.data(), pcm.data(), std::min(pcm.size(), buffer_.size()));
    if (ch_data.push({ Mark::Audio, 0, buffer_ }))
        bell_.ring();
    return Volume(buffer_);
}

void PcmHelper::passMark(Mark mark, uint64_t generation)
{
    if (ch_data.push({ mark, generation, {} }))
        bell_.ring();
}

int PcmHelper::Volume(std::span<const uint8_t> pcm)
{
    const std::size_t samples = pcm.size() / 2;
    if (samples == 0)
        return 0;
    int64_t sum = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        const auto s = static_cast<int16_t>(static_cast<uint16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8)));
        sum += static_cast<int64_t>(s) * s;
    }
    const double rms = std::sqrt(static_cast<double>(sum) / static_cast<double>(samples));
    if (rms < 1.0)
        return -96;
    return static_cast<int>(std::lround(20.0 * std::log10(rms)));
}

void PcmHelper::postCode(CaptureCode code)
{
    if (ch_state.push(code))
        bell_.ring();
}

PcmHelper::Current PcmHelper::target(uint64_t generation) const
{
    std::lock_guard lock(linkMutex_);
    if (current_.link && current_.generation == generation)
        return current_;
    for (const auto &entry : retiring_)
        if (entry.generation == generation && !entry.closingSent)
            return entry;
    return {};
}

void PcmHelper::closingSent(uint64_t generation)
{
    std::lock_guard lock(linkMutex_);
    if (current_.link && current_.generation == generation)
        current_.closingSent = true;
    for (auto &entry : retiring_)
        if (entry.generation == generation)
            entry.closingSent = true;
    pruneRetiringLocked();
}

void PcmHelper::pruneRetiringLocked()
{
    std::erase_if(retiring_, [](const Current &entry) { return entry.closingSent && !entry.link->isConn(); });
}

void PcmHelper::cancelLink(uint64_t generation)
{
    Current entry;
    {
        std::lock_guard lock(linkMutex_);
        if (current_.link && current_.generation == generation) {
            entry = std::exchange(current_, {});
        } else {
            const auto found = std::find_if(retiring_.begin(), retiring_.end(),
                [generation](const Current &e) { return e.generation == generation; });
            if (found == retiring_.end())
                return;
            entry = *found;
            retiring_.erase(found);
        }
    }
    abandon(entry);
}

void PcmHelper::abandon(const Current &entry)
{
    entry.gate->close(kAbandonBound);
    entry.link->cancel();
}

void PcmHelper::aggregationWorker()
{
    for (;;) {
        const uint64_t seen = bell_.count();
        if (auto code = ch_state.tryPop()) {
            onCode(*code);
            continue;
        }
        if (auto item = ch_data.tryPop()) {
            onPcm(*item);
            continue;
        }
        if (ch_state.closed()) {
            trace::line("pcm ch_state closed.");
            return;
        }
        if (ch_data.closed()) {
            trace::line("pcm ch_data closed.");
            return;
        }
        bell_.waitPast(seen);
    }
}

void PcmHelper::onCode(const CaptureCode &code)
{
    const auto state = stateOf(code.code);
    if (!state || code.generation < captureGeneration_)
        return; // a replaced connection's code
    if (code.generation > captureGeneration_) {
        // The connection is quicker than its capture's start mark.
        earlyStates_[code.generation] = *state;
        return;
    }
    captureState_ = *state;
}

void PcmHelper::onPcm(const PcmItem &item)
{
    switch (item.mark) {
    case Mark::CaptureStart: {
        captureActive_ = true;
        captureGeneration_ = item.generation;
        const auto early = earlyStates_.find(item.generation);
        captureState_ = early != earlyStates_.end() ? early->second : -1;
        // Older captures never start any more; later ones keep their states.
        earlyStates_.erase(earlyStates_.begin(), earlyStates_.upper_bound(item.generation));
        audio_.clear();
        audioHead_ = 0;
        return;
    }
    case Mark::Release:
        onRelease(item.generation);
        return;
    case Mark::Audio:
        break;
    }
    if (!captureActive_)
        return; // nobody dictates: the audio is not kept
    append(item.pcm);
    // One chunk per frame at most, so a backlog from the handshake drains
    // gradually instead of flooding the send queue.
    if (captureState_ == 0 && audio_.size() - audioHead_ >= kChunkBytes)
        SendToNet({ false, captureGeneration_, cut(kChunkBytes) });
}

void PcmHelper::onRelease(uint64_t generation)
{
    if (!captureActive_ || generation != captureGeneration_)
        return;
    captureActive_ = false;
    switch (captureState_) {
    case 0:
    case 3: {
        // Everything heard up to the release goes out, then the closing frame
        // (after its final result the connection only gets the closing frame).
        // The rest of the audio travels as one item, however long the backlog
        // from the handshake was, and the sender cuts it into chunks: the
        // release needs room for two items only.  That room is waited for
        // briefly, never longer: a connection that stopped taking audio must
        // not back up the frames and with them the mouse's reader.
        const auto deadline = std::chrono::steady_clock::now() + kTailWait;
        bool queued = true;
        if (captureState_ == 0 && audio_.size() > audioHead_)
            queued = SendTail({ false, generation, cut(audio_.size() - audioHead_) }, deadline);
        if (queued)
            queued = SendTail({ true, generation, {} }, deadline);
        if (!queued)
            tailDropped(generation);
        trace::line("语音结束");
        captureState_ = -1;
        break;
    }
    default:
        // Released before the connection was up: the capture ends here.
        cb(CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "");
        if (captureState_ == -3)
            cb(CB_EV_ERRROR, 0, 0, kConnectionLost);
        cancelLink(generation);
        break;
    }
    audio_.clear();
    audioHead_ = 0;
}

void PcmHelper::append(std::span<const uint8_t> pcm)
{
    const std::size_t held = audio_.size() - audioHead_;
    if (held + pcm.size() > kMaxBufferedBytes)
        audioHead_ += std::min(held, held + pcm.size() - kMaxBufferedBytes);
    if (audioHead_ >= 64 * 1024 && audioHead_ * 2 >= audio_.size()) {
        audio_.erase(audio_.begin(), audio_.begin() + static_cast<std::ptrdiff_t>(audioHead_));
        audioHead_ = 0;
    }
    audio_.insert(audio_.end(), pcm.begin(), pcm.end());
}

PcmHelper::Chunk PcmHelper::cut(std::size_t most)
{
    const std::size_t n = std::min(most, audio_.size() - audioHead_);
    const auto from = audio_.begin() + static_cast<std::ptrdiff_t>(audioHead_);
    Chunk chunk(from, from + static_cast<std::ptrdiff_t>(n));
    audioHead_ += n;
    if (audioHead_ == audio_.size()) {
        audio_.clear();
        audioHead_ = 0;
    }
    return chunk;
}

void PcmHelper::SendToNet(ChunkItem item)
{
    if (ch_xf_data.tryPush(std::move(item)))
        reportBacklog();
    else if (!ch_xf_data.closed())
        cb(CB_EV_XUNFEI_IAT_BUFF_SIZE, static_cast<int64_t>(kQueueSize), 0, "");
}

bool PcmHelper::SendTail(ChunkItem item, std::chrono::steady_clock::time_point deadline)
{
    if (!ch_xf_data.pushFor(std::move(item), timeLeft(deadline)))
        return false;
    reportBacklog();
    return true;
}

void PcmHelper::reportBacklog()
{
    const std::size_t pending = ch_xf_data.size();
    if (pending >= kBacklogReport)
        cb(CB_EV_XUNFEI_IAT_BUFF_SIZE, static_cast<int64_t>(pending), 0, "");
}

void PcmHelper::tailDropped(uint64_t generation)
{
    if (ch_xf_data.closed())
        return; // the library is stopping
    trace::line("audio: the send queue stayed full at the release; the end of the capture was dropped");
    cb(CB_EV_XUNFEI_IAT_BUFF_SIZE, static_cast<int64_t>(kQueueSize), 0, "");
    // Without its closing item in the queue the connection still ends its
    // stream: the next chunk it sends becomes the closing frame.
    if (const Current to = target(generation); to.link)
        to.link->setClosing();
}

void PcmHelper::sendingWorker()
{
    while (auto item = ch_xf_data.pop()) {
        const Current to = target(item->generation);
        if (!to.link)
            continue; // its connection was abandoned or closed
        std::optional<std::string> error;
        if (item->last) {
            to.link->setClosing();
            error = to.link->sendPcmData({});
            closingSent(item->generation);
        } else {
            const std::span<const uint8_t> bytes(item->bytes);
            for (std::size_t at = 0; at < bytes.size() && !error; at += kChunkBytes)
                error = to.link->sendPcmData(bytes.subspan(at, std::min(kChunkBytes, bytes.size() - at)));
        }
        if (error)
            trace::line("send xf error. " + *error);
    }
    trace::line("xf ch_data closed.");
}

} // namespace pellaro
