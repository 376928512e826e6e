import QtQuick 2.15
import QtQuick.Window 2.15

// Stands in for the screenshot overlay: the properties the page's loader sets.
Window {
    property int imageCount: 0
    width: 120
    height: 80
    visible: false
}
