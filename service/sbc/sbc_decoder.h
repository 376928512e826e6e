#pragma once

// Integer-only decoder for SBC (sync 0x9C) and mSBC (sync 0xAD) frames.
// The caller owns both records; a decoder record serves one stream on one
// thread, and its synthesis history carries from one frame to the next.

#include <cstdint>

// Parameters and per-frame tables of the frame being decoded.
struct SbcCommonContext {
    int8_t blocks;            // 4, 8, 12 or 16 (SBC); 15 (mSBC)
    int8_t subbands;          // 4 or 8
    uint8_t join;             // bit i set: subband i is coded as sum and difference
    uint8_t bitpool;
    int8_t channel_mode;      // 0 mono, 1 dual channel, 2 stereo, 3 joint stereo
    int8_t sample_rate_index; // 0..3: 16, 32, 44.1, 48 kHz
    int8_t allocation_method; // 0 loudness, 1 SNR
    int8_t reserved8;
    int8_t bits[2][8];
    int8_t scale_factor[2][8];
    // Bit need during bit allocation, afterwards the quantiser levels 2^bits - 1.
    int32_t mem[2][8];
};

struct SbcDecoderContext {
    SbcCommonContext frame;
    int8_t num_channels;  // 1 for mono, 2 otherwise
    uint8_t pcm_length;   // samples per channel: blocks x subbands
    uint16_t sample_rate; // Hz
    // Sub-band samples [channel][block * subbands + subband]; after a decode the
    // same bytes hold the 16-bit PCM output, packed (interleaved when stereo).
    int32_t pcm_sample[2][128];
    // Per channel: a ring of 20 x subbands history values, then 9 spill values.
    int32_t vfifo[2][170];
    // Per channel: ring position of each matrix row.
    int32_t offset[2][16];
};

// Error returns of sbc_decoder_frame_decode.
constexpr int kSbcErrorNoSync = -126;
constexpr int kSbcErrorTooShort = -123;
constexpr int kSbcErrorBitpool = -125;

// Clears the record and places the matrix rows in the history ring; returns 0.
int sbc_decoder_init(SbcDecoderContext *ctx);

// Decodes one frame from `count` bytes at `data`. Returns the bytes the frame
// occupied, or kSbcErrorNoSync, kSbcErrorTooShort, kSbcErrorBitpool; on error the
// synthesis history is left as it was.
int sbc_decoder_frame_decode(SbcDecoderContext *ctx, const uint8_t *data, int count);

// Fills frame->bits (and frame->mem with the bit need) from the scale factors.
void sbc_common_bit_allocation(SbcCommonContext *frame);

// Sampling frequency in Hz of a header's frequency index (0 outside 0..3).
uint16_t sbc_common_sample_rate_get(int sample_rate_index);

// Length in bytes of the frame described by ctx->frame and ctx->num_channels.
int sbc_common_frame_length(const SbcDecoderContext *ctx);

// Turns the sub-band samples of all channels and blocks into PCM, in place.
void sbc_decoder_synthesis(SbcDecoderContext *ctx);
void sbc_decoder_synthesis4(SbcDecoderContext *ctx);
void sbc_decoder_synthesis8(SbcDecoderContext *ctx);
