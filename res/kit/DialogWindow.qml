import QtQuick 2.15
import QtQuick.Window 2.15
import Tobrin.Kit 1.0

// DialogWindow: a modal top-level window without the system frame, for dialogs
// that bring their own title row.  open() shows it: centred over
// `transientParent` (or the screen) while `centred` is on, else at the x and y
// the caller set, and asks for the focus unless the window never takes it.
// `dialogWidth` fixes the width; the height follows the content unless set.
// close() hides it (through WindowHelper.closeDialog, which keeps the X11
// back end off the window manager's frame once it is gone); the object stays
// for the next open().
Window {
    id: dialog
    property int dialogWidth: 320
    property bool centred: true
    default property alias contentData: body.data
    readonly property Item contentArea: body

    signal opened()

    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    color: Theme.surfaceColor
    visible: false
    width: dialogWidth
    height: Math.max(1, body.childrenRect.y + body.childrenRect.height)

    function open() {
        if (centred) {
            var p = dialog.transientParent
            if (p) {
                dialog.x = p.x + Math.round((p.width - dialog.width) / 2)
                dialog.y = p.y + Math.round((p.height - dialog.height) / 2)
            } else {
                dialog.x = Math.round((Screen.width - dialog.width) / 2)
                dialog.y = Math.round((Screen.height - dialog.height) / 2)
            }
        }
        dialog.show()
        dialog.raise()
        if (!(dialog.flags & Qt.WindowDoesNotAcceptFocus))
            dialog.requestActivate()
        opened()
    }

    function close() {
        WindowHelper.closeDialog(dialog)
    }

    Item {
        id: body
        width: dialog.width
        height: dialog.height
    }
}
