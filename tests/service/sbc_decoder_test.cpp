// The decoder against BlueZ's libsbc, its frame-level edge cases, and
// arbitrary input. Our PCM is half scale, so it is doubled before comparing.

#include "libsbc_codec.h"
#include "sbc_decoder.h"
#include "sbc_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using pellaro::test::LibSbc;
using pellaro::test::SbcConfig;

// Worst case and RMS of (2 x ours - libsbc) that the fixed-point form allows:
// sub-band samples are whole numbers at half scale and the window is rounded
// down, which costs a few steps of the 16-bit output.
constexpr double kMaxAbsDiff = 32;
constexpr double kMaxRmsDiff = 6;

// Owns one decoder context on the heap and initialises it on construction. Because of that, a
// default-constructed Decoder starts with empty history.
struct Decoder {
    Decoder() { sbc_decoder_init(ctx.get()); }
    std::unique_ptr<SbcDecoderContext> ctx = std::make_unique<SbcDecoderContext>();

    int decode(std::span<const uint8_t> frame)
    {
        return sbc_decoder_frame_decode(ctx.get(), frame.data(), static_cast<int>(frame.size()));
    }
    // Copies num_channels x pcm_length 16-bit samples from the start of pcm_sample, in interleaved
    // order. For one stereo frame of 8 subbands and 16 blocks that is 2 x 128 = 256 values.
    std::vector<int16_t> pcm() const
    {
        std::vector<int16_t> out(static_cast<std::size_t>(ctx->num_channels) * ctx->pcm_length);
        std::memcpy(out.data(), reinterpret_cast<const unsigned char *>(ctx->pcm_sample),
            out.size() * sizeof(int16_t));
        return out;
    }
    // Serialises the synthesis state, vfifo followed by offset, so that two points in time can be
    // compared byte for byte.
    std::vector<unsigned char> history() const
    {
        std::vector<unsigned char> bytes(sizeof ctx->vfifo + sizeof ctx->offset);
        std::memcpy(bytes.data(), ctx->vfifo, sizeof ctx->vfifo);
        std::memcpy(bytes.data() + sizeof ctx->vfifo, ctx->offset, sizeof ctx->offset);
        return bytes;
    }
};

enum class Signal { Tone, Sweep, Noise, Silence, NearFullScale };

const char *name(Signal s)
{
    switch (s) {
    case Signal::Tone:
        return "tone";
    case Signal::Sweep:
        return "sweep";
    case Signal::Noise:
        return "noise";
    case Signal::Silence:
        return "silence";
    case Signal::NearFullScale:
        return "near full scale";
    }
    return "?";
}

// Interleaved PCM; the right channel differs from the left so that a swap or
// a joint-stereo fault shows.
std::vector<int16_t> makeSignal(
    Signal kind, int channels, std::size_t frames, std::size_t perFrame, double rate)
{
    // The buffer holds `frames * perFrame` interleaved values. The time index n counts per
    // channel, so t = n / rate is the same instant for the left and right samples of a pair.
    std::vector<int16_t> pcm(frames * perFrame);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    const std::size_t length = pcm.size() / static_cast<std::size_t>(channels);
    for (std::size_t n = 0; n < length; ++n) {
        const double t = static_cast<double>(n) / rate;
        for (int ch = 0; ch < channels; ++ch) {
            double v = 0;
            switch (kind) {
            case Signal::Tone:
                v = 16000 * std::sin(2 * std::numbers::pi * (1000.0 + 700.0 * ch) * t);
                break;
            case Signal::Sweep: {
                const double duration = static_cast<double>(length) / rate;
                const double top = rate / 2 * (ch == 0 ? 1.0 : 0.6);
                // The phase 2π(20t + (top - 20)t² / 2D) raises the frequency linearly from 20 Hz
                // at t = 0 to `top` at the end of the signal. Left goes up to Nyquist and right up
                // to 0.6 of it.
                v = 12000 * std::sin(2 * std::numbers::pi * (20 * t + (top - 20) * t * t / (2 * duration)));
                break;
            }
            case Signal::Noise:
                v = 8000 * uniform(rng);
                break;
            case Signal::Silence:
                v = 0;
                break;
            case Signal::NearFullScale:
                v = 32440 * std::sin(2 * std::numbers::pi * (440.0 + 110.0 * ch) * t);
                break;
            }
            // Values are clamped before rounding, so the 32440 peak and any overshoot stay inside
            // int16.
            pcm[n * static_cast<std::size_t>(channels) + static_cast<std::size_t>(ch)]
                = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
        }
    }
    return pcm;
}

