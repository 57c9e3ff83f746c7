import QtQuick
import QtQuick.Shapes
import Ravovod

// A circular progress ring that turns endlessly.
Item {
    id: spinner

    property color color: AppTheme.colors.primary
    property real strokeWidth: 3
    property bool running: visible

    implicitWidth: 24
    implicitHeight: 24

    Shape {
        id: ring
        anchors.fill: parent
        antialiasing: true
        // Curved strokes need multisampling to look smooth on a GPU. The software renderer
        // antialiases shapes itself, and there a layer is redrawn every frame while anything
        // in the window moves.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4

        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.width / 2
                centerY: spinner.height / 2
                radiusX: Math.max(1, spinner.width / 2 - spinner.strokeWidth / 2)
                radiusY: Math.max(1, spinner.height / 2 - spinner.strokeWidth / 2)
                startAngle: -90
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
