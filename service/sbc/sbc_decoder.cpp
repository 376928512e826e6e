/*
 * Decodes one SBC or mSBC frame into 16-bit PCM held in the caller's SbcDecoderContext.
 * sbc_decoder_frame_decode reads the header, or fixed mSBC settings, and checks the length and
 * bitpool. It then reads the join flags and scale factors through BitReader, runs
 * sbc_common_bit_allocation, dequantises into pcm_sample and undoes joint stereo. Last,
 * sbc_decoder_synthesis overwrites pcm_sample in place with PCM. The synthesis history in vfifo
 * and the ring positions in offset carry across frames, so sbc_decoder_init must run before the
 * first frame.
 */
#include "sbc_decoder.h"

#include "sbc_tables.h"

#include <cstring>

namespace {

using pellaro::sbc::kLoudnessOffset4;
using pellaro::sbc::kLoudnessOffset8;

constexpr uint8_t kSyncSbc = 0x9C;
constexpr uint8_t kSyncMsbc = 0xAD;
// The windowing reads up to 9 slots past a row's ring position, so a row that wraps copies the
// ring's first 9 slots to just past its end.
constexpr int kSpill = 9;

constexpr int kModeMono = 0;
constexpr int kModeDual = 1;
constexpr int kModeJointStereo = 3;

// Most-significant-first bit reader that never touches a byte at or beyond `end`.
class BitReader {
public:
    BitReader(const uint8_t *begin, const uint8_t *end) : p_(begin), end_(end) {}

    // Bytes at or past end_ feed zero bits, and consumed_ still counts them. Callers here ask for
    // at most 16 bits at a time.
    uint32_t read(int n)
    {
        if (n == 0)
            return 0;
        while (avail_ < n) {
            acc_ = (acc_ << 8) | (p_ < end_ ? *p_++ : 0u);
            avail_ += 8;
        }
        avail_ -= n;
        consumed_ += n;
        return static_cast<uint32_t>(acc_ >> avail_) & ((1u << n) - 1u);
    }

