import QtQuick 2.15
import QtQuick.Shapes 1.15

// RadiusRectangle: a rectangle with its own radius per corner, in the order
// top-left, top-right, bottom-right, bottom-left.  The corners are quadratic
// curves through the corner point, which reads a little softer than circular
// arcs at the small sizes the segmented controls use.
Shape {
    id: shape
    property var cornersRadius: [0, 0, 0, 0]
    property color color: "transparent"
    property color borderColor: "transparent"
    property int borderWidth: 0

    // Missing or negative entries count as square corners.
    function radiusAt(i) {
        var r = cornersRadius && cornersRadius.length > i ? Number(cornersRadius[i]) : 0
        return isNaN(r) || r < 0 ? 0 : r
    }

    // The layer smooths the curved edges: the shape is drawn at twice its
    // size and scaled down smoothly (multisampling costs the software
    // renderers several megabytes).  A shape that draws nothing (an
    // unselected tab is transparent) needs no layer.
    readonly property int smoothingScale: 2
    layer.enabled: shape.color.a > 0 || (shape.borderWidth > 0 && shape.borderColor.a > 0)
    layer.textureSize: Qt.size(Math.ceil(width) * smoothingScale, Math.ceil(height) * smoothingScale)
    layer.smooth: true

    ShapePath {
        fillColor: shape.color
        strokeColor: shape.borderColor
        strokeWidth: shape.borderWidth
        startX: 0
        startY: shape.radiusAt(0)

        PathQuad { x: shape.radiusAt(0); y: 0; controlX: 0; controlY: 0 }
        PathLine { x: shape.width - shape.radiusAt(1); y: 0 }
        PathQuad { x: shape.width; y: shape.radiusAt(1); controlX: shape.width; controlY: 0 }
        PathLine { x: shape.width; y: shape.height - shape.radiusAt(2) }
        PathQuad { x: shape.width - shape.radiusAt(2); y: shape.height; controlX: shape.width; controlY: shape.height }
        PathLine { x: shape.radiusAt(3); y: shape.height }
        PathQuad { x: 0; y: shape.height - shape.radiusAt(3); controlX: 0; controlY: shape.height }
        PathLine { x: 0; y: shape.radiusAt(0) }
    }
}