// Worst absolute difference and sum of squares, kept apart so that per-signal results can be
// merged into a total without losing the RMS.
struct DiffStats {
    double maxAbs = 0;
    double sumSquares = 0;
    std::size_t count = 0;

    void add(int16_t ours, int16_t reference)
    {
        // libsbc saturates its output; ours keeps a bit of headroom instead.
        const double doubled = std::clamp(2.0 * ours, -32768.0, 32767.0);
        const double d = std::abs(doubled - reference);
        maxAbs = std::max(maxAbs, d);
        sumSquares += d * d;
        ++count;
    }
    void merge(const DiffStats &o)
    {
        maxAbs = std::max(maxAbs, o.maxAbs);
        sumSquares += o.sumSquares;
        count += o.count;
    }
    // An empty set reports an RMS of 0 rather than dividing by zero.
    double rms() const { return count ? std::sqrt(sumSquares / static_cast<double>(count)) : 0; }
};

// Encodes every signal in turn as one stream with libsbc, decodes it with both
// decoders, and checks frame lengths, the decoded header and the samples.
DiffStats compareWithLibsbc(const SbcConfig &config, std::size_t framesPerSignal)
{
    // Indexed by the SBC frequency code 0 to 3. mSBC is always 16 kHz.
    static constexpr double kRates[] = { 16000, 32000, 44100, 48000 };
    LibSbc encoder(config);
    // One libsbc instance encodes and a separate one decodes, so the reference decoder keeps its
    // own filter history, just as `ours` does. All five signals run through the same three states
    // as one stream.
    LibSbc reference(config);
    Decoder ours;
    DiffStats all;
    const std::size_t perFrame = encoder.samplesPerFrame();
    const double rate = config.msbc ? 16000 : kRates[config.frequency];
    for (Signal signal :
        { Signal::Tone, Signal::Sweep, Signal::Noise, Signal::Silence, Signal::NearFullScale }) {
        SCOPED_TRACE(name(signal));
        DiffStats stats;
        const auto pcm = makeSignal(signal, config.channels(), framesPerSignal, perFrame, rate);
        for (std::size_t f = 0; f < framesPerSignal; ++f) {
            const auto frame = encoder.encode(std::span(pcm).subspan(f * perFrame, perFrame));
            std::vector<int16_t> expected;
            const ssize_t used = reference.decode(frame, expected);
            EXPECT_EQ(used, static_cast<ssize_t>(frame.size()));
            EXPECT_EQ(ours.decode(frame), static_cast<int>(frame.size()));
            EXPECT_EQ(sbc_common_frame_length(ours.ctx.get()), static_cast<int>(frame.size()));
            const auto got = ours.pcm();
            EXPECT_EQ(got.size(), expected.size());
            // On a size mismatch the loop would read past the shorter vector, so the comparison
            // stops and returns what it has gathered so far.
            if (got.size() != expected.size())
                return all;
            for (std::size_t i = 0; i < got.size(); ++i)
                stats.add(got[i], expected[i]);
        }
        EXPECT_LE(stats.maxAbs, kMaxAbsDiff);
        EXPECT_LE(stats.rms(), kMaxRmsDiff);
        all.merge(stats);
    }
    return all;
}

// Blocks code 3 prints as 16 (4 x (3 + 1)), and subbands flag 1 prints as 8.
std::string describe(const SbcConfig &c)
{
    static const char *const kModes[] = { "mono", "dual", "stereo", "joint" };
    return std::string(kModes[c.mode]) + " sb=" + std::to_string(c.subbands ? 8 : 4)
        + " blocks=" + std::to_string(4 * (c.blocks + 1)) + (c.allocation ? " SNR" : " loudness")
        + " freq=" + std::to_string(c.frequency) + " bitpool=" + std::to_string(c.bitpool);
}

