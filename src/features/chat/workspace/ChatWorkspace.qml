pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ravovod

// The chat view of one TikTok account: its conversation list beside the open conversation.
// At 980 px and wider the list sits on the left (280 px, 64 px folded) with the chat pane
// beside it; narrower, the compact arrangement puts filter chips and a strip of
// conversation cards above the pane.
// Without the permission to view messages, or without an account, a full-pane notice
// stands in for both. Everything it shows comes from the window's holders it is given.
Item {
    id: workspace
    objectName: "chatWorkspace"

    property MessageProvider messageProvider: null
    property ZazIzoVIProvider dmLineProvider: null
    property AuthProvider authProvider: null
    property AccountProvider accountProvider: null
    property string accountId: ""
    // The host's conversation-profile panel toggle; the header's button is off without it.
    property bool profileActionAvailable: false
    signal openConversationProfile()

    readonly property bool compact: width < 980
    readonly property ChatWorkspaceState workspaceState: ws
    // The translation settings panel at the right side, over the chat pane.
    property bool translationPanelOpen: false

    ChatWorkspaceState {
        id: ws
        objectName: "chatWorkspaceState"
        messageProvider: workspace.messageProvider
        dmLineProvider: workspace.dmLineProvider
        authProvider: workspace.authProvider
        accountProvider: workspace.accountProvider
        accountId: workspace.accountId
        // Minimised or hidden windows stop automatic reads; a window that merely lost the
        // focus still shows the conversation.
        foreground: {
            const w = workspace.Window.window;
            const shown = !w || (w.visible && w.visibility !== Window.Minimized && w.visibility !== Window.Hidden);
            return shown && Qt.application.state !== Qt.ApplicationHidden && Qt.application.state !== Qt.ApplicationSuspended;
        }
        covered: OverlayTracker.openCount > 0
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.colors.surfaceContainerLow
        radius: 18
    }

    ChatWorkspaceNotice {
        objectName: "chatNoPermissionState"
        anchors.fill: parent
        visible: !ws.canViewMessages
        maxWidth: 420
        icon: "lock"
        tone: "error"
        title: qsTr("暂无消息查看权限")
        detail: qsTr("当前客服账号没有查看会话和消息的权限，请联系管理员开启 can_view_messages。")
    }

    ChatWorkspaceNotice {
        objectName: "chatNoAccountState"
        anchors.fill: parent
        visible: ws.canViewMessages && !ws.hasAccount
        maxWidth: 440
        icon: "account_tree"
        tone: "primary"
        iconSize: 66
        title: qsTr("请选择左侧账号开始会话")
        detail: qsTr("已为新版客服工作台准备好账号维度会话和聊天工作区。")
    }

    Item {
        id: panes
        anchors.fill: parent
        visible: ws.canViewMessages && ws.hasAccount

        // Desktop: the conversation pane on the left, 280 px or 64 px folded.
        Item {
            id: listPane
            objectName: "chatConversationPane"
            visible: !workspace.compact
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: ws.paneCollapsed ? 64 : 280
            clip: true
            Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.InOutCubic } }

            BoundLoader {
                objectName: "chatDesktopLayout"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 280
                active: !workspace.compact
                sourceComponent: ConversationListPane {
                    messageProvider: workspace.messageProvider
                    authProvider: workspace.authProvider
                    accountId: workspace.accountId
                    collapsed: ws.paneCollapsed
                }
            }
            Rectangle {
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 1
                color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
            }
        }

        // Compact: the conversations across the top, a divider, the chat pane below.
        BoundLoader {
            id: compactTop
            objectName: "chatCompactLayout"
            active: workspace.compact
            visible: active
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: active && item ? (item as Item).implicitHeight : 0
            sourceComponent: CompactConversationLayout {
                messageProvider: workspace.messageProvider
                authProvider: workspace.authProvider
                dmLineProvider: workspace.dmLineProvider
                accountId: workspace.accountId
                // At the smallest window sizes the cards give way to the message area.
                cardsShown: workspace.height - fullHeight - 1 >= chatPane.requiredHeight
                readonly property real fullHeight: 30 + 14 + metrics.stripHeight
            }
        }
        Rectangle {
            id: compactDivider
            visible: workspace.compact
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: compactTop.bottom
            height: visible ? 1 : 0
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
        }

        ChatPane {
            id: chatPane
            x: workspace.compact ? 0 : listPane.width
            y: workspace.compact ? compactDivider.y + compactDivider.height : 0
            width: parent.width - x
            height: parent.height - y
            workspaceState: ws
            messageProvider: workspace.messageProvider
            collapsedHeader: ws.paneCollapsed && !workspace.compact
            profileActionAvailable: workspace.profileActionAvailable
            onOpenConversationProfile: workspace.openConversationProfile()
            onOpenTranslationSettings: workspace.translationPanelOpen = true
        }

        ChatCollapseButton {
            objectName: "chatCollapseButton"
            visible: !workspace.compact
            // Straddles the pane's edge at its final width at once while the pane animates.
            x: (ws.paneCollapsed ? 64 : 280) - 16
            anchors.verticalCenter: parent.verticalCenter
            collapsed: ws.paneCollapsed
            tooltip: ws.paneCollapsed ? qsTr("展开会话列表")
                                      : qsTr("折叠会话列表")
            onTapped: ws.togglePane()
        }
    }

    // The floating tip (permissions, DM line): two lines at most, 2 s.
    Rectangle {
        id: tip
        objectName: "chatActionTip"
        visible: ws.tipText !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 48, tipText.implicitWidth + 32)
        height: tipText.implicitHeight + 20
        radius: 10
        color: ws.tipIsError ? AppTheme.colors.errorContainer : AppTheme.colors.inverseSurface
        Text {
            id: tipText
            objectName: "chatActionTipText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, tip.parent.width - 80)
            text: ws.tipText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: ws.tipIsError ? AppTheme.colors.onErrorContainer : AppTheme.colors.onInverseSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
        }
    }

    BoundLoader {
        objectName: "chatTranslationPanelHost"
        active: workspace.translationPanelOpen && ws.canViewMessages && ws.hasAccount
                && !!workspace.authProvider && workspace.authProvider.canUseTranslation
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Math.min(400, parent.width)
        sourceComponent: Rectangle {
            color: AppTheme.colors.surfaceContainerLow
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
            radius: 18
            MouseArea { anchors.fill: parent }  // nothing below takes the panel's clicks
            ChatIconButton {
                objectName: "chatTranslationPanelClose"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 8
                z: 1
                icon: "close"
                tooltip: qsTr("关闭")
                onClicked: workspace.translationPanelOpen = false
            }
            TranslationSettingsPanel {
                anchors.fill: parent
                anchors.topMargin: 44
                conversation: ws.conversationId !== "" ? { id: ws.conversationId, userName: ws.pane.peerName } : null
                conversationIds: ws.loadedConversationIds(ws.conversationId, ws.pane.headerSubtitle, ws.hasMessages)
            }
        }
    }
}
