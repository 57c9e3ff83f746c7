pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The right panel's frame: a 56 px header (the panel's glyph on the brand gradient, its
// title, the close button) over the panel's content, which is made afresh for every
// panel id and account (the state's panel key).
Item {
    id: panel
    objectName: "rightPanel"

    required property HomeScreenState homeState

    readonly property string panelId: homeState.activeRightPanel
    readonly property var titles: ({
        "contact-card": [qsTr("名片管理"), "id_card"],
        "translate": [qsTr("翻译设置"), "translate"],
        "quick-reply": [qsTr("快捷回复"), "chat"],
        "auto-reply": [qsTr("AI 自动回复"), "sparkles"],
        "auto-follow": [qsTr("自动关注"), "person_add"],
        "notifications": [qsTr("通知消息"), "bell_ring"],
        "workstation-notifications": [qsTr("内部消息"), "mail_unread"]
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
            Accessible.name: qsTr("关闭面板")
            signal tapped()
            onTapped: panel.homeState.toggleRightCollapse()
            AppIcon { anchors.centerIn: parent; size: 18; name: "close"; color: AppTheme.colors.onSurfaceVariant }
            HoverHandler { id: closeHover; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: closeButton.tapped() }
            HoverTip { text: qsTr("关闭面板"); delayMs: 500 }
        }
    }

    BoundLoader {
        id: content
        objectName: "rightPanelContent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        // A new key (panel or account) makes the content anew.
        property string key: panel.homeState.rightPanelKey
        onKeyChanged: { active = false; active = key.length > 0; }
        // The workstation notice panel opens on the notice and section the window was opened for.
        onLoaded: {
            if (panel.panelId === "workstation-notifications") {
                item.section = panel.homeState.notificationSection;
                item.initialNotificationId = panel.homeState.initialNotificationId;
            }
        }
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
            accountId: panel.homeState.selectedAccountId
            chatViewOpen: panel.homeState.currentView === "tiktok" || panel.homeState.currentView === "chat"
        }
    }
    Component { id: autoReply; AIAutoReplyPanel { accountId: panel.homeState.selectedAccountId } }
    Component {
        id: tiktokNotices
        TikTokNotificationPanel {
            // The account from the start: handed over at completion, the panel would build its
            // cards over every account first and again over this one.
            accountId: panel.homeState.selectedAccountId
            Component.onCompleted: initialNotificationId = panel.homeState.initialNotificationId
            onOpenConversation: account => {
                panel.homeState.selectAccount(account);
                panel.homeState.navigateTo("tiktok");
            }
        }
    }
    Component { id: workstationNotices; WorkstationNotificationPanel {} }
    Component {
        id: translateDenied
        PermissionPanel {
            title: qsTr("暂无翻译权限")
            hint: qsTr("请联系管理员开启 can_use_translation 权限后再使用翻译设置。")
        }
    }
    Component {
        id: autoReplyDenied
        PermissionPanel {
            title: qsTr("暂无自动回复权限")
            hint: qsTr("请联系管理员开启 can_use_auto_reply 权限后再使用 AI 自动回复。")
        }
    }
    Component {
        id: autoFollow
        PanelPlaceholder {
            objectName: "autoFollowPlaceholder"
            icon: "person_add"
            title: qsTr("%1面板").arg(panel.title)
            note: qsTr("功能开发中，敬请期待")
        }
    }
}
