import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: combo box with a caret glyph and a popup list of ItemDelegates.
T.ComboBox {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    leftPadding: 10
    rightPadding: 10 + (indicator ? indicator.width : 0)
    hoverEnabled: true
    font: Typography.body

    delegate: ItemDelegate {
        width: ListView.view ? ListView.view.width : implicitWidth
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole])
                               : modelData
        font: control.font
        highlighted: control.currentIndex === index
    }

    indicator: Icon {
        x: control.mirrored ? control.leftPadding : control.width - width - 8
        y: control.topPadding + (control.availableHeight - height) / 2
        iconSource: FluentIcons.graph_CaretSolidDown
        iconSize: 16
        iconColor: control.enabled ? Theme.secondaryTextColor : Theme.disabledTextColor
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
        color: control.enabled ? Theme.textColor : Theme.disabledTextColor
        selectionColor: Theme.primaryColor
        selectedTextColor: "#FFFFFF"
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 30
        radius: Theme.radius
        color: control.pressed ? Qt.darker(Theme.controlColor, 1.08)
             : control.hovered ? Qt.darker(Theme.controlColor, 1.04) : Theme.controlColor
        border.width: 1
        border.color: control.activeFocus ? Theme.primaryColor : Theme.controlBorderColor
    }

    popup: T.Popup {
        y: control.height + 2
        width: control.width
        height: Math.min(contentItem.implicitHeight + topPadding + bottomPadding,
                         control.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6
        padding: 4

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
        }
        background: Rectangle {
            color: Theme.surfaceColor
            radius: 6
            border.width: 1
            border.color: Theme.dividerColor
            Shadow { radius: 6 }
        }
    }
}
