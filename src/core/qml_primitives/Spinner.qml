import QtQuick
import Ravovod

// A circular progress ring that turns endlessly while it runs: the ring is one picture
// (SpinnerArc), turned as a whole.
Item {
    id: spinner

    property color color: AppTheme.colors.primary
    property real strokeWidth: 3
    property bool running: visible

    implicitWidth: 24
    implicitHeight: 24

    SpinnerArc {
        anchors.fill: parent
        color: spinner.color
        strokeWidth: spinner.strokeWidth

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running
        }
    }
}
