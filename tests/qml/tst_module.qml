import QtQuick 2.15
import QtTest 1.15
import Tobrin 1.0

// import Tobrin 1.0 gives the singletons, the callback type and the event class.
TestCase {
    name: "TobrinModule"

    Component { id: callback; NetworkCB {} }

    function test_singletons() {
        verify(AppInfo !== null && AppInfo !== undefined)
        compare(AppInfo.version, "1.7.4")
        verify(BizDelegate !== null && BizDelegate !== undefined)
        compare(BizDelegate.battery_level, 0)
        SettingsHelper.saveDarkMode(1)
        compare(SettingsHelper.getDarkMode(), 1)
        SettingsHelper.saveDarkMode(0)
        compare(SettingsHelper.getDarkMode(), 0)
    }

    // The names of the hub's numeric states, as the pages compare them.
    function test_hub_state_names_data() {
        return [
            { tag: "receiver closed", value: HubState.HidClosed, expected: 0 },
            { tag: "receiver answering", value: HubState.HidAnswering, expected: 3 },
            { tag: "Bluetooth LE connected", value: HubState.BleConnected, expected: 3 },
            { tag: "dictation final text", value: HubState.IatFinalText, expected: 2 },
            { tag: "key released", value: HubState.IatKeyReleased, expected: 4 },
            { tag: "no microphone mode", value: HubState.MicModeNone, expected: -1 },
            { tag: "sound-card mode", value: HubState.MicModeSoundCard, expected: 2 },
            { tag: "paste keystroke", value: HubState.PasteKeystroke, expected: 2 },
            { tag: "recorder unavailable", value: HubState.RecorderUnavailable, expected: 0 },
            { tag: "recorder loading", value: HubState.RecorderLoading, expected: 2 },
            { tag: "recorder recording", value: HubState.RecorderRecording, expected: 5 },
            { tag: "recorder finalizing", value: HubState.RecorderFinalizing, expected: 7 },
            { tag: "no device mode", value: HubState.DevModeNone, expected: -1 },
            { tag: "SBC device mode", value: HubState.DevModeSbc, expected: 0 },
            { tag: "Bluetooth device mode", value: HubState.DevModeBluetooth, expected: 2 },
            { tag: "USB device mode", value: HubState.DevModeUsb, expected: 3 },
            { tag: "user unknown", value: HubState.UserUnknown, expected: -1 },
            { tag: "guest", value: HubState.UserGuest, expected: 0 },
            { tag: "registered user", value: HubState.UserRegistered, expected: 1 },
        ]
    }
    function test_hub_state_names(row) {
        compare(row.value, row.expected)
    }

    function test_event_numbering_data() {
        return [
            { tag: "first", value: BizEV.CB_EV_ERRROR, expected: 9999 },
            { tag: "check version", value: BizEV.CB_EV_CHECK_VERSION_POST, expected: 10046 },
            { tag: "net check", value: BizEV.CB_EV_NET_CHECK, expected: 10061 },
            { tag: "last", value: BizEV.CB_EV_REFRESH_USERBLOCKS, expected: 10068 },
        ]
    }
    function test_event_numbering(row) {
        verify(BizEV.CB_EV_REFRESH_USERBLOCKS === 10068)
        compare(row.value, row.expected)
    }

    function test_callbacks_get_fresh_ids() {
        var a = createTemporaryObject(callback, null)
        var b = createTemporaryObject(callback, null)
        verify(a.id >= 101)
        compare(b.id, a.id + 1)
        BizDelegate.requestNet(BizEV.CB_EV_CHECK_VERSION_POST, "", AppInfo.version, a)
        compare(BizDelegate.requests.length, 1)
        compare(BizDelegate.requests[0][0], BizEV.CB_EV_CHECK_VERSION_POST)
    }

    function test_url_opening_is_captured() {
        Qt.openUrlExternally("https://example.com/a?b=1")
        compare(harness.openedUrls[harness.openedUrls.length - 1], "https://example.com/a?b=1")
    }

    function test_desktop_image() {
        var image = createTemporaryQmlObject('import QtQuick 2.15; Image { source: "image://desktop/1"; cache: false }', this)
        tryCompare(image, "status", Image.Ready)
        compare(image.sourceSize.width, 1280)
        compare(image.sourceSize.height, 800)
    }
}
