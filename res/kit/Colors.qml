pragma Singleton
import QtQuick 2.15

// Colors: the fixed palette.  `blue2` is the application's accent (#1161EA);
// the status colours (error, warning, success) are the same in both themes.
QtObject {
    readonly property Accent blue2: Accent { normal: "#ff1161EA" }
    readonly property Accent blue: Accent { normal: "#ff0078D4" }
    readonly property Accent orange: Accent { normal: "#ffF7630C" }
    readonly property Accent red: Accent { normal: "#ffE81123" }
    readonly property Accent green: Accent { normal: "#ff107C10" }
    readonly property Accent yellow: Accent { normal: "#ffFFB900" }

    readonly property color white: "#FFFFFF"
    readonly property color black: "#000000"
    readonly property color transparent: "#00000000"
    readonly property color errorColor: "#C42B1C"
    readonly property color warningColor: "#C85D00"
    readonly property color successColor: "#0F7B0F"
    readonly property color infoColor: "#005FB8"
}
