pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The scrolling account list of the sidebar: pinned accounts first, then (when both groups
// are present) the "Other accounts" divider and the others. Cards are made lazily and
// recycled as they scroll; a card is dragged only by its handle, and a drop is checked
// (never across the pinned group) before the sidebar is asked to save the new order.
// Every user action goes out through a signal; the list keeps no state of its own beyond
// the drag in progress.
Item {
    id: list
    objectName: "optimizedAccountList"

    property AccountsListModel listModel: null
    property var displayOptions: []
    property string selectedAccountId: ""
    property bool isExpanded: true
    property bool hasActiveFilters: false
    property int pinnedCount: 0
    // The sidebar accepts reordering (no filter, no activity-ordered accounts).
    property bool reorderEnabled: false
    // DM line values of an account (status, reason, message, line1RuntimeState,
    // line1LastError, refreshing); re-read whenever dmRevision changes.
    // Called with dmRevision as its second argument, so that a binding depends on it.
    property var dmStatusFor: function(accountId, revision) { return ({}); }
    property int dmRevision: 0
    property string activeConversationAccountId: ""
    property bool isActiveConversationPeerDeactivated: false

    signal accountSelected(string accountId)
    // position: a point in scene coordinates, or null (long press); anchorItem: the card.
    signal contextMenuRequested(var account, var position, var anchorItem)
    signal clearFiltersRequested()
    signal reorderRequested(int oldIndex, int newIndex)
    signal togglePinRequested(string accountId)

    // Delegate bookkeeping, read by tests and the benchmark.
    property int createdDelegates: 0
    property int reusedDelegates: 0

    readonly property int count: listModel ? listModel.count : 0
    readonly property bool dividerShown: pinnedCount > 0 && pinnedCount < count
    readonly property alias view: listView

    AccountListReorder {
        id: reorderRules
    }

    // ---- empty state ------------------------------------------------------------------------
    Column {
        id: emptyState
        objectName: "accountListEmpty"
        visible: list.count === 0
        anchors.centerIn: parent
        width: parent.width - 24
        spacing: 8
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: list.isExpanded ? 72 : 44
            height: width
            radius: width / 2
            color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.14 : 0.08)
            SidebarGlyph {
                objectName: "accountListEmptyIcon"
                anchors.centerIn: parent
                name: list.hasActiveFilters ? "search_off" : "inbox"
                size: list.isExpanded ? 48 * 0.75 : 24
                strokeWidth: 1.6
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.8)
            }
        }
        Item { width: 1; height: 4; visible: list.isExpanded }
        Text {
            objectName: "accountListEmptyTitle"
            visible: list.isExpanded
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: list.hasActiveFilters ? qsTr("没有符合条件的账号")
                                        : qsTr("暂无账号")
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "accountListEmptyHint"
            visible: list.isExpanded
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: list.hasActiveFilters ? qsTr("尝试调整筛选条件")
                                        : qsTr("请添加账号开始使用")
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 4; visible: clearButton.visible }
        Rectangle {
            id: clearButton
            objectName: "accountListClearFilters"
            visible: list.isExpanded && list.hasActiveFilters
            anchors.horizontalCenter: parent.horizontalCenter
            width: clearRow.implicitWidth + 28
            height: 34
            radius: 17
            color: clearMouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.primary, 0.22)
                                            : AppTheme.withAlpha(AppTheme.colors.primary, 0.14)
            Row {
                id: clearRow
                anchors.centerIn: parent
                spacing: 6
                SidebarGlyph { anchors.verticalCenter: parent.verticalCenter; name: "clear_all"; size: 16; color: AppTheme.colors.primary }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("清除筛选")
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
            MouseArea {
                id: clearMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: list.clearFiltersRequested()
            }
        }
    }

    // ---- the list ----------------------------------------------------------------------------
    ListView {
        id: listView
        objectName: "accountListView"
        anchors.fill: parent
        visible: list.count > 0
        clip: true
        model: list.listModel
        reuseItems: true
        cacheBuffer: 320
        topMargin: 8
        bottomMargin: 8
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        interactive: !list.dragging
        // Selection is shown by the card's look only; the list never scrolls to it.
        currentIndex: -1
        highlightFollowsCurrentItem: false

        delegate: AccountCard {
            id: cardDelegate
            required property int index
            required property string accountId
            required property bool isPinned

            // The row's DM line values (a change repaints this card only); lists fed by a
            // model without them read dmStatusFor.
            required property var dmLine

            x: list.isExpanded ? 8 : 4
            width: listView.width - (list.isExpanded ? 16 : 8)
            // Cards kept in the cache buffer beyond the view leave the scene until they scroll
            // into it (every frame walks the shown items); while a card is dragged every card
            // stays, so that the drag keeps its grab when the list scrolls under it.
            visible: list.dragging || (y < listView.contentY + listView.height && y + height > listView.contentY)
            opacity: list.dragging && list.dragRow === index ? 0.35 : 1
            listModel: list.listModel
            row: index
            displayOptions: list.displayOptions
            isExpanded: list.isExpanded
            isSelected: list.selectedAccountId !== "" && accountId === list.selectedAccountId
            canReorder: !isPinned && list.reorderEnabled
            reorderIndex: canReorder ? list.itemIndexOfRow(index) : -1
            dmValues: dmLine && dmLine.status !== undefined ? dmLine
                      : (list.dmStatusFor(accountId, list.dmRevision) || ({}))
            isCurrentUserDeactivated: list.isActiveConversationPeerDeactivated
                                      && list.activeConversationAccountId.trim() !== ""
                                      && list.activeConversationAccountId.trim() === accountId.trim()
            listDragging: list.dragging
            // The "Other accounts" divider sits above the first card after the pinned group.
            groupLabel: list.dividerShown && index === list.pinnedCount ? qsTr("其他账号") : ""

            onTapped: list.accountSelected(accountId)
            onLongPressed: list.contextMenuRequested(list.listModel.get(index), null, cardDelegate)
            onSecondaryTapped: function(pos) { list.contextMenuRequested(list.listModel.get(index), pos, cardDelegate) }
            onTogglePinRequested: list.togglePinRequested(accountId)
            onDragStarted: function(sceneY) { list.beginDrag(index, sceneY) }
            onDragMoved: function(sceneY) { list.moveDrag(sceneY) }
            onDragEnded: function(sceneY) { list.endDrag(sceneY) }

            Component.onCompleted: list.createdDelegates++
            ListView.onReused: {
                list.reusedDelegates++;
                hoverState.reset();
            }
            ListView.onPooled: hoverState.reset()
        }

        HoverHandler { id: listHover }
        Basic.ScrollBar.vertical: ThemedScrollBar {
            objectName: "accountListScrollBar"
            // The folded rail is too narrow for a bar beside the avatars.
            policy: list.isExpanded ? Basic.ScrollBar.AsNeeded : Basic.ScrollBar.AlwaysOff
            pointerOver: listHover.hovered
        }
    }

    // ---- dragging by the handle --------------------------------------------------------------
    property bool dragging: false
    property int dragRow: -1
    property real dragSceneY: 0
    property real _grabOffset: 0
    property int dropGap: -1          // reported gap index (divider counted), -1 none
    property real dropLineY: -1       // in list coordinates

    // Item index of a model row in the list as drawn (the divider counted).
    function itemIndexOfRow(row) { return row + (list.dividerShown && row >= list.pinnedCount ? 1 : 0); }

    function beginDrag(row, sceneY) {
        const item = listView.itemAtIndex(row);
        if (!item) return;
        list.dragRow = row;
        list._grabOffset = item.mapFromItem(null, 0, sceneY).y;
        list.dragSceneY = sceneY;
        list.dragging = true;
        list._updateDrop(sceneY);
    }
    function moveDrag(sceneY) {
        if (!list.dragging) return;
        list.dragSceneY = sceneY;
        list._autoScroll(sceneY);
        list._updateDrop(sceneY);
    }
    function endDrag(sceneY) {
        if (!list.dragging) return;
        const oldItem = list.itemIndexOfRow(list.dragRow);
        const gap = sceneY < 0 ? -1 : list._gapAt(sceneY);
        list.dragging = false;
        list.dragRow = -1;
        list.dropGap = -1;
        list.dropLineY = -1;
        if (gap < 0) return;
        list.handleDrop(oldItem, gap);
    }
    // A drop as the list reports it: item indices with the divider counted, the new index
    // being the gap before the dragged item is taken out.
    function handleDrop(oldItemIndex, newGapIndex) {
        if (!list.reorderEnabled) return;
        const { kind, warning, oldIndex, newIndex } = reorderRules.decide(oldItemIndex, newGapIndex, list.pinnedCount);
        if (kind === "refusePinnedArea" || kind === "refusePinnedDrag") {
            ToastHelper.warning(warning);
            return;
        }
        if (kind !== "accept") return;
        if (oldIndex === newIndex) return;
        list.reorderRequested(oldIndex, newIndex);
    }
    // The gap under a scene y: before the row whose upper half it is in, after the row whose
    // lower half it is in; the divider's place gives the pinned count.
    function _gapAt(sceneY) {
        const p = listView.contentItem.mapFromItem(null, 0, sceneY);
        const row = listView.indexAt(10, p.y);
        if (row >= 0) {
            const item = listView.itemAtIndex(row);
            const inset = item ? item.topInset : 0;
            // Over the divider drawn above the first of the other accounts: its own place.
            if (item && inset > 0 && p.y < item.y + inset) return list.pinnedCount;
            const upper = item && p.y < item.y + inset + (item.height - inset) / 2;
            return list.itemIndexOfRow(row) + (upper ? 0 : 1);
        }
        const top = listView.itemAtIndex(0);
        if (top && p.y < top.y) return 0;
        return list.itemIndexOfRow(list.count - 1) + 1;
    }
    function _updateDrop(sceneY) {
        const gap = list._gapAt(sceneY);
        list.dropGap = gap;
        // Draw the line at the top of the row that follows the gap (or below the last).
        let rowAfter = gap - (list.dividerShown && gap > list.pinnedCount ? 1 : 0);
        let y = -1;
        if (rowAfter < list.count) {
            const it = listView.itemAtIndex(rowAfter);
            if (it) y = it.y + it.topInset - 2;
        } else {
            const it = listView.itemAtIndex(list.count - 1);
            if (it) y = it.y + it.height + 2;
        }
        list.dropLineY = y < 0 ? -1 : listView.contentItem.mapToItem(list, 0, y).y;
    }
    function _autoScroll(sceneY) {
        const p = list.mapFromItem(null, 0, sceneY);
        const edge = 36;
        if (p.y < edge)
            listView.contentY = Math.max(listView.originY - listView.topMargin, listView.contentY - (edge - p.y) / 3);
        else if (p.y > list.height - edge)
            listView.contentY = Math.min(listView.contentHeight + listView.originY - listView.height + listView.bottomMargin,
                                         listView.contentY + (p.y - list.height + edge) / 3);
    }

    Rectangle {
        objectName: "accountDropLine"
        visible: list.dragging && list.dropLineY >= 0
        x: 12
        width: list.width - 24
        y: list.dropLineY - 1
        height: 2
        radius: 1
        color: AppTheme.colors.primary
    }

    // The dragged card, lifted and slightly enlarged, following the pointer.
    BoundLoader {
        id: dragProxy
        active: list.dragging && list.dragRow >= 0
        sourceComponent: Item {
            objectName: "accountDragProxy"
            readonly property real t: 1
            x: list.isExpanded ? 8 : 4
            y: list.mapFromItem(null, 0, list.dragSceneY).y - list._grabOffset
            width: list.width - (list.isExpanded ? 16 : 8)
            height: proxyCard.height
            scale: 1.0 + 0.05 * t
            SoftShadow {
                anchors.fill: parent
                radius: 12
                color: AppTheme.colors.shadow
                strength: AppTheme.isDark ? 0.45 : 0.22
                blur: 1 + 7 * parent.t + 8
                offsetY: 6
            }
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: AppTheme.workstation.surfaceColor
                border.width: 1
                border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.35)
            }
            AccountCard {
                id: proxyCard
                width: parent.width
                enabled: false
                listModel: list.listModel
                row: list.dragRow
                displayOptions: list.displayOptions
                isExpanded: list.isExpanded
                canReorder: true
                listDragging: true
            }
        }
    }
}
