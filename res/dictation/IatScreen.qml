import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The dictation window's content: the text recognised so far, the
// microphone level and the countdown of the time left to speak.  It follows
// the hub's dictation state; at the final text (typing or translation mode)
// it has the hub put the text on the clipboard and paste it into the focused
// application, then the window hides unless the pointer rests on it.
Item {
    id: iat
    objectName: "iatScreen"

    property bool runOnce: true
    property bool mouseExitState: true
    property int iatCount: 0
    property int exitCount: 0
    property string caption: ""
    // One tick of the countdown and of the hiding delay.
    property int tickInterval: 1000
    readonly property alias iatTimer: countdown
    readonly property alias exitTimer: hideDelay
    readonly property alias levelBar: level
    readonly property alias textArea: textArea
    readonly property var window: Window.window

    // Where the window goes the first time: beside the main window, kept on
    // the screen by the window's own size.
    function placement(mainX, mainY, mainWidth, screenWidth, screenHeight, width, height) {
        var x = mainX + mainWidth + 10
        var y = mainY + 20
        if (x + width > screenWidth)
            x = screenWidth - width - 30
        if (y + height > screenHeight)
            y = screenHeight - height - 30
        return { "x": x, "y": y }
    }

    function showWindow() {
        if (!window)
            return
        if (runOnce) {
            runOnce = false
            var main = WindowRouter.findWindow("/")
            if (main) {
                var p = placement(main.x, main.y, main.width, Screen.width, Screen.height, window.width, window.height)
                window.x = p.x
                window.y = p.y
            }
        }
        if (!window.visible)
            WindowHelper.showWithoutActivating(window)
    }

    function onState(state) {
        if (state === HubState.IatConnected) {
            hideDelay.stop()
            showWindow()
            iatCount = 59
            caption = String(iatCount)
            countdown.start()
        } else if (state === HubState.IatKeyReleased) {
            countdown.stop()
            caption = ""
        } else if (state === HubState.IatFinalText) {
            // Only real text is typed: an empty final text (a release before
            // the connection, a failed translation) pastes nothing.
            var text = BizDelegate.iat_data
            if (text.trim() !== "") {
                caption = qsTr("已放入剪贴板")
                BizDelegate.copyClipboardToWindow(text, HubState.PasteToClipboard)
                BizDelegate.copyClipboardToWindow("", HubState.PasteKeystroke)
            }
            if (mouseExitState) {
                exitCount = 1
                hideDelay.start()
            }
        } else if (state === HubState.IatSentToSearch) {
            exitCount = 1
            hideDelay.start()
        }
    }

    Connections {
        target: BizDelegate
        function onIat_window_visibleChanged() {
            iat.showWindow()
        }
        function onXunfei_iat_stateChanged() {
            iat.onState(BizDelegate.xunfei_iat_state)
        }
    }

    Timer {
        id: countdown
        interval: iat.tickInterval
        repeat: true
        onTriggered: {
            iat.iatCount = Math.max(0, iat.iatCount - 1)
            iat.caption = String(iat.iatCount)
            if (iat.iatCount <= 0)
                stop()
        }
    }

    Timer {
        id: hideDelay
        interval: iat.tickInterval
        repeat: true
        onTriggered: {
            iat.exitCount -= 1
            if (iat.exitCount <= 0 && iat.mouseExitState) {
                stop()
                if (iat.window)
                    iat.window.hide()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.dark ? "#70B0D7FE" : "#B0D7FE" }
            GradientStop { position: 1; color: Theme.dark ? "#40EEF4FF" : "#EEF4FF" }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        anchors.topMargin: 38
        spacing: 0

        GroupBox {
            Layout.fillWidth: true
            Layout.fillHeight: true
            padding: 0
            Flickable {
                id: flick
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: textArea.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                TextArea {
                    id: textArea
                    objectName: "iatText"
                    width: flick.width
                    readOnly: true
                    // The window never takes the focus; neither does its text.
                    activeFocusOnPress: false
                    text: BizDelegate.iat_data
                    font: Typography.bodyLarge
                    wrapMode: Text.Wrap
                    padding: 8
                    color: Theme.dark ? "#FFFFFF" : "#000000"
                    background: null
                    onTextChanged: Qt.callLater(function () {
                        flick.contentY = Math.max(0, textArea.implicitHeight - flick.height)
                    })
                }
            }
        }

        Item {
            objectName: "strip"
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            Icon {
                anchors.centerIn: parent
                iconSource: FluentIcons.graph_Microphone
                iconSize: 40
                iconColor: Theme.dark ? "#FFFFFF" : "#000000"
                opacity: 0.3
            }
            ProgressBar {
                id: level
                objectName: "levelBar"
                from: 1
                to: 100
                value: BizDelegate.mic_volume
                width: 24
                height: 11
                rotation: -90
                anchors.horizontalCenter: parent.horizontalCenter
                y: 13
                background: null
                contentItem: Item {
                    implicitWidth: 24
                    implicitHeight: 11
                    Rectangle {
                        width: level.visualPosition * parent.width
                        height: parent.height
                        radius: 2
                        color: Theme.dark ? "#FFFFFF" : "#000000"
                    }
                }
            }
            Label {
                objectName: "caption"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 5
                text: iat.caption
                font: Typography.caption
            }
        }
    }

    function pointerEntered() {
        mouseExitState = false
        exitCount = 3
        hideDelay.stop()
    }

    function pointerLeft() {
        mouseExitState = true
        var state = BizDelegate.xunfei_iat_state
        if (state === HubState.IatFinalText || state === HubState.IatSentToSearch) {
            exitCount = 3
            hideDelay.start()
        }
    }

    HoverHandler {
        id: hover
        onHoveredChanged: hovered ? iat.pointerEntered() : iat.pointerLeft()
    }
}
