import QtQuick
import Ravovod

// A 32 px round icon button with a hover tooltip.
Item {
    id: button
    property string icon: ""
    property string tooltip: ""
    property color iconColor: AppTheme.colors.onSurfaceVariant
    property real iconSize: 18
    signal clicked()

    width: 32
    height: 32
    opacity: enabled ? 1 : 0.4

    Rectangle {
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        color: mouse.containsMouse && button.enabled ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.07) : "transparent"
    }
    ChatGlyph {
        anchors.centerIn: parent
        name: button.icon
        size: button.iconSize
        color: button.iconColor
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (button.enabled) button.clicked()
    }
    HoverTip {
        text: button.tooltip
    }
}
