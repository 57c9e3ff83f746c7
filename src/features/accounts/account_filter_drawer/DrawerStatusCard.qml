import QtQuick
import Ravovod

// A status card of the filter drawer (90 px wide): icon, label and the count in large
// type; the chosen card is tinted and outlined in its colour.
Rectangle {
    id: card
    property string label: ""
    property string icon: ""
    property color accent: AppTheme.colors.primary
    property int count: 0
    property bool chosen: false
    signal choose()

    width: 90
    height: 92
    radius: 14
    color: chosen ? AppTheme.withAlpha(accent, AppTheme.isDark ? 0.20 : 0.10)
         : mouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.05)
         : AppTheme.withAlpha(AppTheme.colors.surfaceContainerHigh, 0.6)
    border.width: chosen ? 1.5 : 1
    border.color: chosen ? accent : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
    Behavior on color { ColorAnimation { duration: 150 } }

    Column {
        anchors.centerIn: parent
        spacing: 4
        SidebarGlyph {
            anchors.horizontalCenter: parent.horizontalCenter
            name: card.icon
            size: 20
            strokeWidth: 2.1
            color: card.chosen ? card.accent : AppTheme.withAlpha(card.accent, 0.85)
        }
        Text {
            objectName: "statusCardLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.label
            color: card.chosen ? card.accent : AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            font.weight: card.chosen ? Font.DemiBold : Font.Normal
        }
        Text {
            objectName: "statusCardCount"
            anchors.horizontalCenter: parent.horizontalCenter
            text: String(card.count)
            color: card.chosen ? card.accent : AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.choose()
    }
}
