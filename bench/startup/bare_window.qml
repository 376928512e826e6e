import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.platform 1.1 as Platform

// The baseline of the start-up benchmark: the least a Qt Quick Controls 2
// program with a tray icon has to do before its first window shows.
ApplicationWindow {
    width: 640
    height: 480
    visible: true
    title: "Bare window"

    Label {
        anchors.centerIn: parent
        text: "Bare window"
    }

    Platform.SystemTrayIcon {
        iconSource: "qrc:/bare/icon.png"
        tooltip: "Bare window"
        visible: true
    }
}
