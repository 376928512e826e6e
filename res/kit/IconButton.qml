import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Templates 2.15 as T

// IconButton: a flat button showing one glyph; `text` becomes its tool tip.
// Hover and press tint the background; `hoverIconColor` recolours the glyph
// while hovered or pressed (e.g. red for close buttons).
T.AbstractButton {
    id: control
    property string iconSource
    property int iconSize: 16
    property color iconColor: enabled ? Theme.textColor : Theme.disabledTextColor
    property color hoverIconColor: iconColor
    property int radius: Theme.radius

    implicitWidth: 30
    implicitHeight: 30
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    ToolTip.visible: hovered && text !== ""
    ToolTip.text: text
    ToolTip.delay: 500

    contentItem: Icon {
        iconSource: control.iconSource
        iconSize: control.iconSize
        iconColor: (control.hovered || control.pressed) ? control.hoverIconColor : control.iconColor
    }
    background: Rectangle {
        radius: control.radius
        color: control.pressed ? Theme.pressColor : control.hovered ? Theme.hoverColor : "transparent"
    }
}
