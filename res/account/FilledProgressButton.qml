import QtQuick 2.15
import Tobrin.Kit 1.0

// FilledProgressButton: a filled button that shows a busy ring and takes no
// clicks while it waits for the backend.
FilledButton {
    id: control
    width: 120
    radius: height / 2

    function enableProgress(enable) {
        ring.visible = enable
        ring.running = enable
        control.enabled = !enable
    }

    background: Rectangle {
        anchors.fill: parent
        radius: control.radius
        color: control.normalColor
        opacity: !control.enabled ? 0.3 : control.hovered ? 0.9 : 1.0
    }

    ProgressRing {
        id: ring
        objectName: "progressRing"
        width: 20
        height: 20
        strokeWidth: 2
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        color: "#FFFFFF"
        visible: false
        running: false
    }
}
