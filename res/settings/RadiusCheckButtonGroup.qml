import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Templates 2.15 as T
import Tobrin.Kit 1.0

// RadiusCheckButtonGroup: a segmented selector.  `clicked` reports only a
// change the user made: clicking the current segment, or setting
// `currentIndex` from outside, emits nothing, so pages can bind the index to
// a setting without writing it back on every load.
Pane {
    id: group
    property var buttonModel: []
    property int currentIndex: 0
    signal clicked(var index)

    padding: 0
    background: null

    Row {
        id: row
        Repeater {
            id: repeater
            model: group.buttonModel
            T.Button {
                id: button
                readonly property bool first: index === 0
                readonly property bool last: index === repeater.count - 1 && !first
                // The selection lives in currentIndex; the buttons only show it.
                // A checked button is checkable, and one that is not exclusive
                // would uncheck itself when clicked again: exclusive, a click
                // on the checked segment leaves it checked.
                checkable: true
                autoExclusive: true
                checked: index === group.currentIndex
                implicitWidth: 74
                implicitHeight: 22
                text: modelData
                font.pixelSize: 10
                font.bold: true

                contentItem: Text {
                    text: button.text
                    font: button.font
                    color: button.checked ? "#FFFFFF" : "#000000"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: RadiusRectangle {
                    objectName: "segmentBackground"
                    implicitWidth: 74
                    implicitHeight: 22
                    readonly property real r: button.height / 2
                    cornersRadius: [button.first ? r : 0, button.last ? r : 0,
                                    button.last ? r : 0, button.first ? r : 0]
                    color: button.checked ? "#1161EA" : "#ECF0F5"
                }
                onClicked: {
                    if (index === group.currentIndex)
                        return
                    group.currentIndex = index
                    group.clicked(index)
                }
            }
        }
    }

    // The segment buttons in order (for the pages' own checks and tests).
    function buttonAt(i) { return repeater.itemAt(i) }
}
