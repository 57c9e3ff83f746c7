import QtQuick
import Ravovod

// The overview's account card: picture, name, TikTok id line and the area/label pills; the
// account-state and DM-line chips; the conversation, unread and alert figures; "Add chat"
// (blocked with its reason while adding is refused) and "Refresh conversations".
Rectangle {
    id: card
    objectName: "accountHeroCard"

    required property TikTokWorkspaceState ws

    // Text on the card's coloured background.
    readonly property color ink: AppTheme.isDark ? "white" : AppTheme.colors.onPrimaryContainer

    implicitHeight: content.implicitHeight + 36
    radius: 24
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.24)
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.82) }
        GradientStop { position: 1; color: AppTheme.withAlpha(AppTheme.colors.secondaryContainer, 0.58) }
    }

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 18
        spacing: 14

        Row {
            width: parent.width
            spacing: 14
            TikTokAccountAvatar {
                id: avatar
                url: AccountViewHelpers.avatarUrl(card.ws.accountAvatar)
                initial: card.ws.avatarInitial
            }
            Column {
                width: parent.width - avatar.width - parent.spacing
                spacing: 6
                Text {
                    objectName: "heroName"
                    width: parent.width
                    text: card.ws.accountName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    color: card.ink
                }
                Text {
                    objectName: "heroTiktokId"
                    width: parent.width
                    text: card.ws.tiktokIdLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    color: AppTheme.withAlpha(card.ink, 0.72)
                }
                Flow {
                    objectName: "heroPillRow"
                    width: parent.width
                    spacing: 8
                    visible: card.ws.areaPill !== ""
                    TikTokInfoPill {
                        objectName: "heroAreaPill"
                        icon: "place"
                        label: card.ws.areaPill
                        foreground: card.ink
                    }
                    TikTokInfoPill {
                        objectName: "heroLabelPill"
                        visible: card.ws.labelPill !== ""
                        icon: "tag"
                        label: card.ws.labelPill
                        foreground: card.ink
                    }
                }
            }
        }

        Flow {
            width: parent.width
            spacing: 8
            TikTokStateChip {
                objectName: "heroAccountState"
                icon: card.ws.accountStateIcon
                label: card.ws.accountStateLabel
                tone: card.ws.accountStateTone
            }
            TikTokStateChip {
                objectName: "heroDmState"
                icon: card.ws.dmStateIcon
                label: card.ws.dmStateLabel
                tone: card.ws.dmStateTone
            }
        }

        Row {
            id: metrics
            width: parent.width
            spacing: 10
            readonly property real tileWidth: (width - 2 * spacing) / 3
            TikTokMetricTile {
                objectName: "heroMetricChats"
                width: metrics.tileWidth
                icon: "chat"
                label: qsTr("活跃会话")
                value: card.ws.conversationCount
                foreground: card.ink
            }
            TikTokMetricTile {
                objectName: "heroMetricUnread"
                width: metrics.tileWidth
                icon: "mail_unread"
                label: qsTr("待处理未读")
                value: card.ws.unreadTotal
                highlight: card.ws.unreadTotal > 0
                foreground: card.ink
            }
            TikTokMetricTile {
                objectName: "heroMetricAlerts"
                width: metrics.tileWidth
                icon: "bell"
                label: qsTr("通知角标")
                value: card.ws.alertCount
                highlight: card.ws.alertCount > 0
                foreground: card.ink
            }
        }

        Row {
            id: actions
            width: parent.width
            spacing: 10
            TikTokCardButton {
                objectName: "heroAddConversation"
                width: (actions.width - actions.spacing) / 2
                filled: true
                icon: "person_add"
                label: qsTr("添加会话")
                blocked: card.ws.addDisabledReason !== ""
                blockReason: card.ws.addDisabledReason
                onTapped: card.ws.openConversationSearch()
            }
            TikTokCardButton {
                objectName: "heroRefresh"
                width: (actions.width - actions.spacing) / 2
                icon: "refresh"
                label: qsTr("刷新会话")
                foreground: card.ink
                onTapped: card.ws.refreshConversations()
            }
        }
    }
}
