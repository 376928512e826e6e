#pragma once

#include "scripted_hid_backend.h"

// A device of ScriptedHidBackend: reads come from the script (a read with
// nothing scripted waits out its time limit), writes are logged.
class ScriptedHidDevice final : public HidDevice {
public:
    ScriptedHidDevice(std::shared_ptr<ScriptedHidBackend::State> state, std::string path);
    ~ScriptedHidDevice() override;

    int read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;
    int write(std::span<const std::uint8_t> report) override;

private:
    std::shared_ptr<ScriptedHidBackend::State> state_;
    std::string path_;
};
