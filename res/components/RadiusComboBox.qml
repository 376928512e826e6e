import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// RadiusComboBox: the pill-shaped combo box of the settings pages and
// popups.  `popupExWidth` widens the list beyond the control for entries
// longer than the control is wide.  `popupOverBox` opens the list over the
// box itself instead of reaching above it, for a box with a label just above.
// `indicatorWidth` narrows the caret's room for small boxes.
T.ComboBox {
    id: control
    property string bgColor: "#ECF0F5"
    property int popupExWidth: 0
    property bool popupOverBox: false
    // The room of the caret at the right end (the text stops before it).
    property int indicatorWidth: 28
    readonly property int entryHeight: 28

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: (indicator ? indicator.width : 0)
    hoverEnabled: true
    font.pixelSize: 11

    Component.onCompleted: contentItem.leftPadding = control.leftPadding

    delegate: ItemDelegate {
        id: entry
        width: ListView.view ? ListView.view.width : implicitWidth
        height: control.entryHeight
        leftPadding: 18
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole])
                               : modelData
        font: control.font
        hoverEnabled: true
        highlighted: control.highlightedIndex === index
        readonly property bool current: control.currentIndex === index

        contentItem: Text {
            text: entry.text
            // Entries are named by the backend and by desktop files: never markup.
            textFormat: Text.PlainText
            font: entry.font
            color: entry.current ? "#FFFFFF" : "#000000"
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Item {
            implicitHeight: control.entryHeight
            Rectangle {
                objectName: "currentFill"
                anchors.fill: parent
                radius: height / 2
                color: Theme.primaryColor
                visible: entry.current
            }
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: entry.pressed ? Theme.pressColor
                     : (entry.hovered || entry.highlighted) ? Theme.hoverColor : "transparent"
            }
        }
    }

    indicator: Item {
        width: control.indicatorWidth
        height: 28
        x: control.mirrored ? 0 : control.width - width
        y: (control.height - height) / 2 + (control.pressed ? 1 : 0)
        Behavior on y {
            NumberAnimation { easing.type: Theme.curve; duration: Theme.fastDuration }
        }
        Icon {
            anchors.centerIn: parent
            width: 10
            height: 10
            iconSize: 10
            iconSource: FluentIcons.graph_CaretSolidDown
            iconColor: control.enabled ? Theme.secondaryTextColor : Theme.disabledTextColor
        }
    }

    contentItem: T.TextField {
        text: control.editable ? control.editText : control.displayText
        enabled: control.editable
        autoScroll: control.editable
        readOnly: control.down
        inputMethodHints: control.inputMethodHints
        validator: control.validator
        selectByMouse: control.selectTextByMouse
        font: control.font
        color: control.enabled ? "#323E54" : Theme.disabledTextColor
        selectionColor: Theme.primaryColor
        selectedTextColor: "#FFFFFF"
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 28
        radius: height / 2
        color: control.bgColor
    }

    popup: T.Popup {
        id: popup
        readonly property real listHeight: list.contentHeight + topPadding + bottomPadding
        // The box's top in its window, taken as the list opens.
        property real boxTop: 0
        // Over the box, the list keeps to the room from the box down to the
        // window's bottom margin and scrolls there, since a list that does
        // not fit is pushed up over the label above the box.  Where that
        // room would show fewer than `fewestRows` entries, the list keeps
        // that many and is pushed up.
        readonly property int fewestRows: 4
        readonly property real room: control.popupOverBox
                                     ? Math.max(control.Window.height - bottomMargin - boxTop,
                                                fewestRows * control.entryHeight + topPadding + bottomPadding)
                                     : control.Window.height - topMargin - bottomMargin
        readonly property real fullHeight: Math.min(listHeight, room)
        onAboutToShow: boxTop = control.mapToItem(null, 0, 0).y
        // Animated instead of the height itself, so the height keeps following the list.
        property real grow: 1
        readonly property bool opening: grow < 1
        width: control.width + control.popupExWidth
        height: fullHeight * grow
        y: control.editable ? control.height
           : control.popupOverBox ? 0
           : -Math.max(control.background ? control.background.height + control.topInset + control.bottomInset : 0,
                       listHeight) / 4
        topMargin: 8
        bottomMargin: 8
        padding: 8
        topPadding: 6
        bottomPadding: 6

        enter: Transition {
            NumberAnimation {
                property: "grow"
                from: 1 / 3
                to: 1
                easing.type: Theme.curve
                duration: Theme.mediumDuration
            }
        }

        contentItem: ListView {
            id: list
            objectName: "popupList"
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: !popup.opening && list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
        }
        background: Rectangle {
            color: "#FFFFFF"
            radius: 14
            Shadow { radius: 14 }
        }
    }
}
