pragma Singleton
import QtQuick 2.15

// Typography: the type ramp (caption, body, body strong, body large,
// subtitle, title).  Sizes are pixels so that layouts do not depend on the
// screen's dot density.
QtObject {
    readonly property font caption: Qt.font({ pixelSize: 12 })
    readonly property font body: Qt.font({ pixelSize: 13 })
    readonly property font bodyStrong: Qt.font({ pixelSize: 13, weight: Font.DemiBold })
    readonly property font bodyLarge: Qt.font({ pixelSize: 16 })
    readonly property font subtitle: Qt.font({ pixelSize: 18, weight: Font.DemiBold })
    readonly property font title: Qt.font({ pixelSize: 26, weight: Font.DemiBold })
}