// 60 mSBC frames per signal, 5 signals: the printed count is 5 x 60 x 120 = 36000 samples when all
// sizes match.
TEST(SbcReference, MsbcMatchesLibsbc)
{
    SbcConfig config;
    config.msbc = true;
    const DiffStats stats = compareWithLibsbc(config, 60);
    std::printf(
        "mSBC vs libsbc: worst %.0f, RMS %.3f over %zu samples\n", stats.maxAbs, stats.rms(), stats.count);
    EXPECT_GT(stats.count, 0u);
}

TEST(SbcReference, EverySbcModeMatchesLibsbc)
{
    DiffStats total;
    int index = 0;
    for (uint8_t mode : { SBC_MODE_MONO, SBC_MODE_DUAL_CHANNEL, SBC_MODE_STEREO, SBC_MODE_JOINT_STEREO }) {
        for (uint8_t subbands : { SBC_SB_4, SBC_SB_8 }) {
            for (uint8_t allocation : { SBC_AM_LOUDNESS, SBC_AM_SNR }) {
                for (uint8_t frequency : { SBC_FREQ_16000, SBC_FREQ_32000, SBC_FREQ_44100, SBC_FREQ_48000 }) {
                    const int m = subbands == SBC_SB_8 ? 8 : 4;
                    const bool shared = mode == SBC_MODE_STEREO || mode == SBC_MODE_JOINT_STEREO;
                    // The upper bitpool is 16 x subbands for mono and dual, and 32 x subbands for
                    // stereo and joint, capped at 250. Stereo with 8 subbands gives min(256, 250)
                    // = 250. Together with 2 and 35, this makes 4 x 2 x 2 x 4 x 3 = 192
                    // configurations.
                    const int maxPool = std::min(shared ? 32 * m : 16 * m, 250);
                    for (int bitpool : { 2, 35, maxPool }) {
                        SbcConfig config;
                        config.mode = mode;
                        config.subbands = subbands;
                        config.allocation = allocation;
                        config.frequency = frequency;
                        // Cycling the blocks code with the running index covers all four block
                        // counts without multiplying the number of configurations.
                        config.blocks = static_cast<uint8_t>(index++ % 4);
                        config.bitpool = static_cast<uint8_t>(bitpool);
                        SCOPED_TRACE(describe(config));
                        total.merge(compareWithLibsbc(config, 12));
                    }
                }
            }
        }
    }
    std::printf("SBC (%d configurations) vs libsbc: worst %.0f, RMS %.3f over %zu samples\n", index,
        total.maxAbs, total.rms(), total.count);
}

// ---------------------------------------------------------------------------

std::vector<uint8_t> msbcFrame(Signal signal = Signal::Tone, std::size_t index = 3)
{
    // All frames up to `index` go through one encoder and only the last is kept, so the returned
    // frame carries encoder history, as it would in a live stream. An mSBC frame holds 120 samples
    // (15 blocks x 8 subbands).
    SbcConfig config;
    config.msbc = true;
    LibSbc encoder(config);
    const auto pcm = makeSignal(signal, 1, index + 1, encoder.samplesPerFrame(), 16000);
    std::vector<uint8_t> frame;
    for (std::size_t f = 0; f <= index; ++f)
        frame = encoder.encode(std::span(pcm).subspan(f * 120, 120));
    return frame;
}

// An SBC header for 0x9C (or 0xAD) and CRC byte, followed by a byte pattern up to `total` bytes.
std::vector<uint8_t> sbcFrame(
    uint8_t sync, int freq, int blocksCode, int mode, int alloc, int sb8, int bitpool, std::size_t total)
{
    // Header byte 1 packs, from the top bit down: frequency in 2 bits, blocks code in 2, mode in
    // 2, allocation in 1 and the 8-subband flag in 1. Byte 3 is the CRC, left as 0. The filler
    // from byte 4 on is a fixed pattern, so each case is repeatable.
    std::vector<uint8_t> frame { sync,
        static_cast<uint8_t>(freq << 6 | blocksCode << 4 | mode << 2 | alloc << 1 | sb8),
        static_cast<uint8_t>(bitpool), 0 };
    for (std::size_t i = 4; i < total; ++i)
        frame.push_back(static_cast<uint8_t>(i * 37 + 11));
    return frame;
}

