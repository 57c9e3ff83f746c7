import QtQuick
import Ravovod

// A 6 px progress bar: filled to `value` (0..1), or running to and fro when indeterminate.
Item {
    id: bar
    property real value: 0
    property bool indeterminate: false
    property color color: AppTheme.colors.primary
    height: 6
    clip: true
    Rectangle {
        anchors.fill: parent
        radius: 3
        color: AppTheme.withAlpha(bar.color, 0.15)
    }
    Rectangle {
        visible: !bar.indeterminate
        width: parent.width * Math.max(0, Math.min(1, bar.value))
        height: parent.height
        radius: 3
        color: bar.color
    }
    Rectangle {
        id: runner
        visible: bar.indeterminate
        width: parent.width * 0.3
        height: parent.height
        radius: 3
        color: bar.color
        NumberAnimation on x {
            running: bar.indeterminate && bar.visible
            from: -runner.width
            to: bar.width
            duration: 1200
            loops: Animation.Infinite
        }
    }
}
