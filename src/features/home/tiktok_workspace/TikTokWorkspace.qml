pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Ravovod

// The "tiktok" view of the home screen: for the account selected in the sidebar, the
// account overview (account card, relationship section) beside (wide, from 1388 px) or
// above (compact) its chat workspace. Without the permission to view messages it shows the
// permission notice, while the account list loads the loading placeholder, without an
// account the no-account notice with the account figures. The overview starts hidden and
// stays as the operator left it across account changes. "Add chat" opens the
// add-conversation search as a dialog (wide) or a bottom sheet (compact).
Item {
    id: workspace
    objectName: "tiktokWorkspace"

    property string accountId: ""
    // The home screen's right-panel toggle, for the chat header's profile action.
    signal openConversationProfile()

    readonly property ZirAdaDAVov root: WindowContext.root
    readonly property TikTokWorkspaceState workspaceState: ws
    readonly property real windowHeight: Window.window ? Window.window.height : height

    TikTokWorkspaceState {
        id: ws
        objectName: "tiktokWorkspaceState"
        accountProvider: workspace.root ? workspace.root.accountProvider : null
        authProvider: workspace.root ? workspace.root.authProvider : null
        messageProvider: workspace.root ? workspace.root.messageProvider : null
        dmLineProvider: workspace.root ? workspace.root.dmLineProvider : null
        accountId: workspace.accountId
        availableWidth: workspace.width
    }

    // Screenshot previews: "home-tiktok-overview-…" opens the overview once; the "-wide" one
    // also gives the window the whole screen (the wide layout needs 1388 px for the view).
    Component.onCompleted: {
        if (!root || !root.previewScreen.startsWith("home-tiktok-overview")) return;
        ws.toggleOverview();
        const w = Window.window;
        if (root.previewScreen.endsWith("-wide") && w && w.screen) {
            w.x = 0;
            w.y = 0;
            w.width = w.screen.width;
            w.height = w.screen.height;
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: ws.view === "workspace"
        color: AppTheme.colors.surfaceContainerLowest
    }

    BoundLoader {
        id: body
        objectName: "tiktokWorkspaceBody"
        anchors.fill: parent
        // Nothing is made before the view has its width (the first frame would otherwise
        // make the compact layout and drop it at once).
        active: workspace.width > 0
        // The two layouts are two components: crossing 1388 px makes a new chat workspace.
        sourceComponent: {
            switch (ws.view) {
            case "permission": return permissionView;
            case "loading": return loadingView;
            case "workspace": return ws.compact ? compactView : desktopView;
            }
            return emptyView;
        }
    }
    Component {
        id: permissionView
        TikTokPermissionState {
            title: qsTr("暂无消息查看权限")
            message: qsTr("请联系管理员开启 can_view_messages 权限后再使用 TikTok 会话工作区。")
        }
    }
    Component {
        id: loadingView
        WorkstationWorkspaceSkeleton { compact: ws.compact }
    }
    Component {
        id: emptyView
        TikTokEmptySelection {
            totalAccounts: ws.emptyTotalAccounts
            onlineAccounts: ws.emptyOnlineAccounts
            totalUnread: ws.emptyTotalUnread
        }
    }
    Component {
        id: desktopView
        TikTokDesktopWorkspace {
            ws: workspace.workspaceState
            onOpenConversationProfile: workspace.openConversationProfile()
        }
    }
    Component {
        id: compactView
        TikTokCompactWorkspace {
            ws: workspace.workspaceState
            onOpenConversationProfile: workspace.openConversationProfile()
            onRelationshipSheetRequested: relationshipSheet.active = true
        }
    }

    // The add-conversation search, while the state holds it open.
    BoundLoader {
        id: searchHost
        objectName: "conversationSearchHostLoader"
        active: ws.searchHost !== ""
        sourceComponent: ws.searchHost === "sheet" ? searchSheet : searchDialog
        onLoaded: (item as T.Popup).open()
    }
    Component {
        id: searchDialog
        TikTokDialogHost {
            id: dialogHost
            ws: workspace.workspaceState
            onDismissed: ws.closeConversationSearch()
            readonly property string accountId: ws.searchAccountId
            ConversationSearchPanel {
                parent: dialogHost.slot
                anchors.fill: parent
                accountId: dialogHost.accountId
                compact: false
                onCloseRequested: dialogHost.close()
                onConversationOpened: dialogHost.close()
            }
        }
    }
    Component {
        id: searchSheet
        TikTokSheetHost {
            id: sheetHost
            objectName: "addConversationSheet"
            slotName: "conversationSearchSlot"
            heightFactor: ws.sheetHeight(1, workspace.windowHeight)
            onDismissed: ws.closeConversationSearch()
            readonly property string accountId: ws.searchAccountId
            ConversationSearchPanel {
                parent: sheetHost.slot
                anchors.fill: parent
                accountId: sheetHost.accountId
                compact: true
                onCloseRequested: sheetHost.close()
                onConversationOpened: sheetHost.close()
            }
        }
    }

    // The compact layout's relationship sheet (0.78 of the height from 820 px, else 0.84).
    BoundLoader {
        id: relationshipSheet
        objectName: "relationshipSheetLoader"
        active: false
        onLoaded: (item as T.Popup).open()
        sourceComponent: TikTokSheetHost {
            id: relationshipSheetHost
            objectName: "relationshipSheet"
            slotName: "relationshipSectionSlot"
            heightFactor: workspace.windowHeight >= 820 ? 0.78 : 0.84
            onDismissed: relationshipSheet.active = false
            readonly property string accountId: ws.shownAccountId
            RelationshipSection {
                id: sheetSection
                parent: relationshipSheetHost.slot
                anchors.fill: parent
                accountId: relationshipSheetHost.accountId
                compact: true
                inSheet: true
                onConversationOpened: relationshipSheetHost.close()
            }
        }
    }
}
