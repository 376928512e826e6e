import QtQuick 2.15
import QtQuick.Controls 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// LanguagePairPicker: the source and target language pickers over
// AppInfo.recg_Lang_list with the swap button between them, on a rounded
// group.  The indices are the caller's to load and save.
// Each picker is `pickerWidth` wide or as wide as its whole name needs, as
// far as the caller's bar leaves room (`maximumWidth`); where the room is
// short a picker gives up its spare width first, and a name that still does
// not fit ends in an ellipsis instead of being cut.
Rectangle {
    id: group
    property alias sourceIndex: sourcePicker.currentIndex
    property alias targetIndex: targetPicker.currentIndex
    readonly property alias sourcePicker: sourcePicker
    readonly property alias targetPicker: targetPicker
    readonly property alias swapButton: swapButton
    property real maximumWidth: Number.POSITIVE_INFINITY

    readonly property int pickerWidth: 65
    readonly property int caretWidth: 16
    readonly property real sourceNeeds: needs(sourceName, sourcePicker)
    readonly property real targetNeeds: needs(targetName, targetPicker)

    function swap() {
        var s = sourcePicker.currentIndex
        sourcePicker.currentIndex = targetPicker.currentIndex
        targetPicker.currentIndex = s
    }

    // What a picker needs to show its whole name, which is indented by the
    // box's padding and its own.
    function needs(metrics, picker) {
        return Math.ceil(metrics.advanceWidth) + 2 * picker.leftPadding + picker.rightPadding
    }
    function wants(need) {
        return Math.max(pickerWidth, need)
    }

    // A picker's share of the room: what it wants if both fit; else what
    // it needs, and half of what is left, if both names fit whole; else a
    // half, or what the other, shorter one leaves.
    function share(own, other) {
        var room = group.width - swapButton.width
        if (wants(own) + wants(other) <= room)
            return wants(own)
        if (own + other <= room)
            return own + (room - own - other) / 2
        if (own <= room / 2)
            return own
        if (other <= room / 2)
            return room - other
        return room / 2
    }

    color: "#ECF0F5"
    radius: height / 2
    implicitHeight: 21
    implicitWidth: Math.min(wants(sourceNeeds) + swapButton.width + wants(targetNeeds), maximumWidth)

    TextMetrics {
        id: sourceName
        font: sourcePicker.font
        text: sourcePicker.displayText
    }
    TextMetrics {
        id: targetName
        font: targetPicker.font
        text: targetPicker.displayText
    }

    component PickerName: Text {
        required property var picker
        text: picker.displayText
        font: picker.font
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: picker.enabled ? "#323E54" : Theme.disabledTextColor
    }

    Row {
        anchors.verticalCenter: parent.verticalCenter
        RadiusComboBox {
            id: sourcePicker
            objectName: "sourcePicker"
            width: group.share(group.sourceNeeds, group.targetNeeds)
            height: 21
            leftPadding: 3
            indicatorWidth: group.caretWidth
            contentItem: PickerName {
                objectName: "sourceName"
                picker: sourcePicker
            }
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
            width: group.share(group.targetNeeds, group.sourceNeeds)
            height: 21
            leftPadding: 2
            indicatorWidth: group.caretWidth
            contentItem: PickerName {
                objectName: "targetName"
                picker: targetPicker
            }
            popupExWidth: 40
            model: AppInfo.recg_Lang_list
            textRole: "name"
        }
    }
}
