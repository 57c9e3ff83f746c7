pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// One section of the notification centre's grouped mode: its icon, title and unread pill,
// then a preview tile per item, or "No content".
Rectangle {
    id: card

    required property MessageNotificationState centre
    // The section's preview model (NotificationPreviewListModel).
    required property var section

    objectName: "centreSection_" + (section ? section.section : "")
    implicitHeight: column.implicitHeight + 20
    radius: 16
    color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerLow, 0.9)
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.3)

    Column {
        id: column
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 6
        Item {
            width: parent.width
            height: 24
            NoticeGlyph {
                id: sectionIcon
                anchors.verticalCenter: parent.verticalCenter
                name: card.centre.sectionIcon(card.section.section)
                size: 16
                color: AppTheme.colors.primary
            }
            Text {
                anchors.left: sectionIcon.right
                anchors.leftMargin: 6
                anchors.right: unreadPill.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                text: card.section.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Bold
            }
            Rectangle {
                id: unreadPill
                objectName: "centreSectionUnread"
                visible: card.section.unreadCount > 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                height: 20
                width: visible ? pillText.implicitWidth + 14 : 0
                radius: 10
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
                Text {
                    id: pillText
                    anchors.centerIn: parent
                    text: qsTr("%1 未读").arg(card.section.unreadCount)
                    textFormat: Text.PlainText
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 10
                    font.weight: Font.Bold
                }
            }
        }
        Repeater {
            model: card.section
            NotificationPreviewTile {
                width: column.width
                centre: card.centre
            }
        }
        Text {
            visible: card.section.count === 0
            text: qsTr("暂无内容")
            textFormat: Text.PlainText
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
    }
}
