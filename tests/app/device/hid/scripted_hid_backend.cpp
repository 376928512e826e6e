/*
 * Implements the scripted backend. enumerate answers from the devices table filled by setDevices.
 * open refuses paths listed as unopenable and otherwise hands out a ScriptedHidDevice sharing the
 * State. The static push functions queue reads and write results, which devices take in order.
 */
#include "scripted_hid_backend.h"

#include "scripted_hid_device.h"

ScriptedHidBackend::ScriptedHidBackend(TransportLog &log)
    : state_(std::make_shared<State>(log))
{
}

std::vector<HidDeviceEntry> ScriptedHidBackend::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    // Vendor goes in the high 16 bits, so 0x28E9 and 0x1830 give 0x28E91830. The call is logged
    // even when nothing matches.
    state_->log.add({ .kind = TransportLog::Kind::Enumerate, .value = (vendorId << 16) | productId });
    const std::lock_guard lock(state_->mutex);
    const auto it = state_->devices.find({ vendorId, productId });
    return it == state_->devices.end() ? std::vector<HidDeviceEntry> {} : it->second;
}

std::unique_ptr<HidDevice> ScriptedHidBackend::open(const std::string &path)
{
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->unopenable.count(path) != 0)
            return nullptr;
        // Only a successful open raises the count; the device's destructor lowers it again.
        ++state_->openDevices;
    }
    state_->log.add({ .kind = TransportLog::Kind::Open, .text = path });
    return std::make_unique<ScriptedHidDevice>(state_, path);
}

void ScriptedHidBackend::setDevices(
    State &state, std::uint16_t vendorId, std::uint16_t productId, std::vector<HidDeviceEntry> entries)
{
    const std::lock_guard lock(state.mutex);
    state.devices[{ vendorId, productId }] = std::move(entries);
}

void ScriptedHidBackend::pushRead(State &state, Read read)
{
    {
        const std::lock_guard lock(state.mutex);
        state.reads.push_back(std::move(read));
    }
    // Waiting reads are woken only after the read is queued and the lock is released, so a woken
    // read finds it.
    state.readable.notify_all();
}

void ScriptedHidBackend::pushWriteResult(State &state, int result)
{
    const std::lock_guard lock(state.mutex);
    state.writeResults.push_back(result);
}
