import QtQuick
import Ravovod

// The wide layout: the overview slot (360 px while shown, 0 while hidden, over 260 ms; the
// column keeps its width and is cut off from the right) beside the chat workspace, with
// the overview handle floating over the row: on the column's right border while it is
// shown, 4 px from the left edge while it is hidden. The hidden column keeps its state and
// ignores input.
Item {
    id: layout
    objectName: "desktopTikTokWorkspace"

    required property TikTokWorkspaceState ws
    signal openConversationProfile()

    readonly property ZirAdaDAVov root: WindowContext.root

    Item {
        id: slot
        objectName: "overviewSlot"
        width: layout.ws.overviewCollapsed ? 0 : 360
        height: parent.height
        clip: true
        Behavior on width { NumberAnimation { duration: 260; easing.type: Easing.InOutCubic } }

        TikTokOverviewPanel {
            ws: layout.ws
            height: parent.height
            enabled: !layout.ws.overviewCollapsed
        }
    }

    GradientBox {
        anchors.left: slot.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 12
        radius: 18
        gradient: AppTheme.workstation.panelGradient
        borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
        borderWidth: 1

        ChatWorkspace {
            objectName: "homeChatWorkspace"
            anchors.fill: parent
            anchors.margins: 1
            messageProvider: layout.root ? layout.root.messageProvider : null
            dmLineProvider: layout.root ? layout.root.dmLineProvider : null
            authProvider: layout.root ? layout.root.authProvider : null
            accountProvider: layout.root ? layout.root.accountProvider : null
            accountId: layout.ws.shownAccountId
            profileActionAvailable: true
            onOpenConversationProfile: layout.openConversationProfile()
        }
    }

    TikTokOverviewToggle {
        ws: layout.ws
        collapsed: layout.ws.overviewCollapsed
        showLabel: false
        x: layout.ws.overviewHandleX(layout.ws.overviewCollapsed)
        anchors.verticalCenter: parent.verticalCenter
        Behavior on x { NumberAnimation { duration: 260; easing.type: Easing.InOutCubic } }
        onTapped: layout.ws.toggleOverview()
    }
}
