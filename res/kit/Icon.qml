import QtQuick 2.15

// Icon: one glyph of the icon font (see FluentIcons), square, centred.
Text {
    property string iconSource
    property int iconSize: 16
    property color iconColor: Theme.textColor

    text: iconSource
    color: iconColor
    font.family: FluentIcons.fontFamily
    font.pixelSize: iconSize
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: iconSize
    height: iconSize
}