// Exactly `count` bytes on the heap, so that the sanitizer sees any read past them.
int decodeExact(Decoder &d, const std::vector<uint8_t> &bytes, int count)
{
    // A negative count allocates an empty buffer, so the decoder receives a valid pointer together
    // with a negative length.
    const auto size = static_cast<std::size_t>(std::max(count, 0));
    auto copy = std::make_unique<uint8_t[]>(size);
    std::copy_n(bytes.begin(), size, copy.get());
    return sbc_decoder_frame_decode(d.ctx.get(), copy.get(), count);
}

TEST(SbcDecoder, StandardMsbcFrameGives120MonoSamples)
{
    const auto frame = msbcFrame();
    // 57 bytes = 4 header + 8 subbands x 4 bits of scale factor / 8 = 4, plus ceil(15 blocks x 26
    // bitpool / 8) = 49.
    ASSERT_EQ(frame.size(), 57u);
    ASSERT_EQ(frame[0], 0xAD);
    EXPECT_EQ(frame[1], 0);
    EXPECT_EQ(frame[2], 0);
    Decoder d;
    EXPECT_EQ(decodeExact(d, frame, 57), 57);
    EXPECT_EQ(d.ctx->num_channels, 1);
    EXPECT_EQ(d.ctx->pcm_length, 120);
    EXPECT_EQ(d.ctx->sample_rate, 16000);
    EXPECT_EQ(d.ctx->frame.blocks, 15);
    EXPECT_EQ(d.ctx->frame.subbands, 8);
    EXPECT_EQ(d.ctx->frame.bitpool, 26);
    EXPECT_EQ(d.ctx->frame.allocation_method, 0);
    EXPECT_EQ(sbc_common_frame_length(d.ctx.get()), 57);
    EXPECT_EQ(d.pcm().size() * sizeof(int16_t), 240u);
}

TEST(SbcDecoder, ErrorsLeaveHistoryUnchanged)
{
    const auto msbc = msbcFrame();
    auto badSync = msbc;
    badSync[0] = 0x9D;
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int count;
        int expected;
    };
    // Each bad input comes after one good frame. The decoder must return the expected error and
    // leave history unchanged, and a following good frame must decode exactly as if it were the
    // second frame ever.
    const Case cases[] = {
        { "mSBC one byte short", msbc, 56, kSbcErrorTooShort },
        { "first byte 0x9D", badSync, 57, kSbcErrorNoSync },
        { "empty", msbc, 0, kSbcErrorTooShort },
        { "negative count", msbc, -5, kSbcErrorTooShort },
        { "sync only", msbc, 1, kSbcErrorTooShort },
        { "header cut at 3 bytes", msbc, 3, kSbcErrorTooShort },
        { "no sync, 1 byte", badSync, 1, kSbcErrorNoSync },
        // bitpool above the limit: 16 x subbands (mono, dual), 32 x subbands (stereo, joint)
        { "mono 8 sb bitpool 129", sbcFrame(0x9C, 0, 3, 0, 0, 1, 129, 270), 270, kSbcErrorBitpool },
        { "dual 4 sb bitpool 65", sbcFrame(0x9C, 1, 3, 1, 1, 0, 65, 270), 270, kSbcErrorBitpool },
        { "stereo 4 sb bitpool 129", sbcFrame(0x9C, 2, 3, 2, 0, 0, 129, 270), 270, kSbcErrorBitpool },
        { "joint 4 sb bitpool 129", sbcFrame(0x9C, 3, 3, 3, 0, 0, 129, 270), 270, kSbcErrorBitpool },
        // the length is checked before the bitpool
        { "bitpool 129 and too short", sbcFrame(0x9C, 0, 3, 0, 0, 1, 129, 100), 100, kSbcErrorTooShort },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Decoder d;
        ASSERT_EQ(d.decode(msbc), 57); // some history to keep
        const auto history = d.history();
        EXPECT_EQ(decodeExact(d, c.bytes, c.count), c.expected);
        EXPECT_EQ(d.history(), history);
        EXPECT_EQ(d.decode(msbc), 57);
        Decoder twice; // the stream goes on as if the bad frame never came
        twice.decode(msbc);
        twice.decode(msbc);
        EXPECT_EQ(d.pcm(), twice.pcm());
    }
}

