import QtQuick 2.15
import QtGraphicalEffects 1.15

// RoundImage: an image clipped to a rounded rectangle (`radius`; half the
// width makes a circle), with an optional border.
Item {
    id: root
    property alias source: image.source
    property alias fillMode: image.fillMode
    property alias status: image.status
    property alias cache: image.cache
    property alias sourceSize: image.sourceSize
    property real radius: 0
    property color borderColor: "transparent"
    property int borderWidth: 0

    Image {
        id: image
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: false
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: root.radius
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: image
        maskSource: mask
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.color: root.borderColor
        border.width: root.borderWidth
        visible: root.borderWidth > 0
    }
}
