import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// Page_soft, the software settings page (route "/soft"): the interface
// language and theme, the version with the update check, and the sound-card
// microphone mode with its WAV recording.  Made once and kept by the page
// router, so the switch and the recording button keep their states.
//
// A language the user picks is saved for the next start; only when the
// saved value reads back does the page ask for the restart through
// restartRequested(locale), which the main screen turns into its guarded
// restart.  A save that does not read back leaves the box and the locale as
// they were.
Item {
    id: page

    property string title: qsTr("软件设置")
    property int vSpacing: 56

    // Device modes that carry the microphone through the receiver's sound card.
    readonly property bool soundCardMode: BizDelegate.curr_dev_mode === HubState.DevModeSbc
                                          || BizDelegate.curr_dev_mode === HubState.DevModeUsb
    // recordWav("on") results with a message of their own.
    readonly property int noAudioInput: -1
    readonly property int noPellaroMic: -2
    readonly property int recorderStatus: BizDelegate.record_states

    readonly property alias message: messageLabel.text
    readonly property alias recording: recordButton.checked
    readonly property alias soundCardOn: micSwitch.checked

    signal restartRequested(string locale)

    function recordStateText(state) {
        switch (state) {
        case HubState.RecorderLoading: return qsTr("载入中")
        case HubState.RecorderLoaded: return qsTr("已载入")
        case HubState.RecorderStarting: return qsTr("开始中")
        case HubState.RecorderRecording: return qsTr("录制中")
        case HubState.RecorderPaused: return qsTr("已暂停")
        case HubState.RecorderFinalizing: return qsTr("完成")
        default: return ""
        }
    }

    function localeIndex() {
        var locales = AppInfo.locales || []
        for (var i = 0; i < locales.length; ++i) {
            if (locales[i] === AppInfo.locale)
                return i
        }
        return -1
    }

    // The user picked the language at index.
    function chooseLanguage(index) {
        var locales = AppInfo.locales || []
        if (index < 0 || index >= locales.length)
            return
        var wanted = locales[index]
        if (wanted === AppInfo.locale)
            return
        SettingsHelper.saveLocale(wanted)
        if (SettingsHelper.savedLocale() !== wanted) {
            console.warn("Page_soft: the language could not be saved:", wanted)
            languageBox.currentIndex = page.localeIndex()
            return
        }
        AppInfo.locale = wanted
        page.restartRequested(wanted)
    }

    function checkUpdate() {
        BizDelegate.requestNet(BizEV.CB_EV_CHECK_VERSION_POST, "", AppInfo.version, versionCallback)
    }

    function switchSoundCard(on) {
        if (on) {
            BizDelegate.setUsbMicMode(BizDelegate.curr_dev_mode === HubState.DevModeSbc
                                      ? HubState.MicModeSoundCard : HubState.MicModeSoundCardAlt)
        } else {
            BizDelegate.setUsbMicMode(HubState.MicModeNormal)
            messageLabel.text = ""
        }
    }

    // Runs after the recording button has been toggled, by a click or by
    // the mouse's AI key.
    function applyRecording() {
        messageLabel.text = ""
        if (recordButton.checked) {
            var result = BizDelegate.recordWav("on")
            if (result === noAudioInput)
                messageLabel.text = qsTr("没有可用的音频输入设备！")
            else if (result === noPellaroMic)
                messageLabel.text = qsTr("没有找到pellaro麦克风！")
        } else {
            BizDelegate.recordWav("off")
        }
    }

    onRecorderStatusChanged: {
        // A recording asked for that could not start (its input or its file
        // could not be opened) ends unavailable, after recordWav("on") has
        // returned.
        if (recorderStatus === HubState.RecorderUnavailable && recordButton.checked)
            recordingFailed()
    }

    // The recording asked for did not start: the button goes off as after a
    // click, which also tells the mouse, and the message says why.
    function recordingFailed() {
        recordButton.checked = false
        applyRecording()
        messageLabel.text = qsTr("无法开始录制！")
    }

    NetworkCB {
        id: versionCallback
        onSuccess: function (text) {
            BizDelegate.postNotice(BizEV.CB_EV_CHECK_VERSION_POST, { "data": text })
        }
    }

    Connections {
        target: BizDelegate
        function onMic_recordingChanged() {
            var request = BizDelegate.mic_recording
            if (request > 0)
                recordButton.checked = true
            else if (request < 0)
                recordButton.checked = false
            else
                return
            page.applyRecording()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4

        // System settings.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            GradientLabel { title: qsTr("系统设置") }
        }
        Item {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.preferredHeight: page.vSpacing
            Row {
                spacing: 25
                Column {
                    spacing: 7
                    Text {
                        leftPadding: 6
                        text: qsTr("语言:")
                        font.pixelSize: 11
                        color: "#323E54"
                    }
                    RadiusComboBox {
                        id: languageBox
                        objectName: "languageBox"
                        width: 254
                        height: 28
                        popupOverBox: true
                        model: ["Chinese", "English"]
                        enabled: !BizDelegate.lang_lock
                        currentIndex: page.localeIndex()
                        onActivated: function (index) { page.chooseLanguage(index) }
                    }
                }
                Column {
                    spacing: 7
                    Text {
                        leftPadding: 6
                        text: qsTr("主题:")
                        font.pixelSize: 11
                        color: "#323E54"
                    }
                    RadiusComboBox {
                        objectName: "themeBox"
                        width: 254
                        height: 28
                        popupOverBox: true
                        model: [qsTr("浅色")]
                        currentIndex: 0
                        onActivated: Theme.dark = false
                    }
                }
            }
        }

        // Software version.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            GradientLabel { title: qsTr("软件版本") }
        }
        Item {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.preferredHeight: page.vSpacing
            Column {
                spacing: 7
                Text {
                    leftPadding: 6
                    text: qsTr("Version：")
                    font.pixelSize: 11
                    color: "#323E54"
                }
                Row {
                    spacing: 44
                    Text {
                        objectName: "versionText"
                        leftPadding: 6
                        anchors.verticalCenter: parent.verticalCenter
                        text: AppInfo.version
                        font.pixelSize: 11
                        color: "#323E54"
                    }
                    RadiusButton {
                        objectName: "checkUpdateButton"
                        // 80 wide, or wider where a translation needs it.
                        width: Math.max(80, implicitWidth)
                        height: 21
                        text: qsTr("检查更新")
                        onClicked: page.checkUpdate()
                    }
                }
            }
        }

        // Sound-card mode.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            GradientLabel {
                title: qsTr("声卡模式")
                Text {
                    objectName: "soundCardNote"
                    visible: micSwitch.checked
                    text: qsTr(" （开启声卡模式，语音打字等功能将不可用）")
                    font.pixelSize: 11
                    color: Colors.warningColor
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.preferredHeight: 30
            RowLayout {
                anchors.fill: parent
                spacing: 0
                Text {
                    leftPadding: 6
                    text: qsTr("麦克风：")
                    font.pixelSize: 11
                    color: "#323E54"
                }
                Switch {
                    id: micSwitch
                    objectName: "micSwitch"
                    checked: false
                    enabled: page.soundCardMode && !BizDelegate.usbmic_lock
                    onToggled: page.switchSoundCard(checked)
                }
                RadiusButton {
                    id: recordButton
                    objectName: "recordButton"
                    visible: micSwitch.checked
                    checkable: true
                    checked: false
                    enabled: page.soundCardMode
                    text: checked ? qsTr("结束录制") : qsTr("开始录制")
                    Layout.preferredHeight: 24
                    Layout.leftMargin: 8
                    onClicked: page.applyRecording()
                }
                Text {
                    id: messageLabel
                    objectName: "messageLabel"
                    leftPadding: 8
                    text: ""
                    font.pixelSize: 11
                    color: Colors.errorColor
                }
                Text {
                    objectName: "stateLabel"
                    leftPadding: 8
                    visible: messageLabel.text === "" && micSwitch.checked
                    text: page.recordStateText(BizDelegate.record_states)
                    font.pixelSize: 11
                    color: Colors.successColor
                }
                Text {
                    objectName: "timeLabel"
                    leftPadding: 8
                    visible: BizDelegate.record_time !== ""
                    text: BizDelegate.record_time
                    font.pixelSize: 11
                    color: Colors.successColor
                }
                Item { Layout.fillWidth: true }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
