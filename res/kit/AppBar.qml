import QtQuick 2.15
import QtQuick.Window 2.15

// AppBar: the title row of a FramelessWindow.  Dragging it moves the window
// through the window manager; its buttons (stay on top, minimise, maximise,
// close) are shown one by one.  The close button calls the window's close(),
// so the window decides between hiding and refusing.
Item {
    id: bar
    property string title
    property url icon: WindowRouter.windowIcon
    property bool showIcon: false
    property bool showStayTop: false
    property bool showMinimize: true
    property bool showMaximize: false
    property bool showClose: true
    property font titleFont: Typography.caption
    property color textColor: Theme.textColor
    // Items of the window's own content that lie under the bar and must get
    // their clicks instead of starting a drag (see FramelessWindow).
    property var hitTestItems: []

    implicitHeight: 30

    MouseArea {
        id: dragArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: {
            for (var i = 0; i < bar.hitTestItems.length; ++i) {
                var item = bar.hitTestItems[i]
                if (!item || !item.visible)
                    continue
                var p = item.mapFromItem(dragArea, mouse.x, mouse.y)
                if (item.contains(p)) {
                    mouse.accepted = false
                    return
                }
            }
            WindowHelper.startSystemMove(bar.Window.window)
        }
        onDoubleClicked: {
            if (bar.showMaximize)
                toggleMaximized()
        }
    }

    function toggleMaximized() {
        var w = bar.Window.window
        if (w.visibility === Window.Maximized)
            w.showNormal()
        else
            w.showMaximized()
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Image {
            visible: bar.showIcon && bar.icon != ""
            source: bar.icon
            width: 18
            height: 18
            sourceSize: Qt.size(36, 36)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: bar.title
            // The window title may come from a server: never markup.
            textFormat: Text.PlainText
            font: bar.titleFont
            color: bar.textColor
            elide: Text.ElideRight
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Row {
        anchors.right: parent.right
        anchors.top: parent.top
        height: parent.height
        IconButton {
            objectName: "stayTopButton"
            visible: bar.showStayTop
            height: parent.height
            width: 40
            radius: 0
            iconSource: FluentIcons.graph_Pin
            iconSize: 14
            iconColor: bar.Window.window && bar.Window.window.stayTop ? Theme.primaryColor : Theme.textColor
            text: bar.Window.window && bar.Window.window.stayTop ? qsTr("Unpin") : qsTr("Pin on top")
            onClicked: bar.Window.window.stayTop = !bar.Window.window.stayTop
        }
        IconButton {
            objectName: "minimizeButton"
            visible: bar.showMinimize
            height: parent.height
            width: 40
            radius: 0
            iconSource: FluentIcons.graph_ChromeMinimize
            iconSize: 14
            onClicked: bar.Window.window.showMinimized()
        }
        IconButton {
            objectName: "maximizeButton"
            visible: bar.showMaximize
            height: parent.height
            width: 40
            radius: 0
            iconSource: bar.Window.window && bar.Window.window.visibility === Window.Maximized
                        ? FluentIcons.graph_ChromeRestore : FluentIcons.graph_ChromeMaximize
            iconSize: 14
            onClicked: bar.toggleMaximized()
        }
        IconButton {
            objectName: "closeButton"
            visible: bar.showClose
            height: parent.height
            width: 40
            radius: 0
            iconSource: FluentIcons.graph_ChromeClose
            iconSize: 14
            hoverIconColor: "#FFFFFF"
            background: Rectangle {
                color: parent.pressed ? Qt.darker(Colors.red.normal, 1.1)
                     : parent.hovered ? Colors.red.normal : "transparent"
            }
            onClicked: bar.Window.window.close()
        }
    }
}
