/*
 * Wraps one SBC decoder context behind a pointer: it is initialised once at construction, decodes
 * each frame in place and exposes the last output as bytes.
 */
#include "device/msbc_frame_decoder.h"

#include "sbc_decoder.h"

#include <algorithm>

namespace pellaro {

struct MsbcFrameDecoder::Context {
    SbcDecoderContext sbc;
};

MsbcFrameDecoder::MsbcFrameDecoder()
    : context_(std::make_unique<Context>())
{
    sbc_decoder_init(&context_->sbc);
}

MsbcFrameDecoder::~MsbcFrameDecoder() = default;

int MsbcFrameDecoder::decode(std::span<const uint8_t> frame)
{
    return sbc_decoder_frame_decode(&context_->sbc, frame.data(), static_cast<int>(frame.size()));
}

std::span<const uint8_t> MsbcFrameDecoder::pcm() const
{
    // The decoder writes its 16-bit output packed over its own sample memory.
    const auto *bytes = reinterpret_cast<const uint8_t *>(context_->sbc.pcm_sample);
    // pcm_length counts 16-bit samples, so 120 samples give 240 bytes; anything longer is capped
    // at kMaxPcmBytes.
    const std::size_t count = std::min<std::size_t>(2u * context_->sbc.pcm_length, kMaxPcmBytes);
    return { bytes, count };
}

} // namespace pellaro
