pragma Singleton
import QtQuick 2.15

// FluentIcons: glyph names used by the windows, mapped onto the Material
// Icons font that Debian ships (fonts-material-design-icons-iconfont).  Show a
// glyph with Icon { iconSource: FluentIcons.graph_Mouse }.  battery(level)
// picks the battery glyph for a level of 0 to 100 in steps of ten.
QtObject {
    readonly property string fontFamily: "Material Icons"

    readonly property string graph_CaretSolidDown: "\ue5c5"
    readonly property string graph_ChevronDown: "\ue5cf"
    readonly property string graph_StatusErrorFull: "\ue5c9"
    readonly property string graph_ChromeClose: "\ue5cd"
    readonly property string graph_ChromeMinimize: "\ue931"
    readonly property string graph_ChromeMaximize: "\ue3c6"
    readonly property string graph_ChromeRestore: "\ue3e0"
    readonly property string graph_Pin: "\uf10d"
    readonly property string graph_Mouse: "\ue323"
    readonly property string graph_Robot: "\uf06c"
    readonly property string graph_Settings: "\ue8b8"
    readonly property string graph_Construction: "\uea3c"
    readonly property string graph_Cloud: "\ue2bd"
    readonly property string graph_Bluetooth: "\ue1a7"
    readonly property string graph_USB: "\ue1e0"
    readonly property string graph_Connected: "\uefe6"
    readonly property string graph_Microphone: "\ue029"
    readonly property string graph_Globe: "\ue894"
    readonly property string graph_CheckMark: "\ue5ca"
    readonly property string graph_Cancel: "\ue5cd"
    readonly property string graph_GripperBarVertical: "\ue945"
    readonly property string graph_Switch: "\ue8d4"
    readonly property string graph_Video: "\ue63a"
    readonly property string graph_People: "\ue7fb"
    readonly property string graph_Add: "\ue145"
    readonly property string graph_Play: "\ue037"
    readonly property string graph_FavoriteStar: "\ue838"
    readonly property string graph_Delete: "\ue872"
    readonly property string graph_Male: "\ue58e"
    readonly property string graph_Female: "\ue590"
    readonly property string graph_Phone: "\ue0cd"
    readonly property string graph_CompletedSolid: "\ue86c"
    readonly property string graph_Completed: "\ue2e6"
    readonly property string graph_Volume: "\ue050"
    readonly property string graph_RedEye: "\ue8f4"
    readonly property string graph_Copy: "\ue14d"
    readonly property string graph_Info: "\ue88e"
    readonly property string graph_Warning: "\ue002"
    readonly property string graph_ErrorBadge: "\ue000"

    // The font has seven bar levels and a full battery; ten-step levels map
    // onto the nearest of them.
    readonly property string graph_Battery0: "\uebdc"
    readonly property string graph_Battery1: "\uebd9"
    readonly property string graph_Battery2: "\uebd9"
    readonly property string graph_Battery3: "\uebe0"
    readonly property string graph_Battery4: "\uebdd"
    readonly property string graph_Battery5: "\uebe2"
    readonly property string graph_Battery6: "\uebe2"
    readonly property string graph_Battery7: "\uebd4"
    readonly property string graph_Battery8: "\uebd4"
    readonly property string graph_Battery9: "\uebd2"
    readonly property string graph_Battery10: "\ue1a4"

    function battery(level) {
        var step = Math.round(Number(level) / 10)
        if (!(step >= 0 && step <= 10))
            step = 0
        return this["graph_Battery" + step]
    }
}
