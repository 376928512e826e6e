import QtQuick 2.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The permission window (route "/prem"): made hidden at start and kept; its
// screen brings it forward when the main screen's warning bar asks, and its
// close button hides it.
FramelessWindow {
    id: window
    width: 820
    height: 460
    fixSize: true
    launchMode: WindowRouter.singleInstance
    stayTop: false
    visible: false
    autoDestroy: false
    fitsAppBarWindows: true
    title: qsTr("权限管理")
    appBar.height: 40
    appBar.showMinimize: false
    appBar.showMaximize: false
    appBar.showClose: true

    readonly property alias screen: screen

    MacPermissionScreen {
        id: screen
        anchors.fill: parent
        window: window
    }
}