TEST(SbcDecoder, NoSyncChangesNothing)
{
    Decoder d;
    ASSERT_EQ(d.decode(msbcFrame()), 57);
    // The whole context is copied and later compared byte for byte. A missing sync must change no
    // field at all, not just the history.
    auto before = std::make_unique<SbcDecoderContext>(*d.ctx);
    std::vector<uint8_t> bytes(57, 0);
    bytes[0] = 0x9D;
    EXPECT_EQ(d.decode(bytes), kSbcErrorNoSync);
    EXPECT_EQ(std::memcmp(before.get(), d.ctx.get(), sizeof(SbcDecoderContext)), 0);
}

TEST(SbcDecoder, BitpoolLimitsDecode)
{
    struct Case {
        int mode, sb8, bitpool;
    };
    // The bitpool values at each limit must decode: 128 for mono with 8 subbands, 64 for dual with
    // 4, and 128 for stereo and joint with 4. So must 255 for joint with 8, whose limit of 256
    // exceeds the byte, and 0 and 1.
    const Case cases[] = {
        { 0, 1, 128 },
        { 1, 0, 64 },
        { 2, 0, 128 },
        { 3, 0, 128 },
        { 3, 1, 255 },
        { 0, 1, 0 },
        { 0, 1, 1 },
        { 3, 1, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " bitpool " + std::to_string(c.bitpool));
        Decoder d;
        // These fields are set only so that sbc_common_frame_length can size the frame before
        // decoding. The decode then reads the same values from the header.
        d.ctx->num_channels = static_cast<int8_t>(c.mode == 0 ? 1 : 2);
        d.ctx->frame.subbands = static_cast<int8_t>(c.sb8 ? 8 : 4);
        d.ctx->frame.blocks = 16;
        d.ctx->frame.channel_mode = static_cast<int8_t>(c.mode);
        d.ctx->frame.bitpool = static_cast<uint8_t>(c.bitpool);
        const int length = sbc_common_frame_length(d.ctx.get());
        const auto frame
            = sbcFrame(0x9C, 0, 3, c.mode, 0, c.sb8, c.bitpool, static_cast<std::size_t>(length));
        const int used = decodeExact(d, frame, length);
        EXPECT_GT(used, 0);
        EXPECT_LE(used, length);
    }
}

