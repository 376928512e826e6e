import QtQml 2.15
import Tobrin 1.0

// The quiet version check: once per run, `delay` ms after it is planned (on
// the first registration information), on the wall clock.  A QML Timer counts
// on the scene graph's animation clock while an animation runs (the notice
// line scrolls), and that clock runs ahead of the wall clock where frames
// come faster than the screen refreshes; so the due time is kept here and the
// timer only wakes the check up.  The reply comes back through the hub's
// notification map, like every other version reply.
QtObject {
    id: check

    property int delay: 7000
    property bool done: false
    // Wall-clock milliseconds at which the check is due; 0 until planned.
    property double due: 0
    // The wall clock in milliseconds since the epoch; tests replace it.
    property var wallClock: function () { return Date.now() }

    readonly property Timer timer: Timer {
        repeat: false
        onTriggered: check.woke()
    }

    readonly property NetworkCB callback: NetworkCB {
        onSuccess: function (result) {
            BizDelegate.postNotice(BizEV.CB_EV_CHECK_VERSION_POST, { "data": result })
        }
    }

    // Plans the check `delay` ms from now, unless it has run.
    function plan() {
        if (done)
            return
        due = wallClock() + delay
        wakeIn(delay)
    }

    function wakeIn(ms) {
        timer.interval = Math.max(1, Math.ceil(ms))
        timer.restart()
    }

    // Early by the wall clock: sleep again for what is left.
    function woke() {
        var left = due - wallClock()
        if (left > 0)
            wakeIn(left)
        else
            run()
    }

    function run() {
        if (done)
            return
        done = true
        BizDelegate.requestNet(BizEV.CB_EV_CHECK_VERSION_POST, "quiet", AppInfo.version, callback)
    }
}
