#pragma once

#include <QObject>

// The numbers the hub and its pages compare: the transports' connection
// states, the dictation's progress, the receiver's microphone mode and the
// steps of a paste.  QML sees them as `HubState.<Name>` (module Tobrin); the
// values are those of the hub's properties and calls, which the pages and the
// settings already hold.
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
