import QtQuick 2.15
import QtQuick.Shapes 1.15

// ProgressRing: a busy ring.  Indeterminate (default) it spins while
// `running` and visible; otherwise it shows `progress` (0 to 1) as an arc.
Item {
    id: ring
    property bool indeterminate: true
    property bool running: true
    property real progress: 0
    property int strokeWidth: 4
    property color color: Theme.primaryColor
    property color backgroundColor: Theme.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.08)
    readonly property bool spinning: spin.running

    implicitWidth: 56
    implicitHeight: 56

    Shape {
        id: shape
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        readonly property real r: (Math.min(width, height) - ring.strokeWidth) / 2
        ShapePath {
            strokeColor: ring.backgroundColor
            strokeWidth: ring.strokeWidth
            fillColor: "transparent"
            PathAngleArc {
                centerX: shape.width / 2
                centerY: shape.height / 2
                radiusX: shape.r
                radiusY: shape.r
                startAngle: 0
                sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: ring.color
            strokeWidth: ring.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: shape.width / 2
                centerY: shape.height / 2
                radiusX: shape.r
                radiusY: shape.r
                startAngle: -90
                sweepAngle: ring.indeterminate ? 100 : 360 * Math.max(0, Math.min(1, ring.progress))
            }
        }
        RotationAnimator on rotation {
            id: spin
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: ring.indeterminate && ring.running && ring.visible
        }
    }
}
