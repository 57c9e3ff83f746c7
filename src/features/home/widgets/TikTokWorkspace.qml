import QtQuick
import Ravovod

// The "tiktok" view: for now the chat workspace of the selected account (conversation list
// beside the open conversation); the account overview and relationship section around it
// come with the TikTok workspace's own work, which replaces this file.
Item {
    id: workspace
    objectName: "tiktokWorkspace"

    property string accountId: ""
    property bool english: false
    // The home screen's right-panel toggle, for the chat header's profile action.
    signal openConversationProfile()

    readonly property ZirAdaDAVov root: WindowContext.root

    GradientBox {
        anchors.fill: parent
        anchors.margins: 12
        radius: 18
        gradient: AppTheme.workstation.panelGradient
        borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
        borderWidth: 1

        ChatWorkspace {
            objectName: "homeChatWorkspace"
            anchors.fill: parent
            anchors.margins: 1
            messageProvider: workspace.root ? workspace.root.messageProvider : null
            dmLineProvider: workspace.root ? workspace.root.dmLineProvider : null
            authProvider: workspace.root ? workspace.root.authProvider : null
            accountProvider: workspace.root ? workspace.root.accountProvider : null
            accountId: workspace.accountId
            english: workspace.english
        }
    }
}
