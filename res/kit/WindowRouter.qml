pragma Singleton
import QtQuick 2.15

// WindowRouter: top-level windows by route.  `routes` maps a route to a QML
// file address.  navigate(route, argument) creates the route's window (the
// window's own `visible` decides whether it shows); for a window whose
// launchMode is singleInstance a second navigate brings the existing one
// forward instead.  exit(code) destroys every window it made and ends the
// event loop with code (931 asks the program to restart itself).
QtObject {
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

    function exit(code) {
        var alive = liveWindows()
        windows = []
        for (var i = 0; i < alive.length; ++i)
            alive[i].destroy()
        Qt.exit(code)
    }
}
