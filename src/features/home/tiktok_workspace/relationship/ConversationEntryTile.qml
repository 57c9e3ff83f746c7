import QtQuick
import Ravovod

// A row of the recent tab: the peer's picture, name and time, the last message's preview
// (two lines at most) and the unread badge. A tap anywhere opens the conversation.
Rectangle {
    id: tile
    objectName: "conversationEntryTile"

    property string conversationId: ""
    property string accountId: ""
    property string name: ""
    property string avatarUrl: ""
    property string preview: ""
    property string timeText: ""
    property string unreadText: ""
    signal tapped()

    implicitHeight: Math.max(44, column.implicitHeight) + 20
    radius: 14
    color: area.containsMouse ? AppTheme.withAlpha(AppTheme.colors.primary, 0.06) : AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.45)

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.tapped()
    }
    CircleConversationAvatar {
        id: picture
        x: 10
        y: 10
        avatarUrl: tile.avatarUrl
        name: tile.name
        radius: 22
    }
    Column {
        id: column
        anchors.left: picture.right
        anchors.leftMargin: 10
        anchors.right: badge.visible ? badge.left : parent.right
        anchors.rightMargin: 10
        y: 10
        spacing: 4
        Item {
            width: parent.width
            height: nameText.implicitHeight
            Text {
                id: nameText
                objectName: "conversationEntryName"
                anchors.left: parent.left
                anchors.right: cardBadge.visible ? cardBadge.left : time.left
                anchors.rightMargin: 8
                text: tile.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            ContactCardStatusBadge {
                id: cardBadge
                anchors.right: time.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                accountId: tile.accountId
                conversationId: tile.conversationId
            }
            Text {
                id: time
                objectName: "conversationEntryTime"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: tile.timeText
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
        Text {
            objectName: "conversationEntryPreview"
            width: parent.width
            text: tile.preview
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
    }
    RecentUnreadBadge {
        id: badge
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: tile.unreadText !== ""
        text: tile.unreadText
    }
}