// The largest reconstruction the format allows: a 16-bit allocation at scale
// factor 15 with every sample bit set, so (2b + 1) * 2^15 lies just below 2^32.
TEST(SbcDecoder, LargestSubbandValueIsReconstructedExactly)
{
    struct Case {
        const char *name;
        int alloc, sb8, bitpool, topSubband;
    };
    const Case cases[] = {
        { "SNR, 4 subbands", 1, 0, 64, 0 },
        { "loudness, 8 subbands", 0, 1, 128, 5 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int subbands = c.sb8 ? 8 : 4;
        // Mono, 16 blocks; scale factor 15 for one subband and 0 for the rest.
        auto frame = sbcFrame(0x9C, 0, 3, 0, c.alloc, c.sb8, c.bitpool, 4);
        for (int sb = 0; sb < subbands; sb += 2)
            frame.push_back(
                static_cast<uint8_t>((sb == c.topSubband ? 0xF0 : 0) | (sb + 1 == c.topSubband ? 0x0F : 0)));
        frame.resize(frame.size() + static_cast<std::size_t>(16 * c.bitpool / 8), 0xFF);
        const int length = static_cast<int>(frame.size());

        Decoder d;
        ASSERT_EQ(decodeExact(d, frame, length), length);
        ASSERT_EQ(d.ctx->frame.bits[0][c.topSubband], 16);
        ASSERT_EQ(d.ctx->frame.scale_factor[0][c.topSubband], 15);

        // What the reconstruction gives, in 64 bits: ((2b + 1) * 2^sf) / (2^bits - 1) - 2^sf.
        Decoder reference;
        reference.ctx->frame = d.ctx->frame;
        reference.ctx->num_channels = d.ctx->num_channels;
        reference.ctx->pcm_length = d.ctx->pcm_length;
        for (int sb = 0; sb < subbands; ++sb) {
            const int bits = d.ctx->frame.bits[0][sb];
            const int64_t sf = d.ctx->frame.scale_factor[0][sb];
            int64_t value = 0;
            if (bits > 0) {
                const int64_t levels = (int64_t { 1 } << bits) - 1;
                const int64_t b = levels; // every bit set
                // For bits 16 and sf 15: levels is 65535 and b is 65535. (2 x 65535 + 1) x 32768 =
                // 4294934528, divided by 65535 gives 65536, and subtracting 32768 leaves 32768.
                value = ((2 * b + 1) << sf) / levels - (int64_t { 1 } << sf);
            }
            if (sb == c.topSubband) {
                EXPECT_EQ(value, 32768);
            }
            for (int blk = 0; blk < 16; ++blk)
                reference.ctx->pcm_sample[0][blk * subbands + sb] = static_cast<int32_t>(value);
        }
        // The reference runs the same synthesis on sub-band values built exactly in 64 bits. Equal
        // PCM shows that the decoder's own dequantisation did not overflow on the largest value.
        sbc_decoder_synthesis(reference.ctx.get());
        EXPECT_EQ(d.pcm(), reference.pcm());
    }
}

TEST(SbcDecoder, ZeroBitpoolDecodesToSilence)
{
    // 8 bytes = 4 header + 8 subbands x 4 bits / 8, with no sample data at bitpool 0. This mono
    // 16-block frame gives 16 x 8 = 128 samples.
    const auto frame = sbcFrame(0x9C, 0, 3, 0, 0, 1, 0, 8);
    Decoder d;
    EXPECT_EQ(decodeExact(d, frame, 8), 8);
    const auto pcm = d.pcm();
    EXPECT_EQ(pcm.size(), 128u);
    EXPECT_TRUE(std::all_of(pcm.begin(), pcm.end(), [](int16_t s) { return s == 0; }));
}

TEST(SbcDecoder, MsbcWithNonZeroHeaderKeeps15Blocks)
{
    // 32 kHz, stereo, SNR, 4 subbands, bitpool 20
    const uint8_t b1 = 1 << 6 | 3 << 4 | 2 << 2 | 1 << 1 | 0;
    Decoder d;
    d.ctx->num_channels = 2;
    // The header values are set by hand only so that the expected length can be computed. For
    // stereo with 4 subbands that is 4 + 4 x 4 x 2 / 8 = 4 + ceil(15 x 20 / 8) = 38, making 46
    // bytes. Re-initialising afterwards clears them, so the decode reads everything from the
    // frame.
    d.ctx->frame = SbcCommonContext { 15, 4, 0, 20, 2, 1, 1, 0, {}, {}, {} };
    const int length = sbc_common_frame_length(d.ctx.get());
    EXPECT_EQ(length, 4 + 4 + (15 * 20 + 7) / 8);
    auto frame = sbcFrame(0xAD, 1, 3, 2, 1, 0, 20, static_cast<std::size_t>(length));
    ASSERT_EQ(frame[1], b1);
    sbc_decoder_init(d.ctx.get());
    EXPECT_EQ(decodeExact(d, frame, length - 1), kSbcErrorTooShort);
    EXPECT_EQ(decodeExact(d, frame, length), length);
    EXPECT_EQ(d.ctx->frame.blocks, 15);
    EXPECT_EQ(d.ctx->frame.subbands, 4);
    EXPECT_EQ(d.ctx->frame.channel_mode, 2);
    EXPECT_EQ(d.ctx->frame.allocation_method, 1);
    EXPECT_EQ(d.ctx->frame.bitpool, 20);
    EXPECT_EQ(d.ctx->sample_rate, 32000);
    EXPECT_EQ(d.ctx->num_channels, 2);
    EXPECT_EQ(d.ctx->pcm_length, 60);

    // Only one of the two header bytes non-zero is not the standard header either.
    frame = sbcFrame(0xAD, 0, 0, 0, 0, 1, 0, 64);
    EXPECT_EQ(decodeExact(d, frame, 64), 8);
    EXPECT_EQ(d.ctx->frame.blocks, 15);
    EXPECT_EQ(d.ctx->frame.bitpool, 0);
}

TEST(SbcDecoder, CorruptedCrcDecodesNormally)
{
    const auto frame = msbcFrame();
    auto corrupted = frame;
    // Byte 3 is the CRC. Flipping every bit of it changes neither the result nor the PCM.
    corrupted[3] ^= 0xFF;
    Decoder a;
    Decoder b;
    EXPECT_EQ(a.decode(frame), 57);
    EXPECT_EQ(b.decode(corrupted), 57);
    EXPECT_EQ(a.pcm(), b.pcm());
}

TEST(SbcDecoder, HistoryCarriesOverUntilReinit)
{
    const auto frame = msbcFrame(Signal::Noise);
    Decoder d;
    ASSERT_EQ(d.decode(frame), 57);
    const auto first = d.pcm();
    ASSERT_EQ(d.decode(frame), 57);
    // The same frame gives different output the second time because the synthesis history has
    // changed. Re-initialising clears that history, so the output repeats the first result.
    EXPECT_NE(d.pcm(), first);
    EXPECT_EQ(sbc_decoder_init(d.ctx.get()), 0);
    ASSERT_EQ(d.decode(frame), 57);
    EXPECT_EQ(d.pcm(), first);
}

TEST(SbcDecoder, InitPlacesMatrixRowsInTheRing)
{
    Decoder d;
    // Filling the context with 0x7F first shows that init sets every checked field itself rather
    // than relying on zeroed memory.
    std::memset(d.ctx.get(), 0x7F, sizeof(SbcDecoderContext));
    EXPECT_EQ(sbc_decoder_init(d.ctx.get()), 0);
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(d.ctx->offset[ch][i], 10 * (i + 1));
        EXPECT_TRUE(std::all_of(
            std::begin(d.ctx->vfifo[ch]), std::end(d.ctx->vfifo[ch]), [](int32_t v) { return v == 0; }));
    }
    EXPECT_EQ(d.ctx->num_channels, 0);
}

