import QtQuick 2.15

// Accent: one accent colour with its tones, derived from `normal`.
QtObject {
    property color normal
    readonly property color light: Qt.lighter(normal, 1.15)
    readonly property color lighter: Qt.lighter(normal, 1.3)
    readonly property color lightest: Qt.lighter(normal, 1.45)
    readonly property color dark: Qt.darker(normal, 1.1)
    readonly property color darker: Qt.darker(normal, 1.2)
    readonly property color darkest: Qt.darker(normal, 1.3)
}
