// The microphone audio path with a scripted dictation connection: byte
// accounting from report to connection, the capture sequences, back-pressure
// and replaced connections.
#include "device/msbc_frame_decoder.h"
#include "device/pcm_helper.h"
#include "device_harness.h"
#include "libsbc_codec.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace pellaro;
using namespace pellaro::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr std::size_t kFramesPerSecond = 133; // 120 samples of 16 kHz each
constexpr std::size_t kPcmPerFrame = 240;

const Report kHold = keyReport(0x21);
const Report kRelease = keyReport(0x22);
const Event kFinishedEmpty { CB_EV_XUNFEI_IAT_DATA_FINISH, 0, 0, "" };
const Event kConnectionLost { CB_EV_ERRROR, 0, 0, R"({"errorcode":-1000,"target":"xunfei"})" };

// A stream of mSBC frames (a gliding tone, so that every frame differs) and
// the PCM our decoder makes of it, frame by frame.
struct Stream {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::vector<uint8_t>> pcm;

    explicit Stream(std::size_t count)
    {
        LibSbc encoder(SbcConfig { .msbc = true });
        MsbcFrameDecoder decoder;
        std::vector<int16_t> samples(120);
        double phase = 0.0;
        for (std::size_t f = 0; f < count; ++f) {
            for (auto &s : samples) {
                phase += 2.0 * 3.141592653589793 * (200.0 + static_cast<double>(f)) / 16000.0;
                s = static_cast<int16_t>(6000.0 * std::sin(phase));
            }
            auto frame = encoder.encode(samples);
            frame.resize(57);
            EXPECT_EQ(decoder.decode(frame), 57);
            const auto out = decoder.pcm();
            pcm.emplace_back(out.begin(), out.end());
            frames.push_back(std::move(frame));
        }
    }
    // The decoded bytes of frames [from, to).
    std::vector<uint8_t> bytes(std::size_t from, std::size_t to) const
    {
        std::vector<uint8_t> all;
        for (std::size_t i = from; i < to; ++i)
            all.insert(all.end(), pcm[i].begin(), pcm[i].end());
        return all;
    }
};

const Stream &stream()
{
    static const Stream s(4 * kFramesPerSecond);
    return s;
}

class AudioPath : public LibraryFixture {
protected:
    void feedFrames(std::size_t from, std::size_t to, Path path = Path::Ble)
    {
        ASSERT_LE(to, stream().frames.size());
        for (std::size_t i = from; i < to; ++i)
            feed(path, micReport(stream().frames[i]));
    }
    static std::vector<int> statuses(const std::vector<FakeLink::Frame> &frames)
    {
        std::vector<int> out;
        for (const auto &f : frames)
            out.push_back(f.status);
        return out;
    }
    std::vector<uint8_t> feedOverAMinuteWhileConnecting();
    // Checks that `link` got exactly `audio` in 1280-byte chunks (the last one
    // shorter), first frame first, then exactly one closing frame.
    static void expectDelivered(const FakeLink &link, const std::vector<uint8_t> &audio)
    {
        const auto sent = link.sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(link.audio().size(), audio.size());
        EXPECT_TRUE(link.audio() == audio) << "the connection gets the decoder's bytes, in order";
        std::vector<int> expected(
            1 + (audio.size() + PcmHelper::kChunkBytes - 1) / PcmHelper::kChunkBytes, 1);
        expected.front() = 0;
        expected.back() = 2;
        EXPECT_EQ(statuses(sent), expected);
        for (std::size_t i = 0; i + 2 < sent.size(); ++i)
            EXPECT_EQ(sent[i].audio.size(), PcmHelper::kChunkBytes) << "chunk " << i;
    }
};

} // namespace

