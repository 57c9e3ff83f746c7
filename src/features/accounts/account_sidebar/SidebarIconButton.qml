import QtQuick
import Ravovod

// A round-cornered icon button of the sidebar: highlighted fill, hover tint, tooltip and
// an optional count badge in the error colour at its top right.
Item {
    id: button
    property string icon: ""
    property real size: 36
    property real iconSize: 18
    property bool highlighted: false
    property string tooltip: ""
    property string badge: ""
    signal clicked()

    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: button.highlighted ? AppTheme.withAlpha(AppTheme.colors.primary, mouse.containsMouse ? 0.24 : 0.16)
             : mouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.07) : "transparent"
        border.width: button.highlighted ? 1 : 0
        border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.35)
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    SidebarGlyph {
        anchors.centerIn: parent
        name: button.icon
        size: button.iconSize
        color: button.highlighted ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
    }
    Rectangle {
        objectName: "buttonBadge"
        visible: button.badge !== ""
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: -4
        anchors.topMargin: -4
        width: Math.max(16, badgeText.implicitWidth + 8)
        height: 16
        radius: 8
        color: AppTheme.colors.error
        border.width: 1.5
        border.color: AppTheme.colors.surface
        Text {
            id: badgeText
            objectName: "buttonBadgeText"
            anchors.centerIn: parent
            text: button.badge
            color: AppTheme.colors.onError
            font.family: AppTheme.fontFamily
            font.pixelSize: 10
            font.weight: Font.Bold
        }
    }
    HoverTip {
        text: button.tooltip
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
