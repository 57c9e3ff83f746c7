import QtQuick
import Ravovod

// The right panel's frame: a 56 px header (the panel's glyph on the brand gradient, its
// title, the close button) over the panel's content, which is made afresh for every
// panel id and account (the state's panel key).
Item {
    id: panel
    objectName: "rightPanel"

    required property HomeScreenState homeState
    readonly property bool english: homeState.english
    function t(zh, en) { return english ? en : zh; }

    readonly property string panelId: homeState.activeRightPanel
    readonly property var titles: ({
        "contact-card": [t("名片管理", "Contact card"), "id_card"],
        "translate": [t("翻译设置", "Translation"), "translate"],
        "quick-reply": [t("快捷回复", "Quick replies"), "chat"],
        "auto-reply": [t("AI 自动回复", "AI auto-reply"), "sparkles"],
        "auto-follow": [t("自动关注", "Auto-follow"), "person_add"],
        "notifications": [t("通知消息", "Notifications"), "bell_ring"],
        "workstation-notifications": [t("内部消息", "Internal notices"), "mail_unread"]
    })
    readonly property string title: titles[panelId] ? titles[panelId][0] : ""
    readonly property string glyph: titles[panelId] ? titles[panelId][1] : ""

    Rectangle {
        anchors.fill: parent
        color: AppTheme.withAlpha(AppTheme.colors.surface, 0.92)
        border.color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
        border.width: 1
    }

    Item {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56
        GradientBox {
            id: glyphTile
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 10
            gradient: AppTheme.workstation.accentGradient
            AppIcon {
                anchors.centerIn: parent
                size: 18
                name: panel.glyph
                color: AppTheme.onBrandAccent()
            }
        }
        Text {
            objectName: "rightPanelTitle"
            anchors.left: glyphTile.right
            anchors.leftMargin: 12
            anchors.right: closeButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: panel.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
        Rectangle {
            id: closeButton
            objectName: "rightPanelClose"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 10
            color: closeHover.hovered ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08) : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: panel.t("关闭面板", "Close panel")
            signal tapped()
            onTapped: panel.homeState.toggleRightCollapse()
            AppIcon { anchors.centerIn: parent; size: 18; name: "close"; color: AppTheme.colors.onSurfaceVariant }
            HoverHandler { id: closeHover; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: closeButton.tapped() }
            HoverTip { text: panel.t("关闭面板", "Close panel"); delayMs: 500 }
        }
    }

    Loader {
        id: content
        objectName: "rightPanelContent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        // A new key (panel or account) makes the content anew.
        property string key: panel.homeState.rightPanelKey
        onKeyChanged: { active = false; active = key.length > 0; }
        active: key.length > 0
        sourceComponent: {
            switch (panel.panelId) {
            case "contact-card": return contactCard;
            case "translate": return panel.homeState.canUseTranslation ? translate : translateDenied;
            case "quick-reply": return quickReply;
            case "auto-reply": return panel.homeState.canUseAutoReply ? autoReply : autoReplyDenied;
            case "notifications": return tiktokNotices;
            case "workstation-notifications": return workstationNotices;
            case "auto-follow": return autoFollow;
            }
            return null;
        }
    }

    Component { id: contactCard; ContactCardPanel { accountId: panel.homeState.selectedAccountId } }
    Component {
        id: translate
        TranslationSettingsPanel {
            conversation: panel.homeState.translationConversation
            conversationIds: panel.homeState.translationConversationIds
        }
    }
    Component {
        id: quickReply
        QuickReplyPanel {
            english: panel.english
            accountId: panel.homeState.selectedAccountId
            chatViewOpen: panel.homeState.currentView === "tiktok" || panel.homeState.currentView === "chat"
        }
    }
    Component { id: autoReply; AIAutoReplyPanel { english: panel.english } }
    Component { id: tiktokNotices; TikTokNotificationPanel { english: panel.english } }
    Component { id: workstationNotices; WorkstationNotificationPanel { english: panel.english } }
    Component {
        id: translateDenied
        PermissionPanel {
            title: panel.t("暂无翻译权限", "No translation access")
            hint: panel.t("请联系管理员开启 can_use_translation 权限后再使用翻译设置。",
                          "Contact an administrator to enable can_use_translation before using translation settings.")
        }
    }
    Component {
        id: autoReplyDenied
        PermissionPanel {
            title: panel.t("暂无自动回复权限", "No auto-reply access")
            hint: panel.t("请联系管理员开启 can_use_auto_reply 权限后再使用 AI 自动回复。",
                          "Contact an administrator to enable can_use_auto_reply before using AI auto-reply.")
        }
    }
    Component {
        id: autoFollow
        PanelPlaceholder {
            objectName: "autoFollowPlaceholder"
            icon: "person_add"
            title: panel.title + panel.t("面板", " panel")
            note: panel.t("功能开发中，敬请期待", "This feature is under development.")
        }
    }
}
