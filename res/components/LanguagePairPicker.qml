import QtQuick 2.15
import QtQuick.Controls 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// LanguagePairPicker: the source and target language pickers over
// AppInfo.recg_Lang_list with the swap button between them, on a rounded
// group.  The indices are the caller's to load and save.
Rectangle {
    id: group
    property alias sourceIndex: sourcePicker.currentIndex
    property alias targetIndex: targetPicker.currentIndex
    readonly property alias sourcePicker: sourcePicker
    readonly property alias targetPicker: targetPicker
    readonly property alias swapButton: swapButton

    function swap() {
        var s = sourcePicker.currentIndex
        sourcePicker.currentIndex = targetPicker.currentIndex
        targetPicker.currentIndex = s
    }

    color: "#ECF0F5"
    radius: height / 2
    implicitHeight: 21
    implicitWidth: row.implicitWidth

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        RadiusComboBox {
            id: sourcePicker
            objectName: "sourcePicker"
            width: 65
            height: 21
            leftPadding: 6
            popupExWidth: 40
            model: AppInfo.recg_Lang_list
            textRole: "name"
        }
        IconButton {
            id: swapButton
            objectName: "swapButton"
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 10
            iconSize: 12
            iconSource: FluentIcons.graph_Switch
            onClicked: group.swap()
        }
        RadiusComboBox {
            id: targetPicker
            objectName: "targetPicker"
            width: 65
            height: 21
            leftPadding: 4
            popupExWidth: 40
            model: AppInfo.recg_Lang_list
            textRole: "name"
        }
    }
}