TEST_F(AudioPath, OneSecondWhileConnectedReachesTheConnectionWhole)
{
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(0));
    feedFrames(0, kFramesPerSecond);
    feed(Path::Ble, kRelease);
    auto connection = link(0);
    ASSERT_TRUE(waitUntil([&] { return connection->closingSent(); }));
    expectDelivered(*connection, stream().bytes(0, kFramesPerSecond));
    EXPECT_EQ(connection->audio().size(), 31920u);
    EXPECT_EQ(connection->sent().size(), 26u) << "24 full chunks, the last 1200 bytes, the closing frame";

    const auto traces = capture->take();
    EXPECT_EQ(std::count(traces.begin(), traces.end(), "语音结束"), 1);
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_DATA_FINISH), 0u);
    EXPECT_EQ(recorder().count(CB_EV_PCM_VOLUME), 27u) << "frames 0, 5, ..., 130";
}

TEST_F(AudioPath, SlowConnectionDrainsItsBacklogAndLosesNothing)
{
    modes = { FakeLink::Mode::Hold };
    feed(Path::Ble, kHold);
    feedFrames(0, kFramesPerSecond); // one second while the handshake runs
    ASSERT_TRUE(waitUntil([&] { return linkCount() == 1; }));
    auto connection = link(0);
    EXPECT_THAT(connection->sent(), IsEmpty());
    connection->allowConnect();
    ASSERT_TRUE(settled(0));
    feedFrames(kFramesPerSecond, 2 * kFramesPerSecond);
    // Before any release, every full chunk of both seconds has gone out.
    const std::size_t fullChunks = 2 * kFramesPerSecond * kPcmPerFrame / PcmHelper::kChunkBytes;
    EXPECT_TRUE(waitUntil([&] { return connection->audio().size() == fullChunks * PcmHelper::kChunkBytes; }))
        << connection->audio().size();
    feed(Path::Ble, kRelease);
    ASSERT_TRUE(waitUntil([&] { return connection->closingSent(); }));
    expectDelivered(*connection, stream().bytes(0, 2 * kFramesPerSecond));
}

TEST_F(AudioPath, ReleaseBeforeTheConnectionIsUp)
{
    modes = { FakeLink::Mode::Stubborn };
    feed(Path::Usb, kHold);
    feedFrames(0, 20, Path::Usb);
    feed(Path::Usb, kRelease);
    ASSERT_TRUE(waitUntil([] { return recorder().count(CB_EV_XUNFEI_IAT_DATA_FINISH) == 1; }));
    auto connection = link(0);
    ASSERT_TRUE(waitUntil([&] { return connection->cancelled(); }))
        << "the early release cancels the handshake";

    // The handshake completes after all: the abandoned connection reports
    // nothing and gets no audio.
    connection->allowConnect();
    connection->report(CB_EV_XUNFEI_IAT_DATA_CONTINUE);
    feedFrames(20, 40, Path::Usb);
    BizFree();
    EXPECT_THAT(connection->sent(), IsEmpty());
    const auto events = recorder().take();
    std::vector<Event> dictation;
    for (const auto &e : events)
        if (e.event != CB_EV_PCM_VOLUME)
            dictation.push_back(e);
    EXPECT_THAT(dictation,
        ElementsAre(Event { CB_EV_KEY_AI_LONG_DOWN, 0, 0, "usb Ai 键 长按 Down" },
            Event { CB_EV_KEY_AI_LONG_UP, 0, 0, "usb Ai 键 长按 up" }, kFinishedEmpty))
        << "the release is reported before the audio path ends the capture";
}

TEST_F(AudioPath, ReleaseAfterAFailedConnection)
{
    modes = { FakeLink::Mode::Fail };
    feed(Path::Ble, kHold);
    feedFrames(0, 30);
    ASSERT_TRUE(settled(0));
    recorder().take();
    feed(Path::Ble, kRelease);
    ASSERT_TRUE(waitUntil([] { return recorder().count(CB_EV_ERRROR) == 1; }));
    std::vector<Event> ends;
    for (const auto &e : recorder().take())
        if (e.event == CB_EV_XUNFEI_IAT_DATA_FINISH || e.event == CB_EV_ERRROR)
            ends.push_back(e);
    EXPECT_THAT(ends, ElementsAre(kFinishedEmpty, kConnectionLost));
    EXPECT_THAT(link(0)->sent(), IsEmpty());
}

