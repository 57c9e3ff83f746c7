import QtQuick
import Ravovod

// The round button on the conversation pane's edge: a chevron that points left while the
// pane is open (fold) and right while it is folded (open), turning half a turn in 300 ms.
Item {
    id: button

    property bool collapsed: false
    property string tooltip: ""
    signal tapped()

    width: 28
    height: 28
    scale: mouse.pressed ? 0.92 : (mouse.containsMouse ? 1.08 : 1.0)
    Behavior on scale { NumberAnimation { duration: 150 } }

    readonly property bool lit: mouse.pressed || mouse.containsMouse

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: button.lit ? AppTheme.withAlpha(AppTheme.colors.primary, mouse.pressed ? 0.22 : 0.12) : AppTheme.colors.surface
        border.width: 1
        border.color: button.lit ? AppTheme.colors.primary : AppTheme.colors.outlineVariant
    }
    ChatGlyph {
        anchors.centerIn: parent
        name: "chevron_left"
        size: 16
        color: button.lit ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        rotation: button.collapsed ? 180 : 0
        Behavior on rotation { NumberAnimation { duration: 300; easing.type: Easing.InOutCubic } }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.tapped()
    }
    HoverTip {
        text: button.tooltip
    }
}
