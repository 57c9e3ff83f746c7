import QtQuick
import Ravovod

// A choice chip of the filter drawer: optional icon, label and a small count pill.
Rectangle {
    id: chip
    property string label: ""
    property int count: 0
    property string icon: ""
    property color iconColor: AppTheme.colors.primary
    property bool chosen: false
    signal choose()

    height: 34
    width: row.implicitWidth + 24
    radius: 17
    color: chosen ? AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.24 : 0.12)
         : mouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.05)
         : AppTheme.withAlpha(AppTheme.colors.surfaceContainerHigh, 0.6)
    border.width: 1
    border.color: chosen ? AppTheme.withAlpha(AppTheme.colors.primary, 0.7) : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
    Behavior on color { ColorAnimation { duration: 150 } }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        SidebarGlyph {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.icon !== ""
            name: chip.icon
            size: 14
            strokeWidth: 2.1
            color: chip.chosen ? AppTheme.colors.primary : chip.iconColor
        }
        Text {
            objectName: "chipLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            textFormat: Text.PlainText
            color: chip.chosen ? AppTheme.colors.primary : AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: chip.chosen ? Font.DemiBold : Font.Normal
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(20, countText.implicitWidth + 10)
            height: 18
            radius: 9
            color: chip.chosen ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.14)
            Text {
                id: countText
                objectName: "chipCount"
                anchors.centerIn: parent
                text: String(chip.count)
                color: chip.chosen ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.choose()
    }
}
