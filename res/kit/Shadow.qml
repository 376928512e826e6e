import QtQuick 2.15

// Shadow: a soft edge around its parent, drawn as a few fading outlines
// outside it (no offscreen layer).  Place it as the first child of the item
// that casts it and give it that item's corner radius.
Item {
    id: shadow
    property real radius: Theme.radius
    property int elevation: 5
    property color color: Theme.shadowColor

    anchors.fill: parent
    z: -1

    Repeater {
        model: shadow.elevation
        Rectangle {
            anchors.fill: parent
            anchors.margins: -(index + 1)
            radius: shadow.radius + index + 1
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b,
                                  0.12 * (shadow.elevation - index) / shadow.elevation)
        }
    }
}
