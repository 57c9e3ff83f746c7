import QtQuick
import Ravovod

// The compact layout: the account mini panel above the chat workspace. The panel fades in
// and out over 240 ms; while it is hidden the labelled handle ("Account panel") sits at the
// top right above the chat (never over the chat header's buttons), and the panel's own
// collapse button hides it again.
Item {
    id: layout
    objectName: "compactTikTokWorkspace"

    required property TikTokWorkspaceState ws
    signal openConversationProfile()
    signal relationshipSheetRequested()

    readonly property ZirAdaDAVov root: WindowContext.root
    readonly property bool panelShown: !ws.overviewCollapsed
    // The deck's relationship counts, for each account shown here.
    readonly property string shownAccountId: ws.shownAccountId
    // On the next turn: the load notifies the state this binding reads (its counts begin
    // loading), and notified inside the binding's own change that was a binding loop.
    onShownAccountIdChanged: countsLater.restart()
    Timer {
        id: countsLater
        interval: 0
        onTriggered: layout.ws.loadRelationshipCounts()
    }
    Component.onCompleted: ws.loadRelationshipCounts()

    Item {
        id: slot
        objectName: "miniPanelSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: layout.panelShown ? 12 : 0
        height: layout.panelShown ? mini.implicitHeight : 0
        Behavior on height { NumberAnimation { duration: 240; easing.type: Easing.InOutCubic } }
        clip: true

        TikTokCompactMiniPanel {
            id: mini
            ws: layout.ws
            width: parent.width
            opacity: layout.panelShown ? 1 : 0
            // Faded out, it leaves the scene: a transparent item is still walked every frame.
            visible: layout.panelShown || opacity > 0
            enabled: layout.panelShown
            Behavior on opacity { NumberAnimation { duration: 240; easing.type: Easing.InOutCubic } }
            onCollapseRequested: layout.ws.toggleOverview()
            onRelationshipSheetRequested: layout.relationshipSheetRequested()
        }
    }

    GradientBox {
        objectName: "compactChatFrame"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: layout.panelShown ? slot.bottom : handle.bottom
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
        id: handle
        visible: !layout.panelShown
        ws: layout.ws
        collapsed: true
        showLabel: true
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 12
        anchors.rightMargin: 18
        onTapped: layout.ws.toggleOverview()
    }
}