TEST_F(AudioPath, BackPressureIsReportedAndBeyondAHundredChunksDropped)
{
    feed(Path::Usb, kHold);
    ASSERT_TRUE(settled(0));
    auto connection = link(0);
    connection->blockSends(true); // a stalled network
    // 110 chunks' worth of audio: the first is taken by the stalled sender,
    // the queue fills up to 100, the rest is dropped.
    const std::size_t frames = 111 * PcmHelper::kChunkBytes / kPcmPerFrame + 1;
    for (std::size_t i = 0; i < frames; ++i)
        feed(Path::Usb, micReport(stream().frames[i % stream().frames.size()]));
    ASSERT_TRUE(waitUntil([&] { return service->devBiz().pcmHelper.ch_xf_data.size() == 100; }))
        << service->devBiz().pcmHelper.ch_xf_data.size() << " " << connection->sent().size() << " "
        << recorder().count(CB_EV_PCM_VOLUME);
    std::this_thread::sleep_for(50ms);

    std::vector<int64_t> sizes;
    for (const auto &e : recorder().eventsOf(CB_EV_XUNFEI_IAT_BUFF_SIZE)) {
        EXPECT_EQ(e.msg2, 0);
        EXPECT_EQ(e.data, "");
        sizes.push_back(e.msg1);
    }
    ASSERT_FALSE(sizes.empty());
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
    EXPECT_GE(sizes.front(), 10);
    EXPECT_LE(sizes.front(), 11);
    const auto dropped = std::count(sizes.begin(), sizes.end(), 100);
    EXPECT_GE(dropped, 10) << "each dropped chunk reports 100";

    connection->blockSends(false);
    feed(Path::Usb, kRelease);
    ASSERT_TRUE(waitUntil([&] { return connection->closingSent(); }));
    const auto sent = connection->sent();
    EXPECT_EQ(sent.back().status, 2);
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto &f) { return f.status == 2; }), 1);
}

// The key is released while the connection takes no audio and the send queue
// is full: the end of the capture waits only a moment for room, then is
// dropped with one warning, and the reader goes on with the mouse's reports,
// more audio than the frame queues hold and a heartbeat after each frame.
// The connection still ends its stream: the next chunk it sends becomes the
// closing frame.
TEST_F(AudioPath, ReleaseWithAFullSendQueueNeverHoldsTheReader)
{
    feed(Path::Usb, kHold);
    ASSERT_TRUE(settled(0));
    auto connection = link(0);
    connection->blockSends(true); // a connection that takes nothing more
    auto &pcm = service->devBiz().pcmHelper;
    // The sender holds the first chunk before the rest fills the queue (a
    // sender that took its first chunk only after the release would make
    // room for the tail).
    const std::size_t first = PcmHelper::kChunkBytes / kPcmPerFrame + 1;
    const std::size_t frames = 111 * PcmHelper::kChunkBytes / kPcmPerFrame + 1;
    for (std::size_t i = 0; i < frames; ++i) {
        feed(Path::Usb, micReport(stream().frames[i % stream().frames.size()]));
        if (i + 1 == first) {
            ASSERT_TRUE(waitUntil([&] { return connection->sendsHeld() == 1; }));
        }
    }
    ASSERT_TRUE(waitUntil([&] { return pcm.ch_xf_data.size() == pcm.ch_xf_data.capacity(); }))
        << pcm.ch_xf_data.size();
    feed(Path::Usb, kRelease);

    const Report heartbeat = keyReport(0x55, 0x85, 80, 2);
    const std::size_t after
        = service->devBiz().ch_hid_sbc_data.capacity() + pcm.ch_data.capacity() + PcmHelper::kQueueSize;
    std::thread reader([&] {
        for (std::size_t i = 0; i < after; ++i) {
            feed(Path::Usb, micReport(stream().frames[i % stream().frames.size()]));
            feed(Path::Usb, heartbeat);
        }
    });
    const bool heard = recorder().waitForCount(CB_EV_HEARTBEAT, after, 30s);
    const std::size_t heartbeats = recorder().count(CB_EV_HEARTBEAT);
    EXPECT_THAT(connection->sent(), IsEmpty()) << "the heartbeats came while the sends were stuck";
    connection->blockSends(false);
    reader.join();
    ASSERT_TRUE(heard) << heartbeats << " of " << after << " heartbeats while the sends were stuck";

    const auto traces = capture->lines();
    EXPECT_EQ(std::count_if(traces.begin(), traces.end(),
                  [](const std::string &l) { return l.starts_with("audio: the send queue stayed full"); }),
        1);
    ASSERT_TRUE(waitUntil([&] { return connection->closingSent(); }));
    EXPECT_EQ(connection->sent().front().status, 2) << "the chunk in hand ends the stream";
}

