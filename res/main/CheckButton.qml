import QtQuick 2.15
import QtQuick.Controls 2.15
import Tobrin.Kit 1.0

// CheckButton: a navigation entry of the main screen: an icon and a label on
// a tab shape that is rounded on the left, filled while the entry is current.
// `icoName` is a glyph of the kit's icon font (FluentIcons.graph_Mouse) or the
// address of a picture, which is tinted with the entry's colour.
CheckBox {
    id: control
    property string icoName
    property color color: control.checkState !== Qt.Unchecked ? Theme.primaryColor
                          : Theme.dark ? "#FFFFFF" : "#000000"
    // A glyph is one character; anything longer is a picture's address.
    readonly property bool iconIsGlyph: icoName !== "" && Array.from(icoName).length === 1

    padding: 2
    font.pixelSize: 12
    font.bold: true

    indicator: Item {
        implicitWidth: 14
        implicitHeight: 14
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        Icon {
            objectName: "iconGlyph"
            anchors.fill: parent
            visible: control.iconIsGlyph
            iconSource: control.iconIsGlyph ? control.icoName : ""
            iconSize: 14
            iconColor: control.color
        }
        Image {
            id: picture
            objectName: "iconPicture"
            anchors.fill: parent
            source: control.iconIsGlyph ? "" : control.icoName
            sourceSize: Qt.size(28, 28)
            visible: false
        }
        // Tints the picture with the entry's colour, keeping its shape.
        ShaderEffect {
            anchors.fill: parent
            visible: !control.iconIsGlyph && control.icoName !== ""
            property var source: picture
            property color tint: control.color
            fragmentShader: "
                varying highp vec2 qt_TexCoord0;
                uniform sampler2D source;
                uniform lowp vec4 tint;
                uniform lowp float qt_Opacity;
                void main() {
                    lowp float a = texture2D(source, qt_TexCoord0).a;
                    gl_FragColor = tint * a * qt_Opacity;
                }"
        }
    }

    contentItem: Text {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        // Menu entries are named by the backend: never markup.
        textFormat: Text.PlainText
        font: control.font
        color: control.color
        verticalAlignment: Text.AlignVCenter
    }

    background: RadiusRectangle {
        objectName: "tabBackground"
        readonly property real r: (control.height + 4) / 2
        cornersRadius: [r, 0, 0, r]
        color: control.checkState === Qt.Unchecked ? "transparent"
             : Theme.dark ? Qt.rgba(0, 0, 0, 0.45) : Qt.rgba(1, 1, 1, 0.85)
    }
}
