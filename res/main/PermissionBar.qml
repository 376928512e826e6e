import QtQuick 2.15
import QtQuick.Layouts 1.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// PermissionBar: the main screen's poll of the three desktop capabilities
// (simulated paste, Bluetooth, screen grab) and the warning bar shown while
// one is missing.  Every `interval` ms it asks the hub and publishes the
// result in permission_notification for the permission window; once all
// three are present the bar hides and the poll stops for good.  The bar's
// button asks the permission window to come forward.  The main screen
// places it (centred, 40 below the top, above everything).
Rectangle {
    id: bar

    property int interval: 3000
    // Whether the poll still runs.
    readonly property alias polling: timer.running
    property bool missing: false

    visible: missing
    z: 1000
    // As wide as its text, up to the width of what holds it; the text wraps.
    implicitWidth: row.implicitWidth + 24
    implicitHeight: Math.max(40, row.implicitHeight + 12)
    width: parent ? Math.min(implicitWidth, parent.width - 24) : implicitWidth
    radius: Theme.radius
    color: "#FFF4CE"
    border.color: Colors.warningColor

    function tick() {
        var p1 = BizDelegate.checkPremission(1)
        var p2 = BizDelegate.checkPremission(2)
        var p3 = BizDelegate.checkPremission(3)
        var all = p1 && p2 && p3
        missing = !all
        if (all)
            timer.stop()
        BizDelegate.permission_notification = {
            "windowActive": false,
            "hasPrem": all,
            "p1": p1,
            "p2": p2,
            "p3": p3,
            "time": Date.now()
        }
    }

    function openWindow() {
        BizDelegate.permission_notification = { "windowActive": true, "hasPrem": false, "time": Date.now() }
    }

    Timer {
        id: timer
        interval: bar.interval
        repeat: true
        running: true
        onTriggered: bar.tick()
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10
        Icon {
            iconSource: FluentIcons.graph_Warning
            iconColor: Colors.warningColor
            iconSize: 16
        }
        Text {
            objectName: "barText"
            text: qsTr("系统未授权完整权限，部分功能可能无法使用！")
            font: Typography.body
            color: Theme.textColor
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        FilledButton {
            objectName: "authorizeButton"
            text: qsTr("立即授权")
            onClicked: bar.openWindow()
        }
    }
}
