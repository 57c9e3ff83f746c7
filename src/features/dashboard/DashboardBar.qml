import QtQuick
import Ravovod

// A bar filled to `fraction` (0..1) in its colour over surface-container-highest at 72 %.
Rectangle {
    id: bar
    property real fraction: 0
    property color tint: AppTheme.colors.primary
    implicitHeight: 8
    radius: height / 2
    color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerHighest, 0.72)
    Rectangle {
        objectName: "barFill"
        width: bar.width * Math.max(0, Math.min(1, bar.fraction))
        height: parent.height
        radius: parent.radius
        color: bar.tint
    }
}
