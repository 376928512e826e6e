#pragma once

namespace pellaro::audio {

// The recorder's status numbers, as the hub's `record_states` shows them.
enum RecorderStatus : int {
    kStatusUnavailable = 0,
    kStatusUnloaded = 1,
    kStatusLoading = 2,
    kStatusLoaded = 3,
    kStatusStarting = 4,
    kStatusRecording = 5,
    kStatusPaused = 6,
    kStatusFinalizing = 7,
};

} // namespace pellaro::audio
