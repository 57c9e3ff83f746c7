pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Ravovod

// The top of the compact layout (under 980 px): five filter chips (All, Unread, Pending,
// Search, Groups), then the strip of conversation cards with its scrollbar. When the cards
// do not fit, fades and arrow buttons show at the ends that can scroll; an arrow moves one
// step (a card and its gap, or 58 % of the view if more); the mouse wheel scrolls sideways.
// The sizes come from CompactStripRules.metrics of the width (760 px splits the narrow set
// from the wide one) and the text scale.
Rectangle {
    id: layout
    objectName: "compactConversationLayout"

    property MessageProvider messageProvider: null
    property AuthProvider authProvider: WindowContext.root ? WindowContext.root.authProvider : null
    property ZazIzoVIProvider dmLineProvider: WindowContext.root ? WindowContext.root.dmLineProvider : null
    property string accountId: ""
    property real textScale: 1.0
    // The strip of conversation cards below the chips; a workspace too short to keep its
    // message area beside it leaves only the chips.
    property bool cardsShown: true

    readonly property var metrics: CompactStripRules.metrics(width, textScale)
    readonly property ConversationListActions listActions: listActs
    readonly property ConversationGroupActions groupActions: groupActs
    readonly property ListView strip: strip

    implicitHeight: chips.height + (cardsShown ? 14 + metrics.stripHeight : 10)
    color: AppTheme.colors.surfaceContainerLowest || AppTheme.colors.surface

    ConversationListActions {
        id: listActs
        objectName: "compactListActions"
        messageProvider: layout.messageProvider
        authProvider: layout.authProvider
        accountId: layout.accountId
        listedCount: layout.listedCount
        unreadTotal: layout.model ? layout.model.unreadTotal : 0
        onSearchDialogRequested: layout.openSearchDialog(layout.messageProvider ? layout.messageProvider.searchQuery : "")
        onCreateGroupRequested: groupActs.openCreateEditor()
    }
    ConversationGroupActions {
        id: groupActs
        objectName: "compactGroupActions"
        messageProvider: layout.messageProvider
        onEditorRequested: (groupId) => (groupEditor.get() as ConversationGroupEditor).openFor(groupId)
    }
    // The search dialog and the group editor are made the first time they open.
    MadeOnFirstUse {
        id: searchDialog
        owner: layout
        component: Component {
            ConversationSearchDialog {
                onFinished: (result) => { if (result !== null && result !== undefined) Qt.callLater(listActs.submitSearch, result); }
            }
        }
    }
    function openSearchDialog(query) { (searchDialog.get() as ConversationSearchDialog).openWith(query); }
    MadeOnFirstUse {
        id: groupEditor
        owner: layout
        component: Component {
            ConversationGroupEditor { actions: groupActs }
        }
    }
    ConversationContextMenu { id: contextMenu; actions: listActs }
    function showContextMenu(conversationId, scenePosition, hasPosition) {
        if (!listActs.openContextMenu(conversationId)) return;
        const overlay = contextMenu.parent;
        let p = null;
        if (hasPosition && overlay) p = overlay.mapFromItem(null, scenePosition.x, scenePosition.y);
        contextMenu.showAt(p);
    }

    readonly property ConversationListModel model: messageProvider ? messageProvider.conversations : null
    readonly property int listedCount: model ? model.count : 0
    readonly property string effectiveAccountId: {
        const candidates = [accountId, messageProvider ? messageProvider.activeAccountId : ""];
        for (let i = 0; i < candidates.length; ++i) {
            const t = (candidates[i] || "").trim();
            if (t !== "") return t;
        }
        return "";
    }
    readonly property int allCount: {
        if (!messageProvider) return 0;
        const revision = messageProvider.revision;
        const loading = messageProvider.isLoading;
        const listed = listedCount;
        return messageProvider.allConversationCount(effectiveAccountId) + (loading && listed < 0 ? 1 : 0);
    }
    function _count(value) {
        const filters = listActs.quickFilters;
        for (let i = 0; i < filters.length; ++i)
            if (filters[i].value === value) return filters[i].count === undefined ? -1 : filters[i].count;
        return -1;
    }
    readonly property string filter: messageProvider ? messageProvider.filterSelection : "all"
    readonly property string searchQuery: messageProvider ? messageProvider.searchQuery : ""
    readonly property string customGroupId: filter.indexOf("custom:") === 0 ? filter.substring(7) : ""
    readonly property string groupsChipLabel: {
        if (customGroupId !== "") {
            const gs = groupActs.groups;
            for (let i = 0; i < gs.length; ++i)
                if (gs[i].id === customGroupId && String(gs[i].name).trim() !== "") return gs[i].name;
        }
        return qsTr("分组");
    }

    // ---- chips -------------------------------------------------------------------------------
    Flickable {
        id: chips
        objectName: "compactFilterBar"
        x: layout.metrics.horizontalInset
        y: 8
        width: layout.width - 2 * layout.metrics.horizontalInset
        height: 30
        contentWidth: chipRow.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: chipRow
            spacing: 6
            ConversationFilterChip {
                objectName: "compactChip_all"
                text: CompactStripRules.chipLabel(qsTr("全部"), layout.allCount)
                selected: layout.filter === "all"
                pulse: listActs.pulsingFilterValue === "all"
                onTapped: listActs.chooseFilter("all")
            }
            ConversationFilterChip {
                objectName: "compactChip_unread"
                text: CompactStripRules.chipLabel(qsTr("未读"), layout._count("system:unread"))
                selected: layout.filter === "system:unread"
                pulse: listActs.pulsingFilterValue === "system:unread"
                onTapped: listActs.chooseFilter("system:unread")
            }
            ConversationFilterChip {
                objectName: "compactChip_pending"
                text: CompactStripRules.chipLabel(qsTr("我未回复"), layout._count("system:pending_reply"))
                selected: layout.filter === "system:pending_reply"
                pulse: listActs.pulsingFilterValue === "system:pending_reply"
                onTapped: listActs.chooseFilter("system:pending_reply")
            }
            ConversationFilterChip {
                objectName: "compactChip_search"
                text: CompactStripRules.searchChipLabel(layout.searchQuery, Qt.uiLanguage)
                selected: layout.searchQuery.trim() !== ""
                onTapped: layout.openSearchDialog(layout.searchQuery)
            }
            ConversationFilterChip {
                id: groupsChip
                objectName: "compactChip_groups"
                text: layout.groupsChipLabel
                selected: layout.customGroupId !== "" || layout.filter.indexOf("custom:") === 0
                pulse: listActs.pulsingFilterValue === "custom:" + layout.customGroupId
                tooltip: qsTr("自定义分组")
                onTapped: groupsMenu.openBelow(groupsChip)
            }
        }
    }
    Basic.Popup {
        id: groupsMenu
        objectName: "compactGroupsMenu"
        parent: T.Overlay.overlay
        modal: true
        dim: false
        padding: 6
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        function openBelow(item) {
            const p = item.mapToItem(parent, 0, item.height + 4);
            x = Math.max(8, Math.min(p.x, parent.width - 240));
            y = p.y;
            open();
        }
        function choose(value) {
            close();
            if (value === "__create__") groupActs.openCreateEditor();
            else if (value !== "") listActs.chooseFilter("custom:" + value);
        }
        background: Rectangle {
            radius: 14
            color: AppTheme.colors.surface
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.28)
        }
        contentItem: Column { // qmllint disable deferred-property-id
            width: 220
            Rectangle {
                objectName: "compactGroupsMenu_create"
                width: 220
                height: 48
                radius: 10
                color: createMouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
                ChatGlyph { id: createIcon; x: 12; anchors.verticalCenter: parent.verticalCenter; name: "create_new_folder"; size: 18; color: AppTheme.colors.primary }
                Text {
                    anchors.left: createIcon.right; anchors.leftMargin: 12; anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("新建分组"); textFormat: Text.PlainText
                    color: AppTheme.colors.onSurface; font.family: AppTheme.fontFamily; font.pixelSize: 14
                }
                MouseArea { id: createMouse; anchors.fill: parent; hoverEnabled: true; onClicked: groupsMenu.choose("__create__") }
            }
            Rectangle {
                visible: groupActs.groupCount > 0
                width: 220; height: visible ? 9 : 0; color: "transparent"
                Rectangle { y: 4; width: parent.width; height: 1; color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5) }
            }
            Repeater {
                model: groupActs.groups
                delegate: Rectangle {
                    required property var modelData
                    objectName: "compactGroupsMenu_" + modelData.id
                    width: 220
                    height: 48
                    radius: 10
                    color: gMouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
                    Rectangle { id: gDot; x: 16; anchors.verticalCenter: parent.verticalCenter; width: 10; height: 10; radius: 5; color: parent.modelData.color }
                    Text {
                        anchors.left: gDot.right; anchors.leftMargin: 14; anchors.right: parent.right; anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.modelData.name; textFormat: Text.PlainText; elide: Text.ElideRight; maximumLineCount: 1
                        color: AppTheme.colors.onSurface; font.family: AppTheme.fontFamily; font.pixelSize: 14
                    }
                    MouseArea { id: gMouse; anchors.fill: parent; hoverEnabled: true; onClicked: groupsMenu.choose(parent.modelData.id) }
                }
            }
        }
    }

    // ---- strip -------------------------------------------------------------------------------
    Item {
        id: stripBox
        objectName: "compactStrip"
        visible: layout.cardsShown
        y: chips.y + chips.height + 6
        width: layout.width
        height: layout.metrics.stripHeight

        readonly property string regionState: layout.listedCount > 0 ? "list"
                                              : (layout.messageProvider && layout.messageProvider.isLoading && layout.allCount === 0) ? "loading"
                                              : "empty"

        WorkstationConversationStripSkeleton {
            objectName: "compactStripSkeleton"
            visible: stripBox.regionState === "loading"
            anchors.fill: parent
        }
        Item {
            objectName: "compactStripEmpty"
            visible: stripBox.regionState === "empty"
            anchors.fill: parent
            ChatGlyph {
                anchors.centerIn: parent
                name: "inbox"
                size: 26
                color: AppTheme.colors.onSurfaceVariant
                HoverTip {
                    delayMs: 320
                    text: {
                        const provider = layout.dmLineProvider;
                        let status = "";
                        if (provider && layout.effectiveAccountId !== "") {
                            const view = provider.connectionStatus(layout.effectiveAccountId, provider.revision);
                            status = view && view.status ? String(view.status) : "";
                        }
                        return ConversationTexts.emptyStateHint(layout.effectiveAccountId, status, Qt.uiLanguage);
                    }
                }
            }
        }

        ListView {
            id: strip
            objectName: "chatConversationStrip"
            anchors.fill: parent
            // No current tile (see ConversationListPane): nothing follows one as the strip changes.
            currentIndex: -1
            highlightFollowsCurrentItem: false
            // A model given later makes its first row current again.
            onModelChanged: currentIndex = -1
            visible: stripBox.regionState === "list"
            orientation: ListView.Horizontal
            model: layout.model
            clip: true
            reuseItems: true
            spacing: layout.metrics.cardSpacing
            leftMargin: layout.metrics.horizontalInset
            rightMargin: layout.metrics.horizontalInset + layout.metrics.trailingReserve
            topMargin: 10
            bottomMargin: 10
            boundsBehavior: Flickable.DragOverBounds
            // The scroll position: -1 before the strip is laid out.
            readonly property real maxExtent: width > 0 ? Math.max(0, contentWidth + leftMargin + rightMargin - width) : -1
            readonly property real offset: contentX - originX + leftMargin
            readonly property var affordance: CompactStripRules.affordance(maxExtent, offset)
            readonly property bool overflows: affordance.overflows
            readonly property bool canScrollBack: affordance.canScrollBack
            readonly property bool canScrollForward: affordance.canScrollForward

            function scrollTo(target, animated) {
                const x = target + originX - leftMargin;
                stepAnimation.stop();
                if (animated) {
                    stepAnimation.to = x;
                    stepAnimation.start();
                } else {
                    contentX = x;
                }
            }
            function step(backwards) {
                const t = CompactStripRules.stepTarget(maxExtent, offset, width, layout.width, backwards);
                if (t >= 0) scrollTo(t, true);
            }
            // A wheel or trackpad delta in pixels (positive towards the end).
            function wheel(dx, dy) {
                const t = CompactStripRules.wheelTarget(maxExtent, offset, dx, dy);
                if (t >= 0) scrollTo(t, false);
            }
            NumberAnimation { id: stepAnimation; target: strip; property: "contentX"; duration: 220; easing.type: Easing.OutCubic }

            delegate: CompactConversationCard {
                required property int index
                height: ListView.view.height - 20
                // Cards kept made beyond the strip's ends leave the scene until they scroll into
                // it (every frame walks the shown items).
                visible: x < strip.contentX + strip.width && x + width > strip.contentX
                listModel: layout.model
                messageProvider: layout.messageProvider
                row: index
                accountId: layout.accountId
                metrics: layout.metrics
                onContextMenuRequested: (conversationId, scenePosition, hasPosition) =>
                    layout.showContextMenu(conversationId, scenePosition, hasPosition)
            }
            WheelHandler {
                target: null
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: (event) => {
                    // A pixel delta when the device gives one, else 100 px per wheel notch.
                    const px = event.pixelDelta;
                    const dx = px.x !== 0 || px.y !== 0 ? -px.x : -event.angleDelta.x / 1.2;
                    const dy = px.x !== 0 || px.y !== 0 ? -px.y : -event.angleDelta.y / 1.2;
                    strip.wheel(dx, dy);
                }
            }
            Basic.ScrollBar.horizontal: Basic.ScrollBar {
                policy: Basic.ScrollBar.AlwaysOn
                height: layout.metrics.compact ? 4 : 3
                padding: 0
                contentItem: Rectangle {
                    implicitHeight: layout.metrics.compact ? 4 : 3
                    radius: height / 2
                    color: AppTheme.withAlpha(AppTheme.colors.onSurface, 0.28)
                }
            }
        }
        // Fades and arrows, only when the cards do not fit; they take no pointer input but
        // the arrows themselves.
        Rectangle {
            objectName: "compactStripFadeStart"
            visible: strip.visible && strip.overflows && strip.canScrollBack
            width: 52
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: layout.color }
                GradientStop { position: 1; color: AppTheme.withAlpha(layout.color, 0) }
            }
        }
        Rectangle {
            objectName: "compactStripFadeEnd"
            visible: strip.visible && strip.overflows && strip.canScrollForward
            anchors.right: parent.right
            width: layout.metrics.trailingReserve
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: AppTheme.withAlpha(layout.color, 0) }
                GradientStop { position: 1; color: layout.color }
            }
        }
        CompactStripArrow {
            objectName: "compactStripBack"
            visible: strip.visible && strip.overflows && strip.canScrollBack
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            icon: "chevron_left"
            tooltip: qsTr("查看更前会话")
            onClicked: strip.step(true)
        }
        CompactStripArrow {
            objectName: "compactStripForward"
            visible: strip.visible && strip.overflows && strip.canScrollForward
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            icon: "chevron_right"
            tooltip: qsTr("查看更多会话")
            onClicked: strip.step(false)
        }
    }
}
