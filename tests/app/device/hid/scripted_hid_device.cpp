/*
 * A device handed out by ScriptedHidBackend. It takes scripted reads and write results from the
 * shared State's queues under its mutex, and logs each read, write and its own close.
 */
#include "scripted_hid_device.h"

#include <algorithm>

ScriptedHidDevice::ScriptedHidDevice(std::shared_ptr<ScriptedHidBackend::State> state, std::string path)
    : state_(std::move(state))
    , path_(std::move(path))
{
}

ScriptedHidDevice::~ScriptedHidDevice()
{
    {
        const std::lock_guard lock(state_->mutex);
        // readsInProgress counts reads on every device of the State, so closing one device while
        // another reads also sets the flag.
        if (state_->readsInProgress > 0)
            state_->closedDuringRead = true;
        --state_->openDevices;
    }
    state_->log.add({ .kind = TransportLog::Kind::Close, .text = path_ });
}

int ScriptedHidDevice::read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(state_->mutex);
    ++state_->readsInProgress;
    // If nothing is queued before the timeout, step keeps its default result 0, which reports that
    // the time limit ran out.
    const bool got = state_->readable.wait_for(lock, timeout, [this] { return !state_->reads.empty(); });
    ScriptedHidBackend::Read step;
    if (got) {
        step = std::move(state_->reads.front());
        state_->reads.pop_front();
    }
    --state_->readsInProgress;
    lock.unlock();

    // Bytes are truncated to the buffer. Eight scripted bytes into a 4-byte buffer copy 4, yet the
    // scripted 8 is still returned.
    if (step.result > 0)
        std::copy_n(step.bytes.begin(), std::min(step.bytes.size(), buffer.size()), buffer.begin());
    state_->log.add({ .kind = TransportLog::Kind::Read, .text = path_, .value = step.result });
    return step.result;
}

int ScriptedHidDevice::write(std::span<const std::uint8_t> report)
{
    // Without a scripted result, the write reports the full report size.
    int result = static_cast<int>(report.size());
    {
        const std::lock_guard lock(state_->mutex);
        if (!state_->writeResults.empty()) {
            result = state_->writeResults.front();
            state_->writeResults.pop_front();
        }
    }
    state_->log.add({ .kind = TransportLog::Kind::Write,
        .text = path_,
        .value = result,
        .bytes = std::vector<std::uint8_t>(report.begin(), report.end()) });
    return result;
}
