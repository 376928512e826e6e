import QtQuick 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The OCR result: recognised text and its translation (OcrScreen).  Made
// once at start, hidden; every pulse of the hub's ocr_activate_window shows
// it.  A refusal for lack of coins while its run waits for a result hides it.
FramelessWindow {
    id: window
    width: 533
    height: 277
    fixSize: true
    toolWindow: true
    stayTop: true
    visible: false
    fitsAppBarWindows: true
    launchMode: WindowRouter.singleInstance
    title: "Pellaro"
    initialItem: Resolver.toUrl("res/OcrScreen.qml")
    appBar.showMinimize: false
    appBar.showMaximize: false
    appBar.showClose: false
    // The screen draws its own bar: logo and close button, no title.
    appBar.title: ""

    readonly property QtObject hub: typeof BizDelegate !== "undefined" ? BizDelegate : null

    Connections {
        target: window.hub
        function onOcr_activate_windowChanged() {
            window.visible = true
        }
        function onNotificationChanged() {
            var note = window.hub.notification
            if (note && note.event === BizEV.CB_EV_COIN_NOT_ENOUGH && window.visible && window.hub.ocr_busy)
                window.hide()
        }
    }
}
