import QtQuick 2.15
import QtQuick.Window 2.15
import Tobrin 1.0

// The root document until the real user interface arrives: one window that
// start-up shows (or leaves hidden at a start at login).  Closing it ends the
// program, as closing the main window will.
Window {
    id: root
    title: "Pellaro"
    width: 820
    height: 520
    visible: false

    onClosing: function (close) {
        close.accepted = false
        Qt.exit(0)
    }

    Text {
        anchors.centerIn: parent
        text: "Pellaro " + AppInfo.version
        font.pixelSize: 20
    }
}
