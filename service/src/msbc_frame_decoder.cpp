/*
 * Wraps an SBC decoder behind an opaque context: decode takes one mSBC frame, and pcm exposes the
 * samples that the last decode wrote. Without the SBC library, every decode returns -126 and pcm
 * is empty.
 */
#include "msbc_frame_decoder.h"

#if PELLARO_HAVE_SBC
#include "sbc_decoder.h"
#endif

#include <algorithm>

namespace pellaro {

#if PELLARO_HAVE_SBC

struct MsbcFrameDecoder::Context {
    SbcDecoderContext sbc;
};

MsbcFrameDecoder::MsbcFrameDecoder() : context_(std::make_unique<Context>())
{
    sbc_decoder_init(&context_->sbc);
}

int MsbcFrameDecoder::decode(std::span<const uint8_t> frame)
{
    return sbc_decoder_frame_decode(&context_->sbc, frame.data(), static_cast<int>(frame.size()));
}

std::span<const uint8_t> MsbcFrameDecoder::pcm() const
{
    // The decoder writes its 16-bit output packed over its own sample memory.
    const auto *bytes = reinterpret_cast<const uint8_t *>(context_->sbc.pcm_sample);
    // pcm_length counts 16-bit samples, so the byte count is twice that, capped at kMaxPcmBytes;
    // for example, 120 samples give 240 bytes.
    const std::size_t count = std::min<std::size_t>(2u * context_->sbc.pcm_length, kMaxPcmBytes);
    return {bytes, count};
}

#else

// Built without the decoder: no frame decodes.
struct MsbcFrameDecoder::Context {};

MsbcFrameDecoder::MsbcFrameDecoder() : context_(std::make_unique<Context>()) {}

int MsbcFrameDecoder::decode(std::span<const uint8_t>)
{
    return -126;
}

std::span<const uint8_t> MsbcFrameDecoder::pcm() const
{
    return {};
}

#endif

MsbcFrameDecoder::~MsbcFrameDecoder() = default;

} // namespace pellaro
