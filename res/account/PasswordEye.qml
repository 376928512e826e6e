import QtQuick 2.15
import Tobrin.Kit 1.0

// PasswordEye: shows the password of `field` while it is held down.
IconButton {
    property Item field: null
    implicitWidth: 22
    implicitHeight: 22
    iconSource: FluentIcons.graph_RedEye
    iconSize: 12
    onPressedChanged: if (field) field.echoMode = pressed ? TextInput.Normal : TextInput.Password
}