TEST_F(AudioPath, ReplacedConnectionCannotDisturbTheNextCapture)
{
    // First capture: connected, released, still waiting for its final result.
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(0));
    feedFrames(0, 40);
    feed(Path::Ble, kRelease);
    auto first = link(0);
    ASSERT_TRUE(waitUntil([&] { return first->closingSent(); }));

    // A new hold lets it wait for its result (it was released); its late
    // codes are stale.
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(1));
    auto second = link(1);
    EXPECT_FALSE(first->closed());
    EXPECT_FALSE(first->cancelled());
    ASSERT_TRUE(codesTaken());
    feedFrames(40, 100);
    first->post(CB_EV_XUNFEI_IAT_CONN_ERR);
    first->post(CB_EV_XUNFEI_IAT_DATA_FINISH);
    ASSERT_TRUE(codesTaken());
    feedFrames(100, 140);
    feed(Path::Ble, kRelease);
    ASSERT_TRUE(waitUntil([&] { return second->closingSent(); }));

    expectDelivered(*first, stream().bytes(0, 40));
    expectDelivered(*second, stream().bytes(40, 140));
    EXPECT_EQ(recorder().count(CB_EV_ERRROR), 0u);
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_DATA_FINISH), 0u);
}

TEST_F(AudioPath, AReleasedCaptureFinishesOnItsConnectionDuringTheNextHold)
{
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(0));
    auto first = link(0);
    // A slow network: most of the first capture is still queued when the key
    // goes down again.
    first->blockSends(true);
    feedFrames(0, 40);
    feed(Path::Ble, kRelease);
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(1));
    auto second = link(1);
    EXPECT_THAT(first->sent(), IsEmpty());
    recorder().take();

    // Its partial text would overwrite the new dictation's: it is dropped.
    first->report(CB_EV_XUNFEI_IAT_DATA_CONTINUE);
    second->report(CB_EV_XUNFEI_IAT_DATA_CONTINUE);
    first->blockSends(false);
    ASSERT_TRUE(waitUntil([&] { return first->closingSent(); }));
    expectDelivered(*first, stream().bytes(0, 40));
    EXPECT_FALSE(first->closed());
    EXPECT_FALSE(first->cancelled());
    // Its final text still reaches the application.
    first->report(CB_EV_XUNFEI_IAT_DATA_FINISH);
    first->finish();

    feedFrames(40, 100);
    feed(Path::Ble, kRelease);
    ASSERT_TRUE(waitUntil([&] { return second->closingSent(); }));
    expectDelivered(*second, stream().bytes(40, 100));
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_DATA_CONTINUE), 1u) << "the new connection's only";
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_DATA_FINISH), 1u);
    EXPECT_EQ(recorder().count(CB_EV_ERRROR), 0u);
    EXPECT_FALSE(second->closed());
    EXPECT_FALSE(second->cancelled());
}

