import QtQuick
import Ravovod

// A 40 × 40 window button of the home screen's title bar (corners of 8, icon of 20): grows
// towards 1.03 over 150 ms while hovered; the background is none when active or not
// hovered, the error colour for a hovered close button, else the base colour at 8 % over
// the workstation surface; tooltip after 500 ms.
Item {
    id: button

    property string icon: ""
    property string tooltip: ""
    // The accent colour; unset, the theme's subdued foreground.
    property color color: "transparent"
    property bool isActive: false
    property bool isClose: false
    property real iconRotation: 0
    property bool iconFilled: false
    signal pressed()

    readonly property bool hovered: area.containsMouse
    readonly property color baseColor: color.a > 0 ? color : AppTheme.colors.onSurfaceVariant
    readonly property color backgroundColor: isActive || !hovered ? "transparent"
                                             : isClose ? AppTheme.colors.error
                                             : AppTheme.over(AppTheme.withAlpha(baseColor, 0.08), AppTheme.workstation.surfaceColor)
    readonly property color iconColor: isActive ? baseColor
                                       : hovered ? (isClose ? "white" : baseColor)
                                       : AppTheme.colors.onSurfaceVariant

    width: 40
    height: 40
    scale: hovered ? 1.03 : 1.0
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    Rectangle {
        objectName: "titleButtonBackground"
        anchors.fill: parent
        radius: 8
        color: button.backgroundColor
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    ShellGlyph {
        anchors.centerIn: parent
        name: button.icon
        size: 20
        color: button.iconColor
        filled: button.iconFilled
        rotation: button.iconRotation * 180 / Math.PI
    }
    MouseArea {
        id: area
        objectName: "titleButtonArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.pressed()
    }
    HoverTip {
        objectName: "titleButtonTip"
        text: button.tooltip
        delayMs: 500
    }
}