TEST(SbcDecoder, StereoIsInterleavedLeftFirst)
{
    SbcConfig config;
    config.mode = SBC_MODE_STEREO;
    config.frequency = SBC_FREQ_48000;
    config.bitpool = 53;
    LibSbc encoder(config);
    // Each channel has one frame of 8 subbands x 16 blocks = 128 samples, so 256 interleaved
    // values. After six frames, only the last frame's PCM remains in the context.
    const std::size_t perFrame = encoder.samplesPerFrame(); // 2 x 128
    std::vector<int16_t> pcm(perFrame * 6, 0);
    for (std::size_t n = 0; n < pcm.size() / 2; ++n) // left: a loud tone, right: silence
        pcm[2 * n] = static_cast<int16_t>(
            20000 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(n) / 48000));
    Decoder d;
    for (std::size_t f = 0; f < 6; ++f)
        ASSERT_GT(d.decode(encoder.encode(std::span(pcm).subspan(f * perFrame, perFrame))), 0);
    const auto out = d.pcm();
    ASSERT_EQ(out.size(), 256u);
    int maxLeft = 0;
    int maxRight = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        maxLeft = std::max(maxLeft, std::abs(static_cast<int>(out[i])));
        maxRight = std::max(maxRight, std::abs(static_cast<int>(out[i + 1])));
    }
    EXPECT_GT(maxLeft, 9000); // half of 20000, less the coding loss
    EXPECT_LT(maxRight, 50);
}

TEST(SbcDecoder, SampleRatesAndFrameLengths)
{
    EXPECT_EQ(sbc_common_sample_rate_get(0), 16000);
    EXPECT_EQ(sbc_common_sample_rate_get(1), 32000);
    EXPECT_EQ(sbc_common_sample_rate_get(2), 44100);
    EXPECT_EQ(sbc_common_sample_rate_get(3), 48000);

    struct Case {
        int mode, subbands, blocks, bitpool, length;
    };
    // The length is 4 header bytes, plus 4 scale-factor bits per subband per channel, plus the
    // sample bits rounded up to whole bytes. Dual counts the bitpool once per channel, and joint
    // adds one flag bit per subband.
    const Case cases[] = {
        { 0, 8, 15, 26, 57 }, // mSBC
        { 0, 8, 16, 31, 4 + 4 + 62 }, // mono
        { 1, 4, 8, 20, 4 + 4 + 40 }, // dual: both channels' pools
        { 2, 8, 16, 53, 4 + 8 + 106 }, // stereo
        { 3, 8, 16, 53, 4 + 8 + 107 }, // joint: + 8 flag bits
        { 3, 4, 4, 3, 4 + 4 + 2 }, // joint: (4 + 12) / 8
    };
    for (const auto &c : cases) {
        SbcDecoderContext ctx {};
        ctx.frame.channel_mode = static_cast<int8_t>(c.mode);
        ctx.frame.subbands = static_cast<int8_t>(c.subbands);
        ctx.frame.blocks = static_cast<int8_t>(c.blocks);
        ctx.frame.bitpool = static_cast<uint8_t>(c.bitpool);
        ctx.num_channels = static_cast<int8_t>(c.mode == 0 ? 1 : 2);
        EXPECT_EQ(sbc_common_frame_length(&ctx), c.length) << "mode " << c.mode;
    }
}

