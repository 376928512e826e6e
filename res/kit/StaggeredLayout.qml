import QtQuick 2.15

// StaggeredLayout: `model` items made by `delegate`, in as many columns of
// `itemWidth` as fit the width; each item goes to the shortest column, so
// items of different heights pack without gaps.  Its height follows the
// tallest column.
Item {
    id: layout
    property alias model: repeater.model
    property alias delegate: repeater.delegate
    property int itemWidth: 200
    property int rowSpacing: 8
    property int colSpacing: 8
    readonly property int columns: Math.max(1, Math.floor((width + colSpacing) / (itemWidth + colSpacing)))
    readonly property alias count: repeater.count

    implicitHeight: 0

    function relayout() {
        var heights = []
        for (var c = 0; c < columns; ++c)
            heights.push(0)
        for (var i = 0; i < repeater.count; ++i) {
            var item = repeater.itemAt(i)
            if (!item)
                continue
            var column = 0
            for (var k = 1; k < columns; ++k)
                if (heights[k] < heights[column])
                    column = k
            item.width = itemWidth
            item.x = column * (itemWidth + colSpacing)
            item.y = heights[column]
            heights[column] += item.height + rowSpacing
        }
        var tallest = 0
        for (var j = 0; j < columns; ++j)
            tallest = Math.max(tallest, heights[j] - rowSpacing)
        implicitHeight = Math.max(0, tallest)
    }

    onColumnsChanged: Qt.callLater(relayout)
    onItemWidthChanged: Qt.callLater(relayout)

    Repeater {
        id: repeater
        onItemAdded: {
            item.heightChanged.connect(function () { Qt.callLater(layout.relayout) })
            Qt.callLater(layout.relayout)
        }
        onItemRemoved: Qt.callLater(layout.relayout)
    }
}
