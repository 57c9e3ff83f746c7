import QtQuick
import Ravovod

// The compact layout's strip of conversations: one plain card per conversation of the
// account, newest activity first as the chat core orders them; a click opens the
// conversation. (The desktop layout shows ConversationListPane.)
ListView {
    id: list
    objectName: "chatConversationStrip"

    property MessageProvider messageProvider: null
    property string accountId: ""
    property bool english: false

    orientation: ListView.Horizontal
    clip: true
    spacing: 8
    leftMargin: 8
    rightMargin: 8
    topMargin: 8
    bottomMargin: 8
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    model: messageProvider ? messageProvider.conversations : null

    delegate: Rectangle {
        id: row
        required property string conversationId
        required property string userName
        required property int unreadCount
        readonly property bool selected: list.messageProvider && list.messageProvider.selectedConversationId === conversationId

        objectName: "chatConversationRow_" + conversationId
        width: 180
        height: list.height - 16
        radius: 12
        color: selected ? AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.22 : 0.10)
                        : (mouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.05) : "transparent")

        Rectangle {
            id: avatar
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 18
            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.16)
            Text {
                anchors.centerIn: parent
                text: row.userName.length > 0 ? row.userName.substring(0, 1).toUpperCase() : "?"
                textFormat: Text.PlainText
                color: AppTheme.colors.primary
                font.family: AppTheme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
        Text {
            anchors.left: avatar.right
            anchors.leftMargin: 10
            anchors.right: badge.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: row.userName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: row.selected ? Font.DemiBold : Font.Normal
        }
        Rectangle {
            id: badge
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            visible: row.unreadCount > 0
            width: visible ? Math.max(18, badgeText.implicitWidth + 10) : 0
            height: 18
            radius: 9
            color: AppTheme.helpers.unreadBadgeBackground
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: row.unreadCount > 99 ? "99+" : String(row.unreadCount)
                color: AppTheme.helpers.unreadBadgeForeground
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: if (list.messageProvider) list.messageProvider.openListConversation(row.conversationId)
        }
    }
}