// The compile-time tables against the C library's trigonometry and rounding.
TEST(SbcTables, MatchTheirDefinitions)
{
    // Each matrix entry is cos((k + 0.5)(i + m/2)π/m) in 16.16 fixed point, rounded to nearest,
    // over 2m rows and m columns.
    auto checkMatrix = [](const auto &n, int m) {
        for (int i = 0; i < 2 * m; ++i)
            for (int k = 0; k < m; ++k)
                EXPECT_EQ(n[i][k],
                    std::lround(std::cos((k + 0.5) * (i + m / 2.0) * std::numbers::pi / m) * 65536.0))
                    << i << "," << k;
    };
    checkMatrix(pellaro::sbc::kMatrix4.n, 4);
    checkMatrix(pellaro::sbc::kMatrix8.n, 8);

    // Each window row holds 5 taps, taken from the prototype at stride 2m. w0 starts at j and w1
    // at j + m, both scaled by -m x 32768 and rounded down.
    auto checkWindow = [](const auto &w, const double *proto, int m) {
        for (int j = 0; j < m; ++j) {
            for (int t = 0; t < 5; ++t) {
                EXPECT_EQ(w.w0[5 * j + t], std::floor(proto[j + 2 * m * t] * -m * 32768.0));
                EXPECT_EQ(w.w1[5 * j + t], std::floor(proto[j + m + 2 * m * t] * -m * 32768.0));
            }
        }
    };
    checkWindow(pellaro::sbc::kWindow4, pellaro::sbc::kProto4, 4);
    checkWindow(pellaro::sbc::kWindow8, pellaro::sbc::kProto8, 8);
}

// Arbitrary bytes, exactly as many as the count says: any read past them or
// any undefined arithmetic stops the run under the sanitizers.
TEST(SbcRobustness, ArbitraryBytesNeverReadPastTheCount)
{
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto valid = msbcFrame(Signal::NearFullScale);
    Decoder d;
    int decoded = 0;
    for (int iteration = 0; iteration < 250000; ++iteration) {
        // Counts from 0 to 520 cover the empty, short and overlong cases.
        const int count = std::uniform_int_distribution<int>(0, 520)(rng);
        std::vector<uint8_t> bytes(static_cast<std::size_t>(count));
        for (auto &b : bytes)
            b = static_cast<uint8_t>(byte(rng));
        if (count > 0) {
            // Every fourth input starts with the SBC sync, the next with the mSBC sync, and the
            // next is a valid mSBC frame with three single bits flipped. The rest are fully
            // random. This makes sure the decode paths are reached and not only the sync check.
            switch (iteration % 4) {
            case 0:
                bytes[0] = 0x9C;
                break;
            case 1:
                bytes[0] = 0xAD;
                break;
            case 2: // a valid mSBC frame with a few bytes flipped
                if (count >= 57) {
                    std::copy(valid.begin(), valid.end(), bytes.begin());
                    for (int k = 0; k < 3; ++k)
                        bytes[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 56)(rng))]
                            ^= static_cast<uint8_t>(1 << (byte(rng) % 8));
                }
                break;
            default:
                break;
            }
        }
        // Half-and-half: on the running stream, and on a fresh record.
        if (iteration % 2)
            sbc_decoder_init(d.ctx.get());
        const int used = decodeExact(d, bytes, count);
        if (used > 0) {
            ++decoded;
            EXPECT_LE(used, count);
            // A successful decode never reports more than 256 samples across all channels, which
            // is the size given by 16 blocks x 8 subbands x 2 channels.
            EXPECT_LE(static_cast<int>(d.ctx->pcm_length) * d.ctx->num_channels, 256);
        } else {
            EXPECT_TRUE(used == kSbcErrorNoSync || used == kSbcErrorTooShort || used == kSbcErrorBitpool)
                << used;
        }
    }
    // More than 40000 successful decodes out of 250000 shows that the loop reached the decode
    // paths, not only the error checks.
    EXPECT_GT(decoded, 40000);
}

} // namespace
