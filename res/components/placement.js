.pragma library

// Where the dialogs of the main window open: the one rule for the dialog host
// of the main screen and for the pages that open dialogs of their own.

// Centred on a window, `raise` pixels above its centre, from the dialog's
// size as it is now (a dialog of the kit calls this as its `placement` once
// its content for the opening is laid out).  Nothing moves without a window.
function overWindow(dialog, window, raise) {
    if ("centred" in dialog)
        dialog.centred = false
    if (!window)
        return
    dialog.x = window.x + Math.round((window.width - dialog.width) / 2)
    dialog.y = window.y + Math.round((window.height - dialog.height) / 2) - raise
}
