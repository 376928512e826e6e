// Coverage-guided fuzzing of the frame decoder (clang's libFuzzer). The first
// input byte picks whether the record starts fresh or keeps the history of the
// previous input; the rest is the frame, exactly as many bytes as the count.

#include "sbc_decoder.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto ctx = [] {
        auto c = std::make_unique<SbcDecoderContext>();
        sbc_decoder_init(c.get());
        return c;
    }();
    if (size == 0)
        return 0;
    if (data[0] & 1)
        sbc_decoder_init(ctx.get());
    const int count = static_cast<int>(size - 1);
    auto frame = std::make_unique<uint8_t[]>(size - 1);
    std::memcpy(frame.get(), data + 1, size - 1);
    const int used = sbc_decoder_frame_decode(ctx.get(), frame.get(), count);
    if (used > count
        || (used <= 0 && used != kSbcErrorNoSync && used != kSbcErrorTooShort && used != kSbcErrorBitpool))
        std::abort();
    if (used > 0 && ctx->pcm_length * ctx->num_channels > 256)
        std::abort();
    return 0;
}
