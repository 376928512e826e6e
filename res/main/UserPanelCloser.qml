import QtQuick 2.15

// While the user panel is open, a press anywhere in the main window, the app
// bar included, closes it, except on the avatar, whose click closes it; the
// press goes on to what lies under it.  The owner puts it over the whole
// window's content.
MouseArea {
    id: closer

    // The dialog host, which holds the panel.
    property QtObject dialogs: null
    property Item avatar: null

    anchors.fill: parent
    // Above the window's app bar and info bar.
    z: 100000
    enabled: dialogs !== null && dialogs.userPanelOpen
    acceptedButtons: Qt.AllButtons
    onPressed: {
        if (!avatar.contains(avatar.mapFromItem(closer, mouse.x, mouse.y)))
            dialogs.closeUserPanel()
        mouse.accepted = false
    }
}
