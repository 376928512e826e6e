import QtQuick 2.15
import QtQuick.Layouts 1.15
import Tobrin.Kit 1.0

// GradientLabel: a section heading (accent bar, title, accented subtitle).
// Children declared inside it land after the filler, at the right end.
RowLayout {
    id: root
    property string title
    property string subTitle

    anchors.fill: parent
    anchors.leftMargin: 8
    spacing: 0

    Rectangle {
        objectName: "bar"
        Layout.preferredWidth: 6
        Layout.preferredHeight: 20
        radius: Theme.radius
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.primaryColor }
            GradientStop { position: 1; color: "#0095FF" }
        }
    }
    Item { Layout.preferredWidth: 12 }
    Text {
        objectName: "titleText"
        text: root.title
        font.pixelSize: 14
        font.bold: true
        color: Theme.textColor
    }
    Text {
        objectName: "subTitleText"
        text: root.subTitle
        font.pixelSize: 14
        font.bold: true
        color: Theme.primaryColor
    }
    Item {
        objectName: "filler"
        Layout.fillWidth: true
    }
}