TEST_F(AudioPath, ANewHoldWithoutAReleaseClosesTheOpenConnection)
{
    // The release report got lost: the first connection is closed, not kept.
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(0));
    feedFrames(0, 40);
    auto first = link(0);
    ASSERT_TRUE(waitUntil([&] { return first->audio().size() == 7 * PcmHelper::kChunkBytes; }));
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(1));
    EXPECT_TRUE(first->closed());
    EXPECT_FALSE(first->cancelled());
    feedFrames(40, 100);
    feed(Path::Ble, kRelease);
    auto second = link(1);
    ASSERT_TRUE(waitUntil([&] { return second->closingSent(); }));
    expectDelivered(*second, stream().bytes(40, 100));
    EXPECT_FALSE(first->closingSent());
    EXPECT_EQ(first->audio().size(), 7 * PcmHelper::kChunkBytes) << "nothing more after the close";
}

TEST_F(AudioPath, StopCancelsAConnectionStillWaitingForItsResult)
{
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(0));
    feedFrames(0, 20);
    feed(Path::Ble, kRelease);
    auto first = link(0);
    ASSERT_TRUE(waitUntil([&] { return first->closingSent(); }));
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(1));
    EXPECT_FALSE(first->cancelled());
    BizFree();
    EXPECT_TRUE(first->cancelled()) << "nothing of the library outlives it";
    const auto second = link(1);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->cancelled());
    first->report(CB_EV_XUNFEI_IAT_DATA_FINISH);
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_DATA_FINISH), 0u);
}

TEST_F(AudioPath, AnEndedConnectionStillDeliversItsResultAfterANewHold)
{
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(0));
    feed(Path::Ble, kRelease);
    auto first = link(0);
    ASSERT_TRUE(waitUntil([&] { return first->closingSent(); }));
    first->finish();
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(1));
    EXPECT_FALSE(first->cancelled());
    EXPECT_FALSE(first->closed());
    first->report(CB_EV_XUNFEI_IAT_OTS_FINISH); // e.g. a translation arriving late
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_OTS_FINISH), 1u);
}

TEST_F(AudioPath, NewHoldDuringAHandshakeCancelsIt)
{
    modes = { FakeLink::Mode::Stubborn, FakeLink::Mode::Connect };
    feed(Path::Ble, kHold);
    ASSERT_TRUE(waitUntil([&] { return linkCount() == 1; }));
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(1));
    auto stale = link(0);
    EXPECT_TRUE(stale->cancelled());
    stale->allowConnect(); // its handshake ends late: it must stay silent
    ASSERT_TRUE(waitUntil([&] { return stale->handshakeDone(); }));
    recorder().take();
    feedFrames(0, 30);
    feed(Path::Ble, kRelease);
    auto current = link(1);
    ASSERT_TRUE(waitUntil([&] { return current->closingSent(); }));
    expectDelivered(*current, stream().bytes(0, 30));
    EXPECT_THAT(stale->sent(), IsEmpty());
    EXPECT_EQ(recorder().count(CB_EV_XUNFEI_IAT_CONN_OK), 0u) << "the late handshake reports nothing";
}

TEST_F(AudioPath, AHandshakeEndingWhileANewHoldDecidesCannotLeaveItOpen)
{
    // Whatever the new hold finds, the old connection is closed or cancelled;
    // it never stays open next to the new one.
    modes = { FakeLink::Mode::Racing, FakeLink::Mode::Connect };
    feed(Path::Ble, kHold);
    ASSERT_TRUE(waitUntil([&] { return linkCount() == 1 && link(0)->posted() == 1; }));
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(1));
    auto stale = link(0);
    EXPECT_TRUE(stale->cancelled() || stale->closed());
    feedFrames(0, 30);
    feed(Path::Ble, kRelease);
    auto current = link(1);
    ASSERT_TRUE(waitUntil([&] { return current->closingSent(); }));
    expectDelivered(*current, stream().bytes(0, 30));
    EXPECT_THAT(stale->sent(), IsEmpty());
}

