import QtQuick
import Ravovod

// One section of the filter drawer: an icon and a title (with an optional badge) above a
// wrapping row of choices.
Column {
    id: section
    property string title: ""
    property string icon: ""
    property string badge: ""
    default property alias choices: flow.data
    width: parent ? parent.width : 300
    spacing: 12

    Row {
        spacing: 8
        SidebarGlyph { anchors.verticalCenter: parent.verticalCenter; name: section.icon; size: 16; color: AppTheme.colors.primary }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: section.title
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Rectangle {
            visible: section.badge !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 12
            height: 20
            radius: 10
            color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.18 : 0.10)
            Text {
                id: badgeText
                objectName: "sectionBadge"
                anchors.centerIn: parent
                text: section.badge
                color: AppTheme.colors.primary
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
            }
        }
    }
    Flow {
        id: flow
        width: section.width
        spacing: 8
    }
}
