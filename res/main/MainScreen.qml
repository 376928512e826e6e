import QtQuick 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// Stand-in for the main screen until it is built: the product name, the
// version and the window's title, on the window's colour.
Rectangle {
    color: Theme.windowColor

    Column {
        anchors.centerIn: parent
        spacing: 12
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/qt/qml/Tobrin/logo_win.png"
            width: 64
            height: 64
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("欢迎使用 Pellaro AI 语音鼠标")
            font.pixelSize: 20
            font.bold: true
            color: Theme.textColor
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("版本 %1").arg(AppInfo.version)
            font.pixelSize: 13
            color: Theme.secondaryTextColor
        }
    }
}
