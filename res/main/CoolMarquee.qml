import QtQuick 2.15
import QtQuick.Controls 2.15
import Tobrin.Kit 1.0

// CoolMarquee: a line that scrolls a list of notices one after the other.
// Each notice ({title, url, action, duration, startMode, ...}) scrolls in
// passes for its "duration" seconds (the pass under way finishes), then the
// next one starts; the last one ends by its "action": 0 hides it, 1 leaves
// it centred.  A pass takes width × speedFactor ms.  Hovering pauses a pass.
// The owner sets `model` and `currentIndex` and calls start().
Item {
    id: marquee
    objectName: "coolMarquee"
    property var model: [{ "title": "", "url": "", "action": 1, "duration": 30, "startMode": 0 }]
    property int speedFactor: 30
    property int currentIndex: 0
    property Component delegate: Label {
        text: modelData && modelData.title !== undefined ? modelData.title : ""
        // Notices come from the backend: shown as they are, never as markup.
        textFormat: Text.PlainText
    }
    property int layoutDirection: Qt.LeftToRight
    // Set while the current notice loops; cleared when its duration is over.
    property bool looping: true
    readonly property var currentNotice: model && currentIndex >= 0 && currentIndex < model.length
                                         ? model[currentIndex] : null
    readonly property Item noticeItem: loader.item
    readonly property bool running: scroll.running
    readonly property bool paused: scroll.paused
    // Wait between start() and the notice's first pass.
    property int startDelay: 200

    clip: true
    implicitWidth: 400
    implicitHeight: 40

    // A new list waits for start() like a freshly loaded notice.
    onModelChanged: {
        scroll.stop()
        durationTimer.stop()
        if (loader.item) {
            loader.item.visible = false
            loader.item.x = passFrom()
        }
    }

    function start() {
        var timer = Qt.createQmlObject("import QtQuick 2.15; Timer { repeat: false }", marquee, "CoolMarquee.startTimer")
        timer.interval = marquee.startDelay
        timer.triggered.connect(function () {
            timer.destroy()
            marquee.run()
        })
        timer.start()
    }

    function stopLoop() {
        looping = false
    }

    function run() {
        if (!loader.item)
            return
        loader.item.visible = true
        looping = true
        scroll.stop()
        scroll.from = passFrom()
        scroll.to = passTo()
        scroll.duration = Math.max(1, width * speedFactor)
        scroll.start()
        durationTimer.stop()
        var notice = currentNotice
        durationTimer.interval = Math.max(0, Number(notice && notice.duration !== undefined ? notice.duration : 0) * 1000)
        durationTimer.start()
    }

    function passFrom() {
        var w = loader.item ? loader.item.width : 0
        return layoutDirection === Qt.RightToLeft ? width : -w
    }
    function passTo() {
        var w = loader.item ? loader.item.width : 0
        return layoutDirection === Qt.RightToLeft ? -w : width
    }

    function passEnded() {
        if (looping) {
            scroll.restart()
            return
        }
        if (model && currentIndex < model.length - 1) {
            currentIndex += 1
            start()
            return
        }
        var notice = currentNotice
        var action = notice && notice.action !== undefined ? Number(notice.action) : 1
        if (!loader.item)
            return
        if (action === 0)
            loader.item.visible = false
        else
            loader.item.x = (width - loader.item.width) / 2
    }

    Loader {
        id: loader
        sourceComponent: marquee.delegate
        anchors.verticalCenter: parent.verticalCenter
        property var modelData: marquee.currentNotice
        property int index: marquee.currentIndex
        // A freshly loaded notice waits for start().
        onLoaded: {
            item.visible = false
            item.x = marquee.passFrom()
        }
    }

    NumberAnimation {
        id: scroll
        target: loader.item
        property: "x"
        easing.type: Easing.Linear
        onFinished: marquee.passEnded()
    }

    Timer {
        id: durationTimer
        repeat: false
        onTriggered: marquee.stopLoop()
    }

    HoverHandler {
        id: hover
        onHoveredChanged: {
            if (hovered && scroll.running)
                scroll.pause()
            else if (!hovered && scroll.paused)
                scroll.resume()
        }
    }
}
