import QtQuick 2.15
import QtQuick.Controls 2.15
import Tobrin.Kit 1.0

// CardGrid: a scrollable grid of garden cards, 198 by 134 and 20 apart, in
// as many columns as fit.  `tabIndex` is the tab whose list it last showed
// (-1 before the first).
Flickable {
    id: grid
    property alias delegate: layout.delegate
    property var items: []
    readonly property int count: items.length
    property int tabIndex: -1

    function clear() { items = [] }
    function add(item) {
        var copy = items.slice()
        copy.push(item)
        items = copy
    }

    anchors.fill: parent
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    contentHeight: layout.implicitHeight + 20
    ScrollBar.vertical: ScrollBar {}

    StaggeredLayout {
        id: layout
        width: grid.width - 20
        itemWidth: 198
        rowSpacing: 20
        colSpacing: 20
        model: grid.items
    }
}
