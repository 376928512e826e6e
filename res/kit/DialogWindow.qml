import QtQuick 2.15
import QtQuick.Window 2.15
import Tobrin.Kit 1.0

// DialogWindow: a modal top-level window without the system frame, for dialogs
// that bring their own title row.  open() lays the content out and shows it,
// placed from its final size: by `placement` when set (a function that sets
// the dialog's x and y), else centred over `transientParent` (or the screen)
// while `centred` is on, else at the x and y the caller set.  `dialogWidth`
// fixes the width; the height follows the content unless set.  close() hides
// it (through WindowHelper.closeDialog, which keeps the X11 back end off the
// window manager's frame once it is gone); the object stays for the next
// open().  Escape in the active dialog does what its close button does:
// dismiss(), which closes it and emits dismissed() for a dialog whose close
// button does more (both its close button and Escape call dismiss() then); a
// dialog that Escape leaves open sets `closesOnEscape` to false.  A dialog
// with a translucent window colour (rounded corners) gets an opaque backdrop
// where no compositor runs, since the clear parts would show black there.
Window {
    id: dialog
    property int dialogWidth: 320
    property bool centred: true
    property var placement: null
    // What covers the clear parts of the window where no compositor runs.
    property color backdropColor: Theme.surfaceColor
    readonly property bool backdropShown: backdrop.visible
    default property alias contentData: body.data
    readonly property Item contentArea: body
    property bool closesOnEscape: true

    // opening() comes first, before the dialog is laid out and placed: the
    // place to reset what it shows.  opened() comes once it is shown.
    signal opening()
    signal opened()
    signal dismissed()

    flags: Qt.Dialog | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    color: Theme.surfaceColor
    visible: false
    width: dialogWidth
    height: Math.max(1, body.childrenRect.y + body.childrenRect.height)

    function open() {
        opening()
        // The content may have changed since the dialog was last shown; a
        // hidden window would only lay it out once shown, after placement.
        WindowHelper.layOut(dialog)
        if (typeof placement === "function") {
            placement(dialog)
        } else if (centred) {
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

    function dismiss() {
        close()
        dismissed()
    }

    Rectangle {
        id: backdrop
        objectName: "dialogBackdrop"
        // The window's own size, like the content's: the root item follows a
        // new height only once the window system confirms it, so a frame
        // drawn in between would leave the bottom corners uncovered.
        width: dialog.width
        height: dialog.height
        visible: !WindowHelper.compositing && dialog.color.a < 1
        color: dialog.backdropColor
    }

    Item {
        id: body
        width: dialog.width
        height: dialog.height
        // It has the keyboard while nothing in the dialog has, and the keys
        // that the item with the keyboard leaves (a field, a button) come up
        // to it.  An open list closes on Escape by itself and uses the key.
        focus: true
        Keys.onEscapePressed: function (event) {
            if (dialog.closesOnEscape)
                dialog.dismiss()
            else
                event.accepted = false
        }
    }
}
