import QtQuick 2.15
import QtQuick.Window 2.15
import Tobrin 1.0
import Tobrin.Kit 1.0

// The dictation window: opens while the AI key is held, shows the text so
// far, the microphone level and the time left, and types the final text into
// the focused application.  It never takes the keyboard focus (a tool window
// that does not accept it), so the paste reaches the application the user
// was typing into.  Closing it only hides it.
FramelessWindow {
    id: window
    objectName: "iatWindow"
    width: 260
    height: 260
    fixSize: true
    stayTop: true
    toolWindow: Qt.platform.os !== "osx"
    noFocus: true
    visible: false
    title: BizDelegate.xunfei_iat_state === HubState.IatConnecting ? qsTr("正在连接...")
         : BizDelegate.xunfei_iat_state === HubState.IatConnected ? qsTr("请说话...") : ""
    appBar.height: 30
    appBar.showMinimize: false
    appBar.showMaximize: false
    appBar.showClose: true
    fitsAppBarWindows: true
    initialItem: Resolver.toUrl("res/IatScreen.qml")
}
