pragma Singleton
import QtQuick 2.15

// WindowRouter: top-level windows by route.  `routes` maps a route to a QML
// file address.  navigate(route, argument) creates the route's window (the
// window's own `visible` decides whether it shows); for a window whose
// launchMode is singleInstance a second navigate brings the existing one
// forward instead.  adopt(window) takes a window made elsewhere in with the
// others.  exit(code) destroys every window and ends the event loop with code
// (931 asks the program to restart itself).  However the event loop ends, the
// windows go at its end.
QtObject {
    id: router
    readonly property int standard: 0
    readonly property int singleInstance: 1

    property var routes: ({})
    property url windowIcon
    property var windows: []

    function liveWindows() {
        var alive = windows.filter(function (w) { return w !== null && w !== undefined })
        if (alive.length !== windows.length)
            windows = alive
        return alive
    }

    function findWindow(route) {
        var alive = liveWindows()
        for (var i = 0; i < alive.length; ++i)
            if (alive[i].route === route)
                return alive[i]
        return null
    }

    function navigate(route, argument) {
        var address = routes[route]
        if (address === undefined) {
            console.warn("WindowRouter: no route", route)
            return null
        }
        var existing = findWindow(route)
        if (existing && existing.launchMode === singleInstance) {
            if (argument !== undefined)
                existing.argument = argument
            existing.show()
            existing.raise()
            existing.requestActivate()
            return existing
        }
        var component = Qt.createComponent(address)
        if (component.status !== Component.Ready) {
            console.warn("WindowRouter:", route, component.errorString())
            return null
        }
        var window = component.createObject(null)
        if (!window) {
            console.warn("WindowRouter: cannot create", route)
            return null
        }
        if ("route" in window)
            window.route = route
        if (argument !== undefined && "argument" in window)
            window.argument = argument
        var list = liveWindows()
        list.push(window)
        windows = list
        return window
    }

    // A window that is not a route (a popup made once, an overlay made for
    // each use) goes with the routes' windows.
    function adopt(window) {
        if (!window)
            return
        var list = liveWindows()
        if (list.indexOf(window) < 0)
            list.push(window)
        windows = list
    }

    // destroy() stops a window's bindings at once and deletes it at the next
    // turn of the event loop.
    function destroyAll() {
        var alive = liveWindows()
        windows = []
        for (var i = 0; i < alive.length; ++i)
            alive[i].destroy()
    }

    function exit(code) {
        destroyAll()
        Qt.exit(code)
    }

    // The application deletes what was destroyed right after this signal,
    // before the program goes on to its shutdown, whatever ended the event
    // loop (a quit signal, the tray, a restart).  A window left standing would
    // only go with the engine's script heap, after the engine has destroyed
    // its singletons, in an order of its own: its bindings would read a theme
    // that is gone.
    property Connections quitWatch: Connections {
        target: Qt.application
        function onAboutToQuit() {
            router.destroyAll()
        }
    }
}
