pragma Singleton
import QtQuick 2.15

// Theme: light or dark look and the accent in use.  Every kit control takes
// its colours, corner radius and animation timing from here, so flipping
// `dark` or `accentColor` restyles all windows at once.
QtObject {
    property bool dark: false
    property Accent accentColor: Colors.blue2
    readonly property color primaryColor: accentColor ? accentColor.normal : "#1161EA"

    readonly property color textColor: dark ? "#FFFFFF" : "#1A1A1A"
    readonly property color secondaryTextColor: dark ? "#C5C5C5" : "#5D5D5D"
    readonly property color disabledTextColor: dark ? "#7A7A7A" : "#A0A0A0"
    readonly property color windowColor: dark ? "#202020" : "#F3F3F3"
    readonly property color surfaceColor: dark ? "#2C2C2C" : "#FFFFFF"
    readonly property color controlColor: dark ? "#3A3A3A" : "#FDFDFD"
    readonly property color controlBorderColor: dark ? "#5A5A5A" : "#CFCFCF"
    readonly property color disabledColor: dark ? "#474747" : "#D5D5D5"
    readonly property color dividerColor: dark ? "#454545" : "#E0E0E0"
    readonly property color hoverColor: dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.05)
    readonly property color pressColor: dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.1)
    readonly property color shadowColor: dark ? "#000000" : "#7F7F7F"

    readonly property int radius: 4
    readonly property int curve: Easing.OutCubic
    readonly property int fastDuration: 83
    readonly property int mediumDuration: 167
    readonly property int slowDuration: 333
}
