pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import Ravovod

// The left column of the chat workspace: the title row with the listed conversations'
// unread total, then the conversations of the workspace's account (messageProvider.
// conversations, already filtered, searched and ordered by the provider), built lazily so a
// long list costs only its visible rows. While the first load runs with nothing cached it
// shows a placeholder; an empty list shows the empty state with the account's DM line hint.
//
// A click on a row opens the conversation through the provider, then reports it with
// conversationActivated. The expanded header carries the search and new-group buttons and
// the filter bar; the folded one the filter button with its menu. A row's right click or
// long press opens the conversation's context menu. What they do is ConversationListActions'.
Item {
    id: pane
    objectName: "conversationListPane"

    property MessageProvider messageProvider: null
    property string accountId: ""
    property bool collapsed: false
    // The window's DM line holder (the empty state's hint); the window root's by default.
    property ZazIzoVIProvider dmLineProvider: WindowContext.root ? WindowContext.root.dmLineProvider : null
    // The window's operator holder (the delete right of the context menu).
    property AuthProvider authProvider: WindowContext.root ? WindowContext.root.authProvider : null
    // The custom groups' section of the filter bar's second panel.
    property Component groupSection: defaultGroupSection
    // Extra buttons at the end of the title row (search, new group).
    default property alias headerActions: actions.data

    signal conversationActivated(string conversationId)
    // The title row's and the folded menu's "Create group".
    signal createGroupRequested()
    signal contextMenuRequested(string conversationId, point scenePosition, bool hasPosition)

    readonly property ListView listView: list
    readonly property ConversationListActions conversationActions: listActions
    readonly property ConversationGroupActions groupActions: groupActs

    ConversationGroupActions {
        id: groupActs
        objectName: "conversationGroupActions"
        messageProvider: pane.messageProvider
        onEditorRequested: (groupId) => (groupEditor.get() as ConversationGroupEditor).openFor(groupId)
    }
    onCreateGroupRequested: groupActs.openCreateEditor()
    // The group editor and the search dialog are made the first time they open.
    MadeOnFirstUse {
        id: groupEditor
        owner: pane
        component: Component {
            ConversationGroupEditor { actions: groupActs }
        }
    }
    ConversationGroupMenu {
        id: groupMenu
        actions: groupActs
    }
    Component {
        id: defaultGroupSection
        ConversationGroupSection {
            actions: groupActs
            listActions: pane.conversationActions
            dragHost: dragProxy
            onMenuRequested: (groupId, rect) => {
                // The rectangle is in the window's content; the menu opens on the overlay.
                const overlay = groupMenu.parent;
                const p = overlay ? overlay.mapFromItem(pane.Window.window ? pane.Window.window.contentItem : null, rect.x, rect.y) : Qt.point(rect.x, rect.y);
                groupMenu.showFor(groupId, Qt.rect(p.x, p.y, rect.width, rect.height));
            }
        }
    }

    ConversationListActions {
        id: listActions
        objectName: "conversationListActions"
        messageProvider: pane.messageProvider
        authProvider: pane.authProvider
        accountId: pane.accountId
        listedCount: pane.listedCount
        unreadTotal: pane.unreadTotal
        onSearchDialogRequested: pane.openSearchDialog()
        onCreateGroupRequested: pane.createGroupRequested()
        onConversationOpened: (conversationId) => pane.conversationActivated(conversationId)
    }
    function openSearchDialog() {
        (searchDialog.get() as ConversationSearchDialog).openWith(messageProvider ? messageProvider.searchQuery : "");
    }
    // A right click (at the pointer) or a long press (no position) on a row.
    function showContextMenu(conversationId, scenePosition, hasPosition) {
        if (!listActions.openContextMenu(conversationId)) return;
        const overlay = contextMenu.parent;
        let p = null;
        if (hasPosition && overlay) p = overlay.mapFromItem(null, scenePosition.x, scenePosition.y);
        contextMenu.showAt(p);
    }
    MadeOnFirstUse {
        id: searchDialog
        owner: pane
        component: Component {
            ConversationSearchDialog {
                // After the dialog is gone, once the next frame is drawn.
                onFinished: (result) => { if (result !== null && result !== undefined) Qt.callLater(listActions.submitSearch, result); }
            }
        }
    }
    ConversationContextMenu {
        id: contextMenu
        actions: listActions
    }
    readonly property ConversationListModel model: messageProvider ? messageProvider.conversations : null
    readonly property int listedCount: model ? model.count : 0
    readonly property real unreadTotal: model ? model.unreadTotal : 0
    readonly property string effectiveAccountId: {
        const candidates = [accountId, messageProvider ? messageProvider.activeAccountId : ""];
        for (let i = 0; i < candidates.length; ++i) {
            const t = (candidates[i] || "").trim();
            if (t !== "") return t;
        }
        return "";
    }
    // Read again on every change of the chat state (the count is a call), of the loading
    // flag and of the listed count.
    readonly property int allCount: {
        if (!messageProvider) return 0;
        const revision = messageProvider.revision;
        const loading = messageProvider.isLoading;
        const listed = listedCount;
        return messageProvider.allConversationCount(effectiveAccountId) + (loading && listed < 0 ? 1 : 0);
    }
    readonly property string regionState: listedCount > 0 ? "list"
                                          : (messageProvider && messageProvider.isLoading && allCount === 0) ? "loading"
                                          : "empty"

    // Rows made by the list (benchmarks and tests read it). Reused rows are not counted: a
    // handler run for each would leave script garbage behind on every frame of a scroll.
    property int createdDelegates: 0

    implicitWidth: collapsed ? 64 : 280
    clip: true

    // ---- header ---------------------------------------------------------------------------
    Column {
        id: header
        width: parent.width
        Item {
            id: titleRow
            width: parent.width
            height: 56
            visible: !pane.collapsed
            SidebarGlyph {
                id: titleIcon
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                name: "chat"
                size: 20
                color: AppTheme.colors.primary
            }
            Text {
                objectName: "conversationPaneTitle"
                anchors.left: titleIcon.right
                anchors.leftMargin: 8
                anchors.right: badge.visible ? badge.left : actions.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("账号会话")
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            UnreadPill {
                id: badge
                objectName: "conversationPaneUnreadTotal"
                anchors.right: actions.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: pane.unreadTotal > 0
                text: ConversationTexts.unreadTotalText(pane.unreadTotal)
            }
            Row {
                id: actions
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0
                ChatIconButton {
                    objectName: "conversationSearchButton"
                    icon: "search"
                    tooltip: listActions.searchTooltip
                    iconColor: listActions.searching ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                    iconSize: 21
                    onClicked: pane.openSearchDialog()
                }
                ChatIconButton {
                    objectName: "conversationSearchClearButton"
                    visible: listActions.searching
                    width: 26
                    icon: "close"
                    iconSize: 18
                    tooltip: qsTr("清空搜索")
                    onClicked: listActions.clearSearch()
                }
                Item { width: 2; height: 1; visible: listActions.searching }
                ChatIconButton {
                    objectName: "conversationCreateGroupButton"
                    icon: "create_new_folder"
                    tooltip: qsTr("新建分组")
                    onClicked: pane.createGroupRequested()
                }
            }
        }
        ConversationCollapsedHeader {
            // The pane is laid out at its full width and clipped to 64 px when folded.
            width: Math.min(parent.width, 64)
            visible: pane.collapsed
            actions: listActions
        }
        ConversationFilterBar {
            width: parent.width
            visible: !pane.collapsed
            actions: listActions
            groupSection: pane.groupSection
        }
    }

    // ---- list region ---------------------------------------------------------------------
    Item {
        id: region
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        // Made only while the list loads (the script engine walks every object the window holds).
        BoundLoader {
            anchors.fill: parent
            active: pane.regionState === "loading"
            visible: active
            sourceComponent: WorkstationConversationListSkeleton {
                compact: pane.collapsed
            }
        }

        BoundLoader {
            anchors.fill: parent
            active: pane.regionState === "empty"
            sourceComponent: pane.collapsed ? collapsedEmpty : expandedEmpty
        }

        ListView {
            id: list
            objectName: "conversationList"
            anchors.fill: parent
            // No current row: a list with one keeps an item of its own where that row is and
            // moves it after the row frame by frame as conversations move above it.
            // Selection is the tile's own look.
            currentIndex: -1
            highlightFollowsCurrentItem: false
            // A model given later makes its first row current again.
            onModelChanged: currentIndex = -1
            visible: pane.regionState === "list"
            model: pane.model
            clip: true
            reuseItems: true
            cacheBuffer: 320
            boundsBehavior: Flickable.StopAtBounds
            // Garbage is collected while this list and the open history stand still.
            IdleCollectWatch { target: list }
            delegate: ConversationTile {
                id: conversationRow
                required property int index
                width: ListView.view.width
                listModel: pane.model
                messageProvider: pane.messageProvider
                row: conversationRow.index
                accountId: pane.accountId
                collapsed: pane.collapsed
                Component.onCompleted: pane.createdDelegates++
                onActivated: (conversationId) => pane.conversationActivated(conversationId)
                onDragStarted: (conversationId, scenePosition) => {
                    groupActs.conversationDragStarted();
                    dragProxy.beginDrag("conversation", conversationId, conversationRow.presenter.userName || "", AppTheme.colors.primary, scenePosition);
                }
                onDragMoved: (scenePosition) => dragProxy.moveDrag(scenePosition)
                onDragFinished: (scenePosition, dropped) => {
                    if (dropped) dragProxy.moveDrag(scenePosition);
                    dragProxy.endDrag(dropped);
                }
                onContextMenuRequested: (conversationId, scenePosition, hasPosition) => {
                    pane.contextMenuRequested(conversationId, scenePosition, hasPosition);
                    pane.showContextMenu(conversationId, scenePosition, hasPosition);
                }
            }
            Basic.ScrollBar.vertical: ThemedScrollBar { pointerOver: listHover.hovered }
            HoverHandler { id: listHover }
        }
    }

    readonly property string emptyHint: {
        const provider = pane.dmLineProvider;
        let status = "";
        if (provider && pane.effectiveAccountId !== "") {
            const view = provider.connectionStatus(pane.effectiveAccountId, provider.revision);
            status = view && view.status ? String(view.status) : "";
        }
        return ConversationTexts.emptyStateHint(pane.effectiveAccountId, status, Qt.uiLanguage);
    }

    Component {
        id: expandedEmpty
        Item {
            objectName: "conversationPaneEmpty"
            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 560)
                spacing: 10
                SidebarGlyph {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "chat"
                    size: 44
                    strokeWidth: 1.4
                    color: AppTheme.colors.onSurfaceVariant
                }
                Text {
                    objectName: "conversationPaneEmptyTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("当前账号暂无会话")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "conversationPaneEmptyHint"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: pane.emptyHint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
            }
        }
    }
    Component {
        id: collapsedEmpty
        Item {
            objectName: "conversationPaneEmpty"
            SidebarGlyph {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 16
                name: "inbox"
                size: 22
                color: AppTheme.colors.onSurfaceVariant
                HoverTip { text: pane.emptyHint; delayMs: 320 }
            }
        }
    }

    // What is being dragged (a conversation or a group row): ConversationDragProxy.
    ConversationDragProxy {
        id: dragProxy
        host: pane
        onEnded: (kind) => {
            if (kind === "group") groupActs.groupDragEnded();
            else groupActs.conversationDragEnded();
        }
    }
}
