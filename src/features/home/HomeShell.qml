import QtQuick
import Ravovod

// The home page after sign-in: the title area and the working area, which the connection
// guard covers once the backend has been unreachable for 12 s.
Item {
    id: home
    objectName: "homeShell"

    readonly property ZirAdaDAVov root: WindowContext.root
    readonly property bool english: root ? root.isEnglish : false
    readonly property AppConnectivityProvider connectivity: root ? root.connectivityProvider : null
    readonly property WebSocketProvider webSocket: root ? root.webSocketProvider : null
    // The TikTok account chosen in the sidebar.
    property string selectedAccountId: ""
    readonly property string connectivityState: connectivity && connectivity.state !== undefined ? connectivity.state : "online"

    HomeConnectionGuard {
        id: guardState
        objectName: "homeConnectionGuard"
        state: home.connectivityState
        english: home.english
    }
    // The guard's preview: the outage the preview reports is shown at once, not after 12 s.
    onConnectivityStateChanged: {
        if (root && root.previewScreen === "guard" && connectivityState === "offline") guardState.showNow();
    }

    // The "home-chat" preview: the first account's chat workspace, its conversation open.
    AccountsListModel {
        id: previewAccounts
        source: home.root && home.root.previewScreen === "home-chat" ? home.root.accountProvider : null
        onCountChanged: if (count > 0 && home.selectedAccountId === "") home.selectedAccountId = String(get(0).accountId)
    }

    WorkstationBackdrop {
        anchors.fill: parent
    }

    WindowTitleBar {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: home.root ? home.root.appTitle : ""

        UserInfoWidget {
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Item {
        id: workArea
        objectName: "homeWorkArea"
        anchors.fill: parent
        anchors.topMargin: titleBar.height

        // The operator's accounts: 280 px open, 64 px folded.
        AccountSidebar {
            id: rail
            objectName: "homeAccountSidebar"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: 12
            width: implicitWidth
            // The "home-chat" preview folds the accounts so the chat workspace has its
            // desktop layout (conversation list beside the conversation) at the default size.
            isExpanded: !(home.root && home.root.previewScreen === "home-chat")
            selectedAccountId: home.selectedAccountId
            onAccountSelected: function(accountId) { home.selectedAccountId = accountId }
        }

        GradientBox {
            id: panel
            anchors.left: rail.right
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: 12
            radius: 18
            gradient: AppTheme.workstation.panelGradient
            borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
            borderWidth: 1

            // The chat view of the account chosen in the sidebar.
            ChatWorkspace {
                id: chatWorkspace
                objectName: "homeChatWorkspace"
                anchors.fill: parent
                anchors.margins: 1
                messageProvider: home.root ? home.root.messageProvider : null
                dmLineProvider: home.root ? home.root.dmLineProvider : null
                authProvider: home.root ? home.root.authProvider : null
                accountProvider: home.root ? home.root.accountProvider : null
                accountId: home.selectedAccountId
                english: home.english
            }
        }

        Loader {
            anchors.fill: parent
            active: guardState.guardVisible
            sourceComponent: ConnectionGuardOverlay {
                connectivityState: guardState.state
                english: home.english
                isRetrying: guardState.isRetrying
                detail: {
                    const app = home.connectivity && home.connectivity.statusDetail !== undefined ? home.connectivity.statusDetail : "";
                    const ws = home.webSocket && home.webSocket.statusTooltip !== undefined ? home.webSocket.statusTooltip : "";
                    return home.english ? ("App: " + app + "\nTransport: " + ws) : ("应用：" + app + "\n实时通道：" + ws);
                }
                onRetry: guardState.retry()
                onBackToLogin: guardState.backToLogin()
            }
        }
    }

    // Screenshot previews of the conversation list ("home-conversations", "home-profilecard").
    Loader {
        active: home.root !== null && (home.root.previewScreen === "home-conversations"
                                       || home.root.previewScreen === "home-profilecard")
        x: workArea.x + rail.x + rail.width + 12
        y: workArea.y + 12
        width: home.width - x - 12
        height: home.height - y - 12
        source: Qt.resolvedUrl("../../widgets/chat_workspace/ConversationListPanePreview.qml")
    }
    // Screenshot preview of every kind of message row ("home-rows").
    Loader {
        active: home.root !== null && home.root.previewScreen === "home-rows"
        x: workArea.x + rail.x + rail.width + 12
        y: workArea.y + 12
        width: home.width - x - 12
        height: home.height - y - 12
        source: Qt.resolvedUrl("../chat/widgets/message_bubble/MessageRowsPreview.qml")
    }
    // Screenshot preview of in-bubble translation and its settings panel ("home-translation").
    Loader {
        active: home.root !== null && home.root.previewScreen === "home-translation"
        x: workArea.x + rail.x + rail.width + 12
        y: workArea.y + 12
        width: home.width - x - 12
        height: home.height - y - 12
        source: Qt.resolvedUrl("widgets/translation_settings_panel/TranslationPreview.qml")
    }
}
