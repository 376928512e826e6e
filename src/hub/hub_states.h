#pragma once

#include "audio/recorder_status.h"

#include <QObject>

// The numbers the hub and its pages compare: the transports' connection
// states, the dictation's progress, the receiver's microphone mode, the steps
// of a paste, the recorder's status, the mouse's mode and the user type.  QML
// sees them as `HubState.<Name>` (module Tobrin); the values are those of the
// hub's properties and calls, which the pages and the settings already hold.
namespace HubState {
Q_NAMESPACE

// `ble_conn_state`
enum BleConnState {
    BleNotFound = 0,
    BleFound = 1,
    BleDisconnected = 2,
    BleConnected = 3,
};
Q_ENUM_NS(BleConnState)

// `hid_conn_state`
enum HidConnState {
    HidClosed = 0,
    HidOpened = 1,
    // The mouse answers through the receiver (its serial number came).
    HidAnswering = 3,
};
Q_ENUM_NS(HidConnState)

// `xunfei_iat_state`
enum IatState {
    IatConnecting = 0,
    IatConnected = 1,
    IatFinalText = 2,
    IatSentToSearch = 3,
    IatKeyReleased = 4,
};
Q_ENUM_NS(IatState)

// `dev_mic_mode`, and the modes `setUsbMicMode` sends.
enum MicMode {
    MicModeNone = -1,
    MicModeNormal = 1,
    MicModeSoundCard = 2,
    MicModeSoundCardAlt = 3,
};
Q_ENUM_NS(MicMode)

// `record_states`: the recorder's status as the recorder reports it (Qt's
// media recorder statuses).
enum RecorderStatus {
    RecorderUnavailable = pellaro::audio::kStatusUnavailable,
    RecorderUnloaded = pellaro::audio::kStatusUnloaded,
    RecorderLoading = pellaro::audio::kStatusLoading,
    RecorderLoaded = pellaro::audio::kStatusLoaded,
    RecorderStarting = pellaro::audio::kStatusStarting,
    RecorderRecording = pellaro::audio::kStatusRecording,
    RecorderPaused = pellaro::audio::kStatusPaused,
    RecorderFinalizing = pellaro::audio::kStatusFinalizing,
};
Q_ENUM_NS(RecorderStatus)

// `curr_dev_mode`: how the mouse carries its microphone, as its heartbeat
// reports it.  A Bluetooth LE link stands for Bluetooth until the mouse
// reports its mode.
enum DevMode {
    // No mouse through the receiver.
    DevModeNone = -1,
    DevModeSbc = 0,
    DevModeMsbc = 1,
    DevModeBluetooth = 2,
    DevModeUsb = 3,
};
Q_ENUM_NS(DevMode)

// `user_type`
enum UserType {
    // No registration information yet.
    UserUnknown = -1,
    UserGuest = 0,
    // A registered user, logged in.
    UserRegistered = 1,
};
Q_ENUM_NS(UserType)

// The `type` of `copyClipboardToWindow`: a paste is the text put on the
// clipboard, then the paste keystroke.
enum PasteStep {
    PasteToClipboard = 1,
    PasteKeystroke = 2,
};
Q_ENUM_NS(PasteStep)

// Makes the names visible to QML as the uncreatable type `HubState`.
void registerQmlType(const char *uri, int major, int minor);

constexpr bool isSoundCardMode(int mode)
{
    return mode == MicModeSoundCard || mode == MicModeSoundCardAlt;
}

} // namespace HubState
