import QtQuick 2.15

// RoundImage: an image clipped to a rounded rectangle (`radius`; half the
// width makes a circle), with an optional border.  The clipping is one small
// shader over the image's own texture: no offscreen layer for the image or
// its mask.
Item {
    id: root
    property alias source: image.source
    property alias fillMode: image.fillMode
    property alias status: image.status
    property alias cache: image.cache
    property alias sourceSize: image.sourceSize
    property real radius: 0
    property color borderColor: "transparent"
    property int borderWidth: 0

    Image {
        id: image
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: false
    }
    ShaderEffect {
        anchors.fill: parent
        visible: image.status === Image.Ready
        property var source: image
        // The part of the texture the image shows: a cropped image paints
        // beyond its box, a fitted one within it.
        property size shown: Qt.size(image.paintedWidth > 0 ? width / image.paintedWidth : 1,
                                     image.paintedHeight > 0 ? height / image.paintedHeight : 1)
        property size box: Qt.size(width, height)
        property real radius: Math.max(0, Math.min(root.radius, width / 2, height / 2))
        fragmentShader: "
            varying highp vec2 qt_TexCoord0;
            uniform sampler2D source;
            uniform highp vec2 shown;
            uniform highp vec2 box;
            uniform highp float radius;
            uniform lowp float qt_Opacity;
            void main() {
                highp vec2 uv = 0.5 + (qt_TexCoord0 - 0.5) * shown;
                highp vec2 p = abs((qt_TexCoord0 - 0.5) * box) - 0.5 * box + radius;
                highp float d = length(max(p, 0.0)) + min(max(p.x, p.y), 0.0) - radius;
                lowp float inside = clamp(0.5 - d, 0.0, 1.0);
                if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0)
                    inside = 0.0;
                gl_FragColor = texture2D(source, uv) * inside * qt_Opacity;
            }"
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.color: root.borderColor
        border.width: root.borderWidth
        visible: root.borderWidth > 0
    }
}
