import QtQuick
import Ravovod

// No account selected: the TikTok mark, the headline, the hint and the three account
// figures (accounts, online, unread), centred, at most 560 px wide.
Item {
    id: empty
    objectName: "tiktokEmptySelection"

    property var totalAccounts: 0
    property var onlineAccounts: 0
    property var totalUnread: 0

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 16

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 88
            height: 88
            radius: 26
            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
            AppIcon {
                anchors.centerIn: parent
                name: "tiktok"
                size: 44
                color: AppTheme.colors.primary
            }
        }
        Text {
            objectName: "emptySelectionHeadline"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("选择一个账号开始处理私信")
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
        Text {
            objectName: "emptySelectionHint"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("在左侧账号列表中选择一个在线账号，这里会打开它的会话和聊天。")
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            lineHeight: 1.3
            color: AppTheme.colors.onSurfaceVariant
        }
        Flow {
            id: pills
            width: parent.width
            spacing: 10
            // One line is centred as a whole; once the pills wrap, lines start at the left.
            readonly property real lineWidth: p1.implicitWidth + p2.implicitWidth + p3.implicitWidth + 2 * spacing
            leftPadding: Math.max(0, (width - lineWidth) / 2)
            TikTokInfoPill {
                id: p1
                objectName: "emptyTotalAccounts"
                icon: "account"
                label: qsTr("账号总数 %1").arg(empty.totalAccounts)
                maxLabelWidth: 200
            }
            TikTokInfoPill {
                id: p2
                objectName: "emptyOnlineAccounts"
                icon: "wifi"
                label: qsTr("在线账号 %1").arg(empty.onlineAccounts)
                maxLabelWidth: 200
            }
            TikTokInfoPill {
                id: p3
                objectName: "emptyTotalUnread"
                icon: "mail_unread"
                // Messages only: the status bar's "未读" also counts the notification badges.
                label: qsTr("未读消息 %1").arg(empty.totalUnread)
                maxLabelWidth: 200
            }
        }
    }
}
