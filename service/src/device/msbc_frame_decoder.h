#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace pellaro {

// The microphone's frame decoder: one decoding stream whose synthesis history
// carries from frame to frame.  Used by one thread only.
class MsbcFrameDecoder {
public:
    static constexpr std::size_t kMaxPcmBytes = 240;

    MsbcFrameDecoder();
    ~MsbcFrameDecoder();
    MsbcFrameDecoder(const MsbcFrameDecoder &) = delete;
    MsbcFrameDecoder &operator=(const MsbcFrameDecoder &) = delete;

    // Bytes the frame used, or a negative error.
    int decode(std::span<const uint8_t> frame);

    // The samples of the last successful decode as little-endian bytes, never
    // more than 240 (one mSBC frame).
    std::span<const uint8_t> pcm() const;

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

} // namespace pellaro