    int consumed() const { return consumed_; }

private:
    const uint8_t *p_;
    const uint8_t *end_;
    uint64_t acc_ = 0;
    int avail_ = 0;
    int consumed_ = 0;
};

// The standard's bit allocation over `n` bit needs in distribution order
// (subbands of one channel, or both channels alternating per subband).
void allocateBits(const int32_t *need, int8_t *bits, int n, int bitpool)
{
    int32_t maxNeed = need[0];
    for (int i = 1; i < n; ++i)
        if (need[i] > maxNeed)
            maxNeed = need[i];

    int bitcount = 0;
    int slicecount = 0;
    int32_t bitslice = maxNeed + 1;
    // Lowers the slice one step per pass. slicecount is what one more slice would cost: 2 for a
    // need exactly one above the slice, which would reach 2 bits at once, and 1 for each need
    // further above but within 15. The loop stops once the next slice would reach or pass bitpool.
    do {
        --bitslice;
        bitcount += slicecount;
        slicecount = 0;
        for (int i = 0; i < n; ++i) {
            if (need[i] > bitslice + 1 && need[i] < bitslice + 16)
                ++slicecount;
            else if (need[i] == bitslice + 1)
                slicecount += 2;
        }
    } while (bitcount + slicecount < bitpool);

    // An exact fit takes that last slice too.
    if (bitcount + slicecount == bitpool) {
        bitcount += slicecount;
        --bitslice;
    }

    // Example: need {5,3} with bitpool 4 ends the loop at bitslice 2 with bitcount 3. This step
    // gives bits {3,0}, and the pass below then raises the first to 4.
    for (int i = 0; i < n; ++i) {
        if (need[i] < bitslice + 2) {
            bits[i] = 0;
        } else {
            const int32_t b = need[i] - bitslice;
            bits[i] = static_cast<int8_t>(b < 16 ? b : 16);
        }
    }

    // Leftover bits go out in distribution order: one bit to a subband already at 2..15, or 2 bits
    // to a subband just under the slice when at least 2 remain.
    for (int i = 0; bitcount < bitpool && i < n; ++i) {
        if (bits[i] >= 2 && bits[i] < 16) {
            ++bits[i];
            ++bitcount;
        } else if (need[i] == bitslice + 1 && bitpool > bitcount + 1) {
            bits[i] = 2;
            bitcount += 2;
        }
    }
    // Any bits still left go one each, in order, to subbands under 16.
    for (int i = 0; bitcount < bitpool && i < n; ++i) {
        if (bits[i] < 16) {
            ++bits[i];
            ++bitcount;
        }
    }
}

// One block of one channel: sub-band samples in, M PCM samples out at `out`
// (every `stride` 16-bit slots). `s` may share bytes with the output area; it
// is fully read before anything is written.
template <int M>
inline void synthesiseBlock(const int32_t *s, int32_t *v, int32_t *pos, unsigned char *out, int stride)
{
    const auto &n = pellaro::sbc::matrixFor<M>().n;
    const auto &win = pellaro::sbc::windowFor<M>();

    // All arithmetic wraps at 32 bits, so it runs on unsigned values.
    uint32_t in[M];
    uint32_t sumAll = 0;
    for (int k = 0; k < M; ++k) {
        in[k] = static_cast<uint32_t>(s[k]);
        sumAll += in[k];
    }

    uint32_t sum[2 * M];
    // Only the distinct rows are multiplied out. The rest come from the symmetries that
    // sbc_tables.h proves with static_assert.
    for (int i = 0; i < M / 2; ++i) {
        uint32_t acc = 0;
        for (int k = 0; k < M; ++k)
            acc += static_cast<uint32_t>(n[i][k]) * in[k];
        sum[i] = acc;
    }
    for (int i = M + 1; i < 3 * M / 2; ++i) {
        uint32_t acc = 0;
        for (int k = 0; k < M; ++k)
            acc += static_cast<uint32_t>(n[i][k]) * in[k];
        sum[i] = acc;
    }
    sum[M / 2] = 0;
    for (int i = M / 2 + 1; i <= M; ++i)
        sum[i] = 0u - sum[M - i];
    // Row 3M/2 is all -2^16, so its product is the sum of the inputs times -65536.
    sum[3 * M / 2] = sumAll * static_cast<uint32_t>(-65536);
    for (int i = 3 * M / 2 + 1; i < 2 * M; ++i)
        sum[i] = sum[3 * M - i];

    constexpr int32_t kRing = 20 * M;
    for (int i = 0; i < 2 * M; ++i) {
        // Each row steps one slot back per block, so its earlier values age by one. Slot pos+a
        // holds the value from a blocks ago.
        int32_t p = pos[i] - 1;
        if (p < 0) {
            p = kRing - 1;
            std::memcpy(v + kRing, v, kSpill * sizeof(int32_t));
        }
        pos[i] = p;
        // The arithmetic shift drops 15 of the matrix's 16 fraction bits.
        v[p] = static_cast<int32_t>(sum[i]) >> 15;
    }

    for (int j = 0; j < M; ++j) {
        const int32_t *even = v + pos[j];
        // Row j is read at ages 0,2,4,6,8 and row M+j at ages 1,3,5,7,9, which matches the w0/w1
        // layout.
        const int32_t *odd = v + pos[j + M] + 1;
        const int32_t *w0 = win.w0 + 5 * j;
        const int32_t *w1 = win.w1 + 5 * j;
        uint32_t acc = 0;
        for (int t = 0; t < 5; ++t) {
            acc += static_cast<uint32_t>(even[2 * t]) * static_cast<uint32_t>(w0[t]);
            acc += static_cast<uint32_t>(odd[2 * t]) * static_cast<uint32_t>(w1[t]);
        }
        // The window's 2^15 and the leftover matrix bit come off here. The narrowing to int16_t
        // keeps the low 16 bits; it does not clamp.
        const auto sample = static_cast<int16_t>(static_cast<int32_t>(acc) >> 16);
        std::memcpy(out + static_cast<std::ptrdiff_t>(j) * stride * 2, &sample, sizeof sample);
    }
}

template <int M>
void synthesise(SbcDecoderContext *ctx)
{
    const int channels = ctx->num_channels;
    const int blocks = ctx->frame.blocks;
    auto *bytes = reinterpret_cast<unsigned char *>(ctx->pcm_sample);
    for (int ch = 0; ch < channels; ++ch) {
        for (int blk = 0; blk < blocks; ++blk) {
            // Sample j lands in 16-bit slot channels*(blk*M + j) + ch, which interleaves stereo. A
            // block's output never reaches past its own input area, and channel 0 only writes even
            // slots. So inputs not yet read stay intact.
            unsigned char *out = bytes + 2 * (channels * blk * M + ch);
            synthesiseBlock<M>(&ctx->pcm_sample[ch][blk * M], ctx->vfifo[ch], ctx->offset[ch], out, channels);
        }
    }
}

} // namespace

