import QtQuick 2.15
import QtQuick.Window 2.15

// FramelessWindow: a top-level window without the system frame, with an
// AppBar on top that shows its `title` (`appBar`, e.g. appBar.showClose) and
// an InfoBar (showInfo/showSuccess/showWarning/showError).  Options: `stayTop`,
// `toolWindow` (no task-bar entry), `noFocus` (never takes the keyboard focus,
// for windows that show text while another program is typed into),
// `fixSize`, `fitsAppBarWindows` (content starts under the bar), and
// `initialItem` (a URL or Component loaded as the content).  Closing hides
// the window; it is destroyed only when `autoDestroy` is set.  `route`,
// `launchMode` and `argument` are used by WindowRouter.
Window {
    id: window
    property bool stayTop: false
    property bool toolWindow: false
    property bool noFocus: false
    property bool fixSize: false
    property bool fitsAppBarWindows: false
    property bool autoDestroy: false
    property var initialItem
    property string route
    property int launchMode: WindowRouter.standard
    property var argument
    property alias appBar: appBar
    property alias infoBar: infoBar
    readonly property Item contentArea: content
    default property alias contentData: content.data

    flags: (toolWindow ? Qt.Tool : Qt.Window) | Qt.FramelessWindowHint
           | (stayTop ? Qt.WindowStaysOnTopHint : 0)
           | (noFocus ? Qt.WindowDoesNotAcceptFocus : 0)
    color: Theme.windowColor

    minimumWidth: fixSize ? width : 0
    maximumWidth: fixSize ? width : 16777215
    minimumHeight: fixSize ? height : 0
    maximumHeight: fixSize ? height : 16777215

    // Lets an item of the content that lies under the app bar take clicks.
    function setHitTestVisible(item) {
        var items = appBar.hitTestItems.slice()
        items.push(item)
        appBar.hitTestItems = items
    }
    function showInfo(text, duration) { infoBar.showInfo(text, duration) }
    function showSuccess(text, duration) { infoBar.showSuccess(text, duration) }
    function showWarning(text, duration) { infoBar.showWarning(text, duration) }
    function showError(text, duration) { infoBar.showError(text, duration) }

    onClosing: {
        if (autoDestroy)
            Qt.callLater(window.destroy)
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.topMargin: window.fitsAppBarWindows ? 0 : appBar.height
        Loader {
            anchors.fill: parent
            active: window.initialItem !== undefined && window.initialItem !== null
            // A URL (text or url value) is loaded as a source; anything else must be a Component.
            readonly property bool isComponent: !!window.initialItem && typeof window.initialItem.createObject === "function"
            sourceComponent: isComponent ? window.initialItem : null
            source: isComponent ? "" : (window.initialItem ? String(window.initialItem) : "")
        }
    }
    AppBar {
        id: appBar
        title: window.title
        z: 10
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }
    InfoBar {
        id: infoBar
        z: 20
        anchors.top: parent.top
        anchors.topMargin: appBar.height + 8
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
