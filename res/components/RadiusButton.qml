import QtQuick 2.15
import QtQuick.Controls 2.15
import Tobrin.Kit 1.0

// RadiusButton: the pill-shaped accent button of the pages and dialogs.
Button {
    id: control
    font.pixelSize: 10
    highlighted: true
    readonly property real radius: height / 2

    background: Rectangle {
        anchors.fill: parent
        radius: control.radius
        color: Theme.primaryColor
        opacity: !control.enabled ? 0.3 : control.hovered ? 0.9 : 1.0
    }
}
