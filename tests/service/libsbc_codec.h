/*
 * Wraps one libsbc codec state so tests can encode and decode independently of the code under
 * test. The state is set up either as mSBC or as plain SBC from an SbcConfig, and little-endian
 * samples are set in both cases. samplesPerFrame and frameLength report the frame sizes that
 * encode and decode work in. The object owns the sbc_t and releases it in its destructor, so
 * copying is deleted.
 */
#pragma once

// libsbc (BlueZ) as an independent encoder and decoder for the tests.

#include <sbc/sbc.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace pellaro::test {

struct SbcConfig {
    bool msbc = false;
    uint8_t frequency = SBC_FREQ_16000; // SBC_FREQ_*
    uint8_t blocks = SBC_BLK_16;        // SBC_BLK_*
    uint8_t subbands = SBC_SB_8;        // SBC_SB_*
    uint8_t mode = SBC_MODE_MONO;       // SBC_MODE_*
    uint8_t allocation = SBC_AM_LOUDNESS;
    uint8_t bitpool = 32;

    // mSBC is always one channel. Plain SBC has one only for SBC_MODE_MONO, so dual, stereo and
    // joint stereo give 2.
    int channels() const { return (!msbc && mode != SBC_MODE_MONO) ? 2 : 1; }
};

class LibSbc {
public:
    explicit LibSbc(const SbcConfig &config)
    {
        // Only the plain SBC path copies the SbcConfig fields. The mSBC initialiser sets its own
        // parameters, so the config's frequency, blocks, bitpool and other fields are ignored for
        // mSBC.
        const int rc = config.msbc ? sbc_init_msbc(&sbc_, 0) : sbc_init(&sbc_, 0);
        // A nonzero return means the codec state was not set up, so the constructor throws rather
        // than leave an unusable object.
        if (rc != 0)
            throw std::runtime_error("sbc_init failed");
        if (!config.msbc) {
            sbc_.frequency = config.frequency;
            sbc_.blocks = config.blocks;
            sbc_.subbands = config.subbands;
            sbc_.mode = config.mode;
            sbc_.allocation = config.allocation;
            sbc_.bitpool = config.bitpool;
        }
        // This is set after either initialiser and applies to both modes.
        sbc_.endian = SBC_LE;
    }
    ~LibSbc() { sbc_finish(&sbc_); }
    LibSbc(const LibSbc &) = delete;
    LibSbc &operator=(const LibSbc &) = delete;

    // Interleaved 16-bit samples of one frame.
    std::size_t samplesPerFrame() { return sbc_get_codesize(&sbc_) / sizeof(int16_t); }
    std::size_t frameLength() { return sbc_get_frame_length(&sbc_); }

    std::vector<uint8_t> encode(std::span<const int16_t> pcm)
    {
        // The buffer is one frame length plus 16 spare bytes. It is cut down to the bytes actually
        // written before it is returned.
        std::vector<uint8_t> out(frameLength() + 16);
        ssize_t written = 0;
        const ssize_t used = sbc_encode(&sbc_, pcm.data(), pcm.size_bytes(), out.data(), out.size(), &written);
        // Both a non-positive count of consumed samples and a non-positive count of written bytes
        // are treated as a failure.
        if (used <= 0 || written <= 0)
            throw std::runtime_error("sbc_encode failed");
        out.resize(static_cast<std::size_t>(written));
        return out;
    }

    // Returns the bytes consumed; the decoded samples land in `pcm`.
    ssize_t decode(std::span<const uint8_t> frame, std::vector<int16_t> &pcm)
    {
        // 16 × 8 × 2 = 256 samples covers the largest SBC frame: 16 blocks, 8 subbands and 2
        // channels.
        pcm.assign(16 * 8 * 2, 0);
        std::size_t written = 0;
        const ssize_t used
            = sbc_decode(&sbc_, frame.data(), frame.size(), pcm.data(), pcm.size() * sizeof(int16_t), &written);
        // The written count is in bytes, so it is divided by the sample size to trim the vector to
        // the samples actually decoded.
        pcm.resize(written / sizeof(int16_t));
        return used;
    }

private:
    // The state is zero-initialised before sbc_init or sbc_init_msbc fills it.
    sbc_t sbc_{};
};

} // namespace pellaro::test
