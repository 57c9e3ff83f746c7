import QtQuick
import Ravovod

// The 64 px strip at the home screen's right edge: seven entries that open a tool in the
// right panel, a divider, and two entries that are not available yet. A second tap on the
// open entry closes its panel; a tap on another swaps the panel's content.
Item {
    id: strip
    objectName: "rightFunctionStrip"

    required property HomeScreenState homeState
    // The pointer has come over the entry of a side panel: the home screen may load its types
    // ahead; or over the strip ("notices"), on its way to the notice panels' entries.
    signal approached(string panelId)
    property MessageProvider messageProvider: null
    property AccountProvider accountProvider: null
    // The contact-card status of the selected conversation ({kind, exists, canView}), from
    // the contact-card status service; empty while nothing is known.
    property var contactCardStatus: selectedCardStatus.status && selectedCardStatus.status.hasStatus
        ? { kind: selectedCardStatus.status.kindName, exists: selectedCardStatus.status.exists,
            canView: selectedCardStatus.status.canViewProfile } : ({})
    ContactCardStatusBadgeState {
        id: selectedCardStatus
        accountId: strip.conversationAccountId
        conversationId: strip.conversationId
    }

    implicitWidth: 64

    readonly property string conversationId: messageProvider ? messageProvider.selectedConversationId : ""
    readonly property string conversationAccountId: messageProvider ? messageProvider.activeAccountId : ""
    readonly property var cardEntry: strip.homeState.contactCardEntry(conversationAccountId, conversationId,
                                                                      contactCardStatus || {}, Qt.uiLanguage,
                                                                      strip.homeState.activeRightPanel,
                                                                      strip.homeState.rightCollapsed)
    readonly property int tiktokNoticeCount: accountProvider ? accountProvider.totalNotificationCount : 0
    readonly property int workstationNoticeCount: messageProvider ? messageProvider.workstationUnreadCount : 0

    GradientBox {
        anchors.fill: parent
        gradient: AppTheme.workstation.railGradient
    }
    HoverHandler {
        id: stripHover
        onHoveredChanged: {
            if (stripHover.hovered)
                strip.approached("notices");
        }
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: column
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6

            RightFunctionButton {
                objectName: "stripContactCard"
                icon: "id_card"
                label: qsTr("名片")
                isSelected: strip.homeState.activeRightPanel === "contact-card"
                isDisabled: !strip.cardEntry.enabled
                disabledHint: strip.cardEntry.tooltip
                tooltipMessage: strip.cardEntry.tooltip
                showAttentionState: strip.cardEntry.attention
                shouldPulse: strip.cardEntry.attention
                onTapped: strip.homeState.switchRightPanel("contact-card")
                onApproached: strip.approached("contact-card")
            }
            RightFunctionButton {
                objectName: "stripTranslate"
                icon: "translate"
                label: qsTr("翻译")
                isSelected: strip.homeState.activeRightPanel === "translate"
                isDisabled: !strip.homeState.canUseTranslation
                disabledHint: qsTr("当前客服账号没有使用翻译权限")
                onTapped: strip.homeState.switchRightPanel("translate")
                onApproached: strip.approached("translate")
            }
            RightFunctionButton {
                objectName: "stripQuickReply"
                icon: "chat"
                label: qsTr("回复")
                isSelected: strip.homeState.activeRightPanel === "quick-reply"
                onTapped: strip.homeState.switchRightPanel("quick-reply")
                onApproached: strip.approached("quick-reply")
            }
            RightFunctionButton {
                objectName: "stripAutoReply"
                icon: "sparkles"
                label: qsTr("自动")
                isSelected: strip.homeState.activeRightPanel === "auto-reply"
                isDisabled: !strip.homeState.canUseAutoReply
                disabledHint: qsTr("当前客服账号没有使用自动回复权限")
                badgeCount: strip.homeState.showAIBadge ? strip.homeState.aiPendingCount : 0
                onTapped: strip.homeState.switchRightPanel("auto-reply")
                onApproached: strip.approached("auto-reply")
            }
            RightFunctionButton {
                objectName: "stripAutoFollow"
                icon: "person_add"
                label: qsTr("关注")
                isSelected: strip.homeState.activeRightPanel === "auto-follow"
                onTapped: strip.homeState.switchRightPanel("auto-follow")
            }
            RightFunctionButton {
                objectName: "stripNotifications"
                icon: "bell"
                selectedIcon: "bell_ring"
                label: qsTr("通知")
                isSelected: strip.homeState.activeRightPanel === "notifications"
                badgeCount: strip.tiktokNoticeCount
                onTapped: strip.homeState.switchRightPanel("notifications")
                onApproached: strip.approached("notices")
            }
            RightFunctionButton {
                objectName: "stripInbox"
                icon: "mail_unread"
                selectedIcon: "mail"
                label: qsTr("内部")
                isSelected: strip.homeState.activeRightPanel === "workstation-notifications"
                badgeCount: strip.workstationNoticeCount
                onTapped: strip.homeState.switchRightPanel("workstation-notifications")
                onApproached: strip.approached("notices")
            }
            Rectangle {
                objectName: "stripDivider"
                width: 32
                height: 1
                anchors.horizontalCenter: parent.horizontalCenter
                color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
            }
            RightFunctionButton {
                objectName: "stripSettings"
                icon: "settings"
                label: qsTr("设置")
                isDisabled: true
                disabledHint: qsTr("功能开发中，暂不可用")
            }
            RightFunctionButton {
                objectName: "stripBroadcast"
                icon: "send"
                label: qsTr("群发")
                isDisabled: true
                disabledHint: qsTr("功能开发中，暂不可用")
            }
        }
    }
}
