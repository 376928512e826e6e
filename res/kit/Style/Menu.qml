import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// Style: pop-up menu on the surface colour, as wide as its widest entry and
// at least as wide as its background.
T.Menu {
    id: control
    // The list does not report the widths of its entries, so the menu asks
    // them itself; it follows entries added, removed or renamed.
    readonly property real widestItemWidth: {
        var widest = 0
        for (var i = 0; i < count; ++i) {
            var item = itemAt(i)
            if (item)
                widest = Math.max(widest, item.implicitWidth)
        }
        return widest
    }
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            widestItemWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 0
    padding: 4
    overlap: 1
    font: Typography.body

    delegate: MenuItem {}
    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
        ScrollIndicator.vertical: ScrollIndicator {}
    }
    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 30
        color: Theme.surfaceColor
        radius: 6
        border.width: 1
        border.color: Theme.dividerColor
        Shadow { radius: 6 }
    }
}
