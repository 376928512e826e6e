import QtQuick 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// Builds a new screenshot overlay, with a new picture of the screen, for
// every change of the hub's screenshot_activate_window.  An overlay still on
// screen is hidden first and the picture is taken a moment later, so the new
// picture never shows the old overlay.
QtObject {
    id: launcher
    // The first overlay gets 2 (the counter grows before each use).
    property int counter: 1
    property var overlay: null
    // Time for the windows under a hidden overlay to repaint.
    property int repaintDelay: 250
    readonly property url overlayUrl: Qt.resolvedUrl("ScreenshotWindow.qml")

    function activate() {
        var old = overlay
        overlay = null
        if (old) {
            var wasVisible = old.visible
            old.hide()
            old.destroy()
            if (wasVisible) {
                pending.restart()
                return
            }
        }
        build()
    }

    function build() {
        var component = Qt.createComponent(overlayUrl)
        if (component.status !== Component.Ready) {
            console.warn("screenshot overlay:", component.errorString())
            return
        }
        counter += 1
        overlay = component.createObject(null, { "imageCount": counter })
        WindowRouter.adopt(overlay)
        if (overlay)
            overlay.open()
    }

    property Timer pending: Timer {
        interval: launcher.repaintDelay
        onTriggered: launcher.build()
    }

    property Connections hubWatch: Connections {
        target: typeof BizDelegate !== "undefined" ? BizDelegate : null
        function onScreenshot_activate_windowChanged() {
            launcher.activate()
        }
    }
}
