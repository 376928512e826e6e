import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The word-selection popup: opens at the point the hub gives with the text
// just selected elsewhere, and translates it on request.  One instance for
// the program's life; it hides when it stops being the active window or by
// its close button.  A frameless, stay-on-top tool window (it does not grab
// the pointer, so a click elsewhere reaches its target and hides the popup).
// Each translation is a run of its own with its own request callback: the
// answer of a run that a newer run or a new selection replaced is dropped.
// Where no compositor runs, the clear parts of the window would show black
// over the lines under the selection: there the window is shaped to what it
// shows (the bar, then the whole window with the result) and opaque.
Window {
    id: window
    property string transText: ""
    property int currSrcIndex: 0
    property int currNewIndex: 1
    readonly property alias resultPane: resultPane
    readonly property alias resultText: resultText
    readonly property alias languages: languages
    // The callback of the run under way, or null.
    property QtObject transCb: null
    readonly property QtObject hub: typeof BizDelegate !== "undefined" ? BizDelegate : null
    // Whether the result pane is asked for (until the next selection).
    property bool resultShown: false
    readonly property bool translucent: WindowHelper.compositing
    readonly property int margin: 5
    readonly property int barHeight: 28
    // The part of the window the bar takes, its margins included.
    readonly property int barAreaHeight: barHeight + 2 * margin
    readonly property bool barOnly: !translucent && !resultShown

    width: AppInfo.locale === "zh_CN" ? 300 : 320
    height: 150
    visible: false
    color: "transparent"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    title: "Pellaro"

    function showAt(x, y, text) {
        // The selected text is the user's: its length only goes to the log.
        console.log("Data changed to:", x, y, "text length", text.length)
        transText = text
        var at = ScreenCapture.placeOnScreen(x, y, width, height)
        window.x = at.x
        window.y = at.y
        retireRun()
        resultText.text = ""
        resultShown = false
        // Shown only when hidden: hiding an open popup to show it again makes
        // the window manager move the focus away and back, and the late loss
        // of focus would hide the popup the user has just been given.
        if (!window.visible)
            window.show()
        // Placed again once shown: a window manager may place a window that
        // is mapped at the origin by its own rules.
        window.x = at.x
        window.y = at.y
        window.raise()
        window.requestActivate()
        currSrcIndex = SettingsHelper.getHuaCiTransCodeFromIndex()
        currNewIndex = SettingsHelper.getHuaCiTransCodeToIndex()
        languages.sourceIndex = currSrcIndex
        languages.targetIndex = currNewIndex
    }

    function translate() {
        if (transText === "")
            return false
        retireRun()
        resultText.text = ""
        resultShown = true
        SettingsHelper.saveHuaCiTransCodeFromIndex(languages.sourceIndex)
        SettingsHelper.saveHuaCiTransCodeToIndex(languages.targetIndex)
        transCb = runCallback.createObject(window)
        hub.requestNet(BizEV.CB_EV_XUNFEI_HUACI_OTS_FINISH, transText, "", transCb)
        return true
    }

    // The run under way ends here: its callback goes, and with it every
    // answer still to come (the hub drops replies whose callback is gone).
    function retireRun() {
        var old = transCb
        if (!old)
            return
        transCb = null
        old.destroy()
    }

    function answer(cb, result) {
        if (cb === transCb)
            resultText.text = result
    }

    onActiveChanged: {
        if (!active)
            window.hide()
    }

    // The window keeps its size (resizing a shown window races with the
    // window manager's own record of it); only its shape follows what it shows.
    function fitShape() {
        WindowHelper.setShape(window, barOnly ? Qt.rect(0, 0, width, barAreaHeight) : Qt.rect(0, 0, 0, 0))
    }

    onBarOnlyChanged: fitShape()
    onWidthChanged: fitShape()

    Component.onCompleted: {
        if (typeof AppInfo.setWindowInfo === "function")
            AppInfo.setWindowInfo(window)
        fitShape()
    }

    Component {
        id: runCallback
        NetworkCB {
            id: cb
            // Named here: the signal's own parameter name is not part of its
            // contract.  An answer that comes before the callback is gone
            // (its deletion is deferred) is checked against the current run.
            onSuccess: function (result) { window.answer(cb, result) }
        }
    }

    Connections {
        target: window.hub
        function onShowTransBar(x, y, text) {
            window.showAt(x, y, text)
        }
    }

    Rectangle {
        objectName: "backdrop"
        width: parent.width
        height: window.barOnly ? window.barAreaHeight : parent.height
        visible: !window.translucent
        color: Theme.surfaceColor
        border.width: 1
        border.color: Theme.dividerColor
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: window.margin
        spacing: 10

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: window.barHeight
            Shadow {
                anchors.fill: parent
                radius: height / 2
            }
            Rectangle {
                id: bar
                anchors.fill: parent
                radius: height / 2
                color: "#FFFFFF"
                RowLayout {
                    id: barRow
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    spacing: 4
                    Icon {
                        id: gripper
                        objectName: "gripper"
                        Layout.preferredWidth: 14
                        Layout.preferredHeight: 14
                        iconSize: 14
                        iconSource: FluentIcons.graph_GripperBarVertical
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.SizeAllCursor
                            onPressed: WindowHelper.startSystemMove(window)
                        }
                    }
                    TranslateButton {
                        id: translateButton
                        objectName: "translateButton"
                        onClicked: window.translate()
                    }
                    LanguagePairPicker {
                        id: languages
                        objectName: "languages"
                        // What the gripper, the button and the close button leave.
                        maximumWidth: bar.width - barRow.anchors.leftMargin - barRow.anchors.rightMargin
                                      - gripper.width - translateButton.width - closeButton.width - 4 * barRow.spacing
                        sourceIndex: window.currSrcIndex
                        targetIndex: window.currNewIndex
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    IconButton {
                        id: closeButton
                        objectName: "closeButton"
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 20
                        radius: 10
                        iconSize: 14
                        iconSource: FluentIcons.graph_StatusErrorFull
                        iconColor: "#000000"
                        hoverIconColor: "#E5484D"
                        onClicked: window.close()
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Shadow {
                anchors.fill: parent
                radius: 6
                visible: resultPane.visible
            }
            Rectangle {
                id: resultPane
                objectName: "resultPane"
                anchors.fill: parent
                visible: window.resultShown
                radius: 6
                color: "#FFFFFF"
                ScrollView {
                    anchors.fill: parent
                    anchors.margins: 6
                    clip: true
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                    TextArea {
                        id: resultText
                        objectName: "resultText"
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        font.pixelSize: 12
                        color: "#323E54"
                        background: null
                    }
                }
            }
        }
    }
}
