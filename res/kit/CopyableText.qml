import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Templates 2.15 as T

// CopyableText: text the user can select and copy, read-only unless
// `readOnly` is cleared.  A right click opens the text menu (cut, copy,
// paste, undo, select all; the editing entries only when editable).
T.TextArea {
    id: control
    readOnly: true
    selectByMouse: true
    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    color: Theme.textColor
    selectionColor: Theme.primaryColor
    selectedTextColor: "#FFFFFF"
    font: Typography.body
    padding: 0
    implicitWidth: Math.max(contentWidth + leftPadding + rightPadding, 20)
    implicitHeight: contentHeight + topPadding + bottomPadding

    // The text menu, made on the first right click (null before): a page
    // shows many of these texts and its first frame should not wait for
    // menus nobody opened.
    readonly property alias textMenu: made.menu

    function menu() {
        if (!made.menu)
            made.menu = menuComponent.createObject(control, { "parent": control })
        return made.menu
    }

    QtObject {
        id: made
        property Menu menu: null
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        cursorShape: Qt.IBeamCursor
        onClicked: control.menu().popup()
    }

    Component {
        id: menuComponent
        Menu {
            objectName: "textMenu"
            MenuItem {
                text: qsTr("Cut")
                visible: !control.readOnly
                height: visible ? implicitHeight : 0
                enabled: control.selectedText !== ""
                onTriggered: control.cut()
            }
            MenuItem {
                text: qsTr("Copy")
                enabled: control.selectedText !== ""
                onTriggered: control.copy()
            }
            MenuItem {
                text: qsTr("Paste")
                visible: !control.readOnly
                height: visible ? implicitHeight : 0
                enabled: control.canPaste
                onTriggered: control.paste()
            }
            MenuItem {
                text: qsTr("Undo")
                visible: !control.readOnly
                height: visible ? implicitHeight : 0
                enabled: control.canUndo
                onTriggered: control.undo()
            }
            MenuItem {
                text: qsTr("Select All")
                onTriggered: control.selectAll()
            }
        }
    }
}
