import QtQuick
import Ravovod

// The compact layout's account card: picture, name, TikTok id line and the two state chips
// beside three icon buttons (collapse, add chat, refresh); the conversation, unread and
// alert pills; and the relationship deck that opens the relationship sheet.
Rectangle {
    id: mini
    objectName: "compactMiniPanel"

    required property TikTokWorkspaceState ws
    signal collapseRequested()
    signal relationshipSheetRequested()

    readonly property color ink: AppTheme.isDark ? "white" : AppTheme.colors.onPrimaryContainer

    implicitHeight: content.implicitHeight + 24
    radius: 20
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
        anchors.margins: 12
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(identity.implicitHeight, buttons.implicitHeight)
            TikTokAccountAvatar {
                id: avatar
                size: 48
                url: AccountViewHelpers.avatarUrl(mini.ws.accountAvatar)
                initial: mini.ws.avatarInitial
            }
            Column {
                id: identity
                anchors.left: avatar.right
                anchors.leftMargin: 12
                anchors.right: buttons.left
                anchors.rightMargin: 8
                spacing: 4
                Text {
                    objectName: "miniName"
                    width: parent.width
                    text: mini.ws.accountName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    color: mini.ink
                }
                Text {
                    objectName: "miniTiktokId"
                    width: parent.width
                    text: mini.ws.tiktokIdLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    color: AppTheme.withAlpha(mini.ink, 0.72)
                }
                Flow {
                    width: parent.width
                    spacing: 6
                    TikTokStateChip {
                        objectName: "miniAccountState"
                        small: true
                        icon: mini.ws.accountStateIcon
                        label: mini.ws.accountStateLabel
                        tone: mini.ws.accountStateTone
                    }
                    TikTokStateChip {
                        objectName: "miniDmState"
                        small: true
                        icon: mini.ws.dmStateIcon
                        label: mini.ws.dmStateLabel
                        tone: mini.ws.dmStateTone
                    }
                }
            }
            Column {
                id: buttons
                anchors.right: parent.right
                spacing: 6
                TikTokCardButton {
                    objectName: "miniCollapse"
                    iconOnly: true
                    icon: "arrow_up"
                    tooltip: qsTr("收起面板")
                    foreground: mini.ink
                    onTapped: mini.collapseRequested()
                }
                TikTokCardButton {
                    objectName: "miniAddConversation"
                    iconOnly: true
                    icon: "person_add"
                    tooltip: qsTr("添加会话")
                    foreground: mini.ink
                    blocked: mini.ws.addDisabledReason !== ""
                    blockReason: mini.ws.addDisabledReason
                    onTapped: mini.ws.openConversationSearch()
                }
                TikTokCardButton {
                    objectName: "miniRefresh"
                    iconOnly: true
                    icon: "refresh"
                    tooltip: qsTr("刷新会话")
                    foreground: mini.ink
                    onTapped: mini.ws.refreshConversations()
                }
            }
        }

        Row {
            id: pills
            width: parent.width
            spacing: 8
            readonly property real pillWidth: (width - 2 * spacing) / 3
            TikTokMetricTile {
                objectName: "miniMetricChats"
                small: true
                width: pills.pillWidth
                icon: "chat"
                label: qsTr("会话")
                value: mini.ws.conversationCount
                foreground: mini.ink
            }
            TikTokMetricTile {
                objectName: "miniMetricUnread"
                small: true
                width: pills.pillWidth
                icon: "mail_unread"
                label: qsTr("未读")
                value: mini.ws.unreadTotal
                highlight: mini.ws.unreadTotal > 0
                foreground: mini.ink
            }
            TikTokMetricTile {
                objectName: "miniMetricAlerts"
                small: true
                width: pills.pillWidth
                icon: "bell"
                label: qsTr("通知")
                value: mini.ws.alertCount
                highlight: mini.ws.alertCount > 0
                foreground: mini.ink
            }
        }

        // While its counts load and none is held, the deck's placeholder stands in its place.
        WorkstationCompactRelationshipDeckSkeleton {
            visible: mini.ws.deckLoading
            width: parent.width
            height: implicitHeight
        }
        // The relationship deck: a tap anywhere on it opens the relationship sheet.
        Rectangle {
            objectName: "compactRelationshipDeck"
            visible: !mini.ws.deckLoading
            width: parent.width
            height: 40
            radius: 14
            color: AppTheme.withAlpha(AppTheme.isDark ? "white" : AppTheme.colors.surface, AppTheme.isDark ? 0.08 : 0.6)
            Text {
                id: deckTitle
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("关系面板")
                textFormat: Text.PlainText
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: mini.ink
            }
            Flickable {
                anchors.left: deckTitle.right
                anchors.leftMargin: 8
                anchors.right: expand.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                height: 24
                clip: true
                contentWidth: chips.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                interactive: contentWidth > width
                Row {
                    id: chips
                    spacing: 6
                    TikTokStateChip {
                        objectName: "deckRecent"
                        small: true
                        icon: "chat"
                        label: qsTr("最近 %1").arg(mini.ws.conversationCount)
                        tone: "neutral"
                    }
                    TikTokStateChip {
                        objectName: "deckFollowers"
                        small: true
                        icon: "group"
                        label: qsTr("粉丝 %1").arg(mini.ws.deckFollowers)
                        tone: "neutral"
                    }
                    TikTokStateChip {
                        objectName: "deckVisitors"
                        small: true
                        icon: "eye"
                        label: qsTr("访客 %1").arg(mini.ws.deckVisitors)
                        tone: mini.ws.deckUnreadVisitors ? "warning" : "neutral"
                    }
                }
            }
            Row {
                id: expand
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                TikTokWorkspaceGlyph { anchors.verticalCenter: parent.verticalCenter; name: "open_full"; size: 14; color: AppTheme.colors.primary }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("展开")
                    textFormat: Text.PlainText
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: AppTheme.colors.primary
                }
            }
            MouseArea {
                objectName: "deckOpen"
                anchors.fill: parent
                z: -1
                cursorShape: Qt.PointingHandCursor
                onClicked: mini.relationshipSheetRequested()
            }
        }
    }
}
