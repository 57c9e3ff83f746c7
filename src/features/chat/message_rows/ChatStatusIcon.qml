import QtQuick
import QtQuick.Shapes
import Ravovod

// A delivery line icon: a line icon by name, or "spinner", a turning arc.
Item {
    id: icon

    property string name: ""
    property color color: AppTheme.colors.onSurface
    property real size: 16

    implicitWidth: size
    implicitHeight: size

    AccountViewIcon {
        visible: icon.name !== "spinner"
        anchors.centerIn: parent
        name: icon.name
        color: icon.color
        size: icon.size
    }

    Shape {
        id: spinner
        visible: icon.name === "spinner"
        anchors.centerIn: parent
        width: icon.size
        height: icon.size
        antialiasing: true
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: icon.size / 2
                centerY: icon.size / 2
                radiusX: (icon.size - 2) / 2
                radiusY: (icon.size - 2) / 2
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.visible && icon.visible
        }
    }
}