int sbc_decoder_init(SbcDecoderContext *ctx)
{
    std::memset(ctx, 0, sizeof *ctx);
    // Rows sit 10 slots apart, each keeping its last 10 values (ages 0..9). Row i first writes
    // slot 10i+9. With 4 subbands, rows 0..7 fill the 80-slot ring; with 8 subbands, 16 rows fill
    // 160 slots.
    for (auto &channel : ctx->offset)
        for (int i = 0; i < 16; ++i)
            channel[i] = 10 * (i + 1);
    return 0;
}

uint16_t sbc_common_sample_rate_get(int sample_rate_index)
{
    static constexpr uint16_t kRates[4] = {16000, 32000, 44100, 48000};
    return (sample_rate_index >= 0 && sample_rate_index < 4) ? kRates[sample_rate_index] : 0;
}

int sbc_common_frame_length(const SbcDecoderContext *ctx)
{
    const SbcCommonContext &f = ctx->frame;
    const int channels = ctx->num_channels;
    // Example: joint stereo, 8 subbands, 16 blocks, bitpool 35 gives 4 + 8 + (8 + 560 + 7)/8 = 83
    // bytes. mSBC gives 4 + 4 + (390 + 7)/8 = 57 bytes.
    int length = 4 + (4 * f.subbands * channels) / 8;
    if (f.channel_mode == kModeMono || f.channel_mode == kModeDual) {
        length += (f.blocks * channels * f.bitpool + 7) / 8;
    } else {
        const int join = f.channel_mode == kModeJointStereo ? f.subbands : 0;
        length += (join + f.blocks * f.bitpool + 7) / 8;
    }
    return length;
}

void sbc_common_bit_allocation(SbcCommonContext *frame)
{
    const int subbands = frame->subbands;
    const int channels = frame->channel_mode == kModeMono ? 1 : 2;
    // The mask keeps any index inside the offset tables.
    const int fs = frame->sample_rate_index & 3;
    const int8_t *offsets = subbands == 4 ? kLoudnessOffset4[fs] : kLoudnessOffset8[fs];

    for (int ch = 0; ch < channels; ++ch) {
        for (int sb = 0; sb < subbands; ++sb) {
            const int32_t sf = frame->scale_factor[ch][sb];
            int32_t need;
            // SNR uses the scale factor alone. Loudness subtracts the subband offset and halves
            // positive results, and a zero scale factor gives -5.
            if (frame->allocation_method == 1) {
                need = sf;
            } else if (sf == 0) {
                need = -5;
            } else {
                const int32_t loudness = sf - offsets[sb];
                need = loudness > 0 ? loudness / 2 : loudness;
            }
            frame->mem[ch][sb] = need;
        }
    }

    if (frame->channel_mode == kModeMono || frame->channel_mode == kModeDual) {
        for (int ch = 0; ch < channels; ++ch)
            allocateBits(frame->mem[ch], frame->bits[ch], subbands, frame->bitpool);
        return;
    }

    // Stereo and joint stereo share one bitpool; the distribution passes take
    // subband by subband, left before right.
    int32_t need[16] = {};
    int8_t bits[16] = {};
    for (int sb = 0; sb < subbands; ++sb) {
        need[2 * sb] = frame->mem[0][sb];
        need[2 * sb + 1] = frame->mem[1][sb];
    }
    allocateBits(need, bits, 2 * subbands, frame->bitpool);
    for (int sb = 0; sb < subbands; ++sb) {
        frame->bits[0][sb] = bits[2 * sb];
        frame->bits[1][sb] = bits[2 * sb + 1];
    }
}

void sbc_decoder_synthesis4(SbcDecoderContext *ctx)
{
    synthesise<4>(ctx);
}

void sbc_decoder_synthesis8(SbcDecoderContext *ctx)
{
    synthesise<8>(ctx);
}

void sbc_decoder_synthesis(SbcDecoderContext *ctx)
{
    if (ctx->frame.subbands == 4)
        sbc_decoder_synthesis4(ctx);
    else if (ctx->frame.subbands == 8)
        sbc_decoder_synthesis8(ctx);
}

