import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The full-screen overlay in which a region of a still picture of the screen
// is selected, then recognised and translated (type 1) or copied to the
// clipboard as an image (type 2).  One overlay per activation; closing only
// hides it, and lets go of the picture (the screen may show private content).
// The region is cut out of the provider's picture in C++ (ScreenCapture.crop),
// so the result is exactly the pixels shown.
Window {
    id: window
    property int imageCount: 0
    property int currSrcIndex: 0
    property int currNewIndex: 1
    // The selection as the user drags it, and the same rectangle normalised
    // (a drag to the left or up selects too).
    property real dragX: 0
    property real dragY: 0
    property real dragWidth: 0
    property real dragHeight: 0
    readonly property rect selectionRect: ScreenCapture.normalised(dragX, dragY, dragWidth, dragHeight)
    readonly property string pictureId: String(imageCount)
    readonly property alias toolBar: toolBar
    readonly property alias prompt: prompt
    readonly property alias picture: picture
    readonly property alias selection: selection
    property bool prompted: true

    width: 860
    height: 860
    visible: false
    color: "#000000"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    title: "Pellaro"

    // Covers the primary screen, the one the picture is taken of.  Set
    // outright as well as asked for: a window manager may decline the
    // full-screen state for a tool window.
    function coverScreen() {
        var area = ScreenCapture.primaryScreenGeometry()
        x = area.x
        y = area.y
        width = area.width
        height = area.height
    }

    // Takes the picture, then shows the window over the whole screen.
    function open() {
        if (picture.source.toString() === "")
            picture.source = "image://desktop/" + pictureId
        coverScreen()
        if (visibility !== Window.FullScreen)
            showFullScreen()
        coverScreen()
        raise()
        requestActivate()
    }

    // Hands the selection over; false when nothing was handed over.
    function capture(type) {
        var rect = selectionRect
        if (!ScreenCapture.canCapture(rect))
            return false
        var image = ScreenCapture.crop(pictureId, rect, Screen.devicePixelRatio)
        window.close()
        // A refused grab leaves no picture: nothing is sent, so no OCR window
        // is shown waiting for an answer that cannot come.
        if (!ScreenCapture.hasPixels(image))
            return false
        if (type === 1) {
            SettingsHelper.saveOcrTransCodeFromIndex(languages.sourceIndex)
            SettingsHelper.saveOcrTransCodeToIndex(languages.targetIndex)
        }
        // The hub starts the run (the window then waits for its texts only)
        // before the window comes up.
        if (!BizDelegate.saveScreenshot(image, type))
            return false
        if (type === 1)
            BizDelegate.ocr_activate_window = !BizDelegate.ocr_activate_window
        return true
    }

    // Neither the provider nor the picture item keeps the screen once the
    // overlay is gone.
    function releasePicture() {
        ScreenCapture.release(pictureId)
        picture.source = ""
    }

    onVisibleChanged: {
        if (visible)
            open()
        else
            releasePicture()
    }

    Image {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        cache: false
        fillMode: Image.Stretch
        smooth: false
    }

    Rectangle {
        id: dimming
        objectName: "dimming"
        anchors.fill: parent
        color: "#20000000"

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            cursorShape: Qt.CrossCursor
            onPressed: {
                toolBar.visible = false
                window.prompted = false
                window.dragX = mouse.x
                window.dragY = mouse.y
                window.dragWidth = 0
                window.dragHeight = 0
            }
            onPositionChanged: {
                window.dragWidth = mouse.x - window.dragX
                window.dragHeight = mouse.y - window.dragY
            }
            onReleased: {
                window.dragWidth = mouse.x - window.dragX
                window.dragHeight = mouse.y - window.dragY
                var rect = window.selectionRect
                var at = ScreenCapture.toolBarPosition(rect, toolBar.width, toolBar.height, window)
                toolBar.x = at.x
                toolBar.y = at.y
                window.currSrcIndex = SettingsHelper.getOcrTransCodeFromIndex()
                window.currNewIndex = SettingsHelper.getOcrTransCodeToIndex()
                languages.sourceIndex = window.currSrcIndex
                languages.targetIndex = window.currNewIndex
                toolBar.visible = rect.width > 10 || rect.height > 10
            }
        }
    }

    Rectangle {
        id: selection
        objectName: "selection"
        x: window.selectionRect.x
        y: window.selectionRect.y
        width: window.selectionRect.width
        height: window.selectionRect.height
        color: "transparent"
        border.color: "red"
        border.width: 2
    }

    Shadow {
        anchors.fill: toolBar
        radius: toolBar.radius
        visible: toolBar.visible
    }
    Rectangle {
        id: toolBar
        objectName: "toolBar"
        visible: false
        width: AppInfo.locale === "zh_CN" ? 302 : 320
        height: 32
        radius: 6
        color: "#FFFFFF"

        Row {
            id: toolRow
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            spacing: 4

            TranslateButton {
                id: translateButton
                objectName: "translateButton"
                anchors.verticalCenter: parent.verticalCenter
                onClicked: window.capture(1)
            }
            LanguagePairPicker {
                id: languages
                objectName: "languages"
                anchors.verticalCenter: parent.verticalCenter
                // What the translate, copy and cancel buttons leave.
                maximumWidth: toolRow.width - translateButton.width - copyButton.width - cancelButton.width
                              - 3 * toolRow.spacing
                sourceIndex: window.currSrcIndex
                targetIndex: window.currNewIndex
            }
            IconButton {
                id: copyButton
                objectName: "copyButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 22
                iconSize: 16
                iconSource: FluentIcons.graph_CheckMark
                iconColor: "#2BA84A"
                text: qsTr("保存图片到剪贴板")
                onClicked: window.capture(2)
            }
            IconButton {
                id: cancelButton
                objectName: "cancelButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 22
                iconSize: 16
                iconSource: FluentIcons.graph_Cancel
                iconColor: "#E5484D"
                text: qsTr("取消")
                onClicked: window.close()
            }
        }
    }

    Shadow {
        anchors.fill: prompt
        radius: 4
        visible: prompt.visible
    }
    Label {
        id: prompt
        objectName: "prompt"
        visible: window.prompted
        anchors.horizontalCenter: parent.horizontalCenter
        y: 200
        topPadding: 12
        bottomPadding: 12
        leftPadding: 30
        rightPadding: 30
        font.bold: true
        font.pixelSize: 20
        font.letterSpacing: 1
        color: "#000000"
        textFormat: Text.RichText
        text: qsTr("<font color='#1161EA'>按下</font>鼠标，<font color='#1161EA'>拖动后选取</font>图像区域，<font color='#1161EA'>Esc键</font>退出")
        background: Rectangle {
            color: "#FFFFFF"
            radius: 4
        }
    }

    Shortcut {
        sequence: "Esc"
        context: Qt.WindowShortcut
        onActivated: window.close()
    }
}
