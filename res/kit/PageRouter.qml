import QtQuick 2.15

// PageRouter: pages inside a window, by path.  `routes` maps a path to a QML
// file address or a Component.  navigate(path) shows the page, creating it on
// its first visit; every page is kept, so it holds its state while other
// pages are shown.  `currentPath` and `currentItem` name the visible page.
Item {
    id: router
    property var routes: ({})
    property string currentPath
    property Item currentItem: null
    property var pages: ({})

    signal navigated(string path)

    function pageAt(path) {
        return pages[path] || null
    }

    function navigate(path, argument) {
        var target = routes[path]
        if (target === undefined) {
            console.warn("PageRouter: no route", path)
            return null
        }
        var page = pages[path]
        if (!page) {
            // A url value is an object too: only a Component can make objects.
            var component = (target && typeof target.createObject === "function") ? target : Qt.createComponent(target)
            if (component.status !== Component.Ready) {
                console.warn("PageRouter:", path, component.errorString())
                return null
            }
            page = component.createObject(router, { visible: false })
            if (!page)
                return null
            page.anchors.fill = router
            var cache = pages
            cache[path] = page
            pages = cache
        }
        if (argument !== undefined && "argument" in page)
            page.argument = argument
        if (currentItem && currentItem !== page)
            currentItem.visible = false
        page.visible = true
        currentItem = page
        currentPath = path
        navigated(path)
        return page
    }
}