TEST_F(AudioPath, AudioIsKeptOnlyDuringACapture)
{
    feedFrames(0, 50); // nobody dictates
    feed(Path::Ble, kHold);
    ASSERT_TRUE(settled(0));
    feedFrames(50, 60);
    feed(Path::Ble, kRelease);
    feedFrames(60, 80); // after the release
    auto connection = link(0);
    ASSERT_TRUE(waitUntil([&] { return connection->closingSent(); }));
    BizFree();
    expectDelivered(*connection, stream().bytes(50, 60));
}

// 61 s of audio while the handshake hangs (frames repeat the stream); returns
// the PCM the connection is to get: the latest minute of it.
std::vector<uint8_t> AudioPath::feedOverAMinuteWhileConnecting()
{
    const std::size_t frames = 61 * kFramesPerSecond + 10;
    std::vector<uint8_t> expected;
    MsbcFrameDecoder decoder;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto &frame = stream().frames[i % stream().frames.size()];
        feed(Path::Usb, micReport(frame));
        decoder.decode(frame);
        const auto pcm = decoder.pcm();
        expected.insert(expected.end(), pcm.begin(), pcm.end());
    }
    expected.erase(
        expected.begin(), expected.end() - static_cast<std::ptrdiff_t>(PcmHelper::kMaxBufferedBytes));
    // Every frame decoded (the volume follows the queueing) and aggregated.
    EXPECT_TRUE(waitUntil([&] { return recorder().count(CB_EV_PCM_VOLUME) == (frames + 4) / 5; }, 20s));
    EXPECT_TRUE(waitUntil([&] { return service->devBiz().pcmHelper.ch_data.size() == 0; }));
    return expected;
}

TEST_F(AudioPath, BacklogIsCappedToTheLatestMinute)
{
    modes = { FakeLink::Mode::Hold };
    feed(Path::Usb, kHold);
    const auto expected = feedOverAMinuteWhileConnecting();
    ASSERT_FALSE(HasFailure()) << "every frame decoded and aggregated";
    auto connection = link(0);
    connection->allowConnect();
    ASSERT_TRUE(settled(0));
    feed(Path::Usb, kRelease);
    ASSERT_TRUE(waitUntil([&] { return connection->closingSent(); }, 20s));
    expectDelivered(*connection, expected);
}

// The connection takes nothing for longer than the release waits for room in
// the send queue: the whole minute still goes out once it takes audio again.
TEST_F(AudioPath, BacklogWaitsForAConnectionThatPausesAtTheRelease)
{
    modes = { FakeLink::Mode::Hold };
    feed(Path::Usb, kHold);
    const auto expected = feedOverAMinuteWhileConnecting();
    ASSERT_FALSE(HasFailure()) << "every frame decoded and aggregated";
    auto connection = link(0);
    connection->blockSends(true);
    connection->allowConnect();
    ASSERT_TRUE(settled(0));
    feed(Path::Usb, kRelease);
    ASSERT_TRUE(capture->waitStartsWith("语音结束", 20s));
    std::this_thread::sleep_for(2 * PcmHelper::kTailWait);
    connection->blockSends(false);
    ASSERT_TRUE(waitUntil([&] { return connection->closingSent(); }, 20s));
    expectDelivered(*connection, expected);
}

TEST_F(AudioPath, ShutdownTracesOfTheWorkers)
{
    BizFree();
    const auto traces = capture->take();
    for (const char *line : { "hid ch_hid_sbc_data closed.", "xf ch_data closed." })
        EXPECT_NE(std::find(traces.begin(), traces.end(), line), traces.end()) << line;
    EXPECT_TRUE(std::find(traces.begin(), traces.end(), "pcm ch_state closed.") != traces.end()
        || std::find(traces.begin(), traces.end(), "pcm ch_data closed.") != traces.end());
}
