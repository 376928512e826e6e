#pragma once

#include "device/hid/hid_backend.h"
#include "transport_log.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

// A HID library whose devices, reads and write results the test scripts.  It
// checks the one rule a real handle cannot survive breaking: no read may be
// under way on a device while it is closed.
class ScriptedHidBackend final : public HidBackend {
public:
    struct Read {
        int result = 0; // >0 bytes, 0 time limit ran out, -1 failure
        std::vector<std::uint8_t> bytes;
    };

    // What the backend and its devices share; devices may outlive nothing but
    // the test keeps the backend alive longer than the transport anyway.
    struct State {
        explicit State(TransportLog &l)
            : log(l)
        {
        }
        TransportLog &log;
        std::mutex mutex;
        std::condition_variable readable;
        std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<HidDeviceEntry>> devices;
        std::set<std::string> unopenable;
        std::deque<Read> reads;
        std::deque<int> writeResults;
        int readsInProgress = 0;
        int openDevices = 0;
        bool closedDuringRead = false;
    };

    explicit ScriptedHidBackend(TransportLog &log);

    // The state stays reachable for the test after the transport took the backend.
    std::shared_ptr<State> state() const { return state_; }

    std::vector<HidDeviceEntry> enumerate(std::uint16_t vendorId, std::uint16_t productId) override;
    std::unique_ptr<HidDevice> open(const std::string &path) override;

    static void setDevices(
        State &state, std::uint16_t vendorId, std::uint16_t productId, std::vector<HidDeviceEntry> entries);
    static void pushRead(State &state, Read read);
    static void pushWriteResult(State &state, int result);

private:
    std::shared_ptr<State> state_;
};