int sbc_decoder_frame_decode(SbcDecoderContext *ctx, const uint8_t *data, int count)
{
    if (count < 1)
        return kSbcErrorTooShort;
    const uint8_t sync = data[0];
    if (sync != kSyncSbc && sync != kSyncMsbc)
        return kSbcErrorNoSync;
    if (count < 4)
        return kSbcErrorTooShort;

    SbcCommonContext &f = ctx->frame;
    // An mSBC header whose second and third bytes are both zero takes the fixed mSBC settings.
    if (sync == kSyncMsbc && data[1] == 0 && data[2] == 0) {
        f.sample_rate_index = 0;
        f.channel_mode = kModeMono;
        f.allocation_method = 0;
        f.subbands = 8;
        f.bitpool = 26;
        f.blocks = 15;
    } else {
        const uint8_t b1 = data[1];
        f.sample_rate_index = static_cast<int8_t>(b1 >> 6);
        // SBC's two block bits map to 4, 8, 12 or 16 blocks.
        f.blocks = static_cast<int8_t>(sync == kSyncMsbc ? 15 : 4 * (((b1 >> 4) & 3) + 1));
        f.channel_mode = static_cast<int8_t>((b1 >> 2) & 3);
        f.allocation_method = static_cast<int8_t>((b1 >> 1) & 1);
        f.subbands = static_cast<int8_t>(4 * ((b1 & 1) + 1));
        f.bitpool = data[2];
    }
    const int subbands = f.subbands;
    const int blocks = f.blocks;
    const int channels = f.channel_mode == kModeMono ? 1 : 2;
    ctx->num_channels = static_cast<int8_t>(channels);
    ctx->pcm_length = static_cast<uint8_t>(blocks * subbands);
    ctx->sample_rate = sbc_common_sample_rate_get(f.sample_rate_index);

    // The length is checked from the header alone, before any body bit is read.
    if (count < sbc_common_frame_length(ctx))
        return kSbcErrorTooShort;
    const bool sharedPool = f.channel_mode >= 2;
    // The ceiling is 16 per subband for each coded channel, or 32 per subband when both channels
    // share one pool.
    if (f.bitpool > (sharedPool ? 32 : 16) * subbands)
        return kSbcErrorBitpool;

    BitReader reader(data + 4, data + count);
    f.join = 0;
    if (f.channel_mode == kModeJointStereo) {
        // Flags arrive first bit for subband 0. The last subband's flag is read but never set in
        // join.
        uint32_t flags = reader.read(subbands);
        for (int sb = 0; sb < subbands - 1; ++sb)
            if (flags & (1u << (subbands - 1 - sb)))
                f.join = static_cast<uint8_t>(f.join | (1u << sb));
    }
    for (int ch = 0; ch < channels; ++ch)
        for (int sb = 0; sb < subbands; ++sb)
            f.scale_factor[ch][sb] = static_cast<int8_t>(reader.read(4));

    sbc_common_bit_allocation(&f);
    // From here mem holds the levels 2^bits - 1. Zero bits give zero levels, and the loop below
    // then writes a zero sample.
    for (int ch = 0; ch < channels; ++ch)
        for (int sb = 0; sb < subbands; ++sb)
            f.mem[ch][sb] = static_cast<int32_t>((1u << f.bits[ch][sb]) - 1u);

    // Half the standard's reconstruction. (2b + 1) * 2^sf stays below 2^32, so
    // unsigned 32-bit division gives the exact quotient the format intends.
    for (int blk = 0; blk < blocks; ++blk) {
        for (int ch = 0; ch < channels; ++ch) {
            int32_t *out = &ctx->pcm_sample[ch][blk * subbands];
            for (int sb = 0; sb < subbands; ++sb) {
                const int32_t levels = f.mem[ch][sb];
                if (levels > 0) {
                    const uint32_t b = reader.read(f.bits[ch][sb]);
                    const int sf = f.scale_factor[ch][sb];
                    // Example: 2 bits (levels 3), b = 3, sf = 1 gives (7 << 1) / 3 = 4, minus 2,
                    // which is 2.
                    const uint32_t q = ((2u * b + 1u) << sf) / static_cast<uint32_t>(levels);
                    out[sb] = static_cast<int32_t>(q) - (int32_t{1} << sf);
                } else {
                    out[sb] = 0;
                }
            }
        }
    }

    if (f.channel_mode == kModeJointStereo) {
        for (int blk = 0; blk < blocks; ++blk) {
            for (int sb = 0; sb < subbands; ++sb) {
                if (f.join & (1u << sb)) {
                    int32_t &left = ctx->pcm_sample[0][blk * subbands + sb];
                    int32_t &right = ctx->pcm_sample[1][blk * subbands + sb];
                    const int32_t l = left;
                    const int32_t r = right;
                    // Joined subbands hold sum and difference, so the new values are left = l + r
                    // and right = l - r.
                    left = l + r;
                    right = l - r;
                }
            }
        }
    }

    sbc_decoder_synthesis(ctx);
    // The 32 header bits plus the bits read, rounded up to whole bytes.
    return (32 + reader.consumed() + 7) / 8;
}
