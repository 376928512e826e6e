/*
 * Builds fixed-size command frames: a zero-filled 64-byte array holding the report ID, a length
 * byte, the command and an optional argument. The named factories pair each command byte with its
 * argument. bytes() and bleBytes() are views into the frame's own storage, so the frame must
 * outlive any span taken from it.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// One command frame to the mouse.  Over USB all 64 bytes go out as one output
// report; over Bluetooth LE only the first 8.
class CommandReport {
public:
    static constexpr std::size_t kSize = 64;
    static constexpr std::size_t kBleSize = 8;
    static constexpr std::uint8_t kReportId = 0x0A;

    static constexpr std::uint8_t kSerialNumber = 0xAC;
    static constexpr std::uint8_t kFirmwareVersion = 0xA3;
    static constexpr std::uint8_t kHeartbeat = 0x41;
    static constexpr std::uint8_t kMicVoiceMode = 0xAA;
    static constexpr std::uint8_t kDpi = 0x22;
    static constexpr std::uint8_t kMicRecordState = 0xA6;

    // For example, dpi(3) gives 0A 03 22 03 and serialNumber() gives 0A 02 AC, each followed by
    // zeros.
    CommandReport(std::uint8_t command, std::optional<std::uint8_t> argument = std::nullopt);

    static CommandReport serialNumber() { return CommandReport(kSerialNumber); }
    static CommandReport firmwareVersion() { return CommandReport(kFirmwareVersion); }
    static CommandReport heartbeat() { return CommandReport(kHeartbeat, 0x00); }
    static CommandReport micVoiceMode(std::uint8_t mode) { return CommandReport(kMicVoiceMode, mode); }
    static CommandReport dpi(std::uint8_t code) { return CommandReport(kDpi, code); }
    static CommandReport micRecordState(std::uint8_t state) { return CommandReport(kMicRecordState, state); }

    std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }
    std::span<const std::uint8_t, kBleSize> bleBytes() const
    {
        // The first eight bytes already hold the whole header, so nothing of the command is lost.
        return std::span<const std::uint8_t, kSize>(bytes_).first<kBleSize>();
    }

private:
    // Value-initialised, so every byte past the header is zero.
    std::array<std::uint8_t, kSize> bytes_ {};
};
