pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import Ravovod

// The collapsible left column of the home page with the operator's TikTok accounts: a
// toolbar (title, sort toggle, filter button), the search box, the applied-filters bar,
// the account list (or its loading placeholder or error state) and the online footer.
// 280 px open, 64 px folded; the forms follow the animated width. The only thing it tells
// the home page is the account the operator selects.
Item {
    id: sidebar
    objectName: "accountSidebar"

    property bool isExpanded: true
    property string selectedAccountId: ""
    signal accountSelected(string accountId)

    // Conversation context handed to the cards (the home page feeds these once it has them).
    property string activeConversationAccountId: ""
    property bool isActiveConversationPeerDeactivated: false

    property int animationDuration: 300
    readonly property alias model: vm
    readonly property alias filterDrawerOpen: sheet.open

    // ---- collapse progress and width ---------------------------------------------------------
    property bool _ready: false
    property real collapseProgress: isExpanded ? 0 : 1
    Behavior on collapseProgress {
        enabled: sidebar._ready && sidebar.animationDuration > 0
        NumberAnimation { duration: sidebar.animationDuration }
    }
    function _ease(t) { return t <= 0 ? 0 : t >= 1 ? 1 : (t < 0.5 ? 4 * t * t * t : 1 - Math.pow(-2 * t + 2, 3) / 2); }
    readonly property real widthValue: 280 - 216 * _ease(collapseProgress)
    readonly property bool fullLayout: isExpanded && widthValue >= 188
    readonly property bool fullFooter: isExpanded && widthValue >= 224
    readonly property bool showSearch: isExpanded && widthValue >= 236

    implicitWidth: widthValue
    implicitHeight: 600

    AccountSidebarModel {
        id: vm
        objectName: "accountSidebarModel"
        activeConversationAccountId: sidebar.activeConversationAccountId
        isActiveConversationPeerDeactivated: sidebar.isActiveConversationPeerDeactivated
        onAccountSelected: function(id) { sidebar.accountSelected(id) }
    }

    SidebarTone {
        id: tone
    }

    Component.onCompleted: {
        _ready = true;
        const root = WindowContext.root;
        if (root && root.previewScreen === "home-drawer") openFilterDrawer();
    }

    // ---- panel ------------------------------------------------------------------------------
    GradientBox {
        anchors.fill: parent
        radius: 18
        gradient: AppTheme.workstation.railGradient
        borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
        borderWidth: 1
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 1
        clip: true

        // ---- toolbar ------------------------------------------------------------------------
        Item {
            id: toolbar
            objectName: "sidebarToolbar"
            width: column.width
            height: 56

            Row {
                id: fullToolbar
                objectName: "sidebarToolbarFull"
                visible: sidebar.fullLayout
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 14
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: 30
                    radius: 9
                    color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.2 : 0.10)
                    SidebarGlyph { anchors.centerIn: parent; name: "account"; size: 18; color: AppTheme.colors.primary }
                }
                Text {
                    objectName: "sidebarTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: fullToolbar.width - 30 - 36 - 36 - 3 * fullToolbar.spacing
                    text: qsTr("账号列表")
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
                SidebarIconButton {
                    objectName: "sidebarSortToggle"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: vm.autoSortByActivity ? "sort" : "swap"
                    highlighted: vm.autoSortByActivity
                    tooltip: vm.autoSortByActivity ? qsTr("按最近活跃排序（点击切换手动）")
                                                   : qsTr("手动排序（点击恢复最近活跃）")
                    onClicked: vm.toggleAutoSort()
                }
                SidebarIconButton {
                    objectName: "sidebarFilterButton"
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "filter"
                    highlighted: vm.hasActiveFilter
                    tooltip: qsTr("筛选")
                    badge: vm.hasActiveFilter ? String(vm.activeFilterCount) : ""
                    onClicked: sidebar.openFilterDrawer()
                }
            }
            SidebarIconButton {
                objectName: "sidebarFilterButtonCompact"
                visible: !sidebar.fullLayout
                anchors.centerIn: parent
                size: 40
                icon: "filter"
                highlighted: vm.hasActiveFilter
                tooltip: qsTr("筛选")
                badge: vm.hasActiveFilter ? String(vm.activeFilterCount) : ""
                onClicked: sidebar.openFilterDrawer()
            }
        }

        // ---- search box ---------------------------------------------------------------------
        Item {
            id: searchBox
            objectName: "sidebarSearchBox"
            width: column.width
            height: sidebar.showSearch ? 48 : 0
            visible: sidebar.showSearch
            opacity: 1 - sidebar.collapseProgress
            clip: true
            Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.InOutCubic } }

            Rectangle {
                id: searchFrame
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                y: 2
                height: 40
                radius: 12
                color: AppTheme.workstation.inputFillColor
                border.width: searchField.activeFocus ? 1.5 : 1
                border.color: searchField.activeFocus ? AppTheme.workstation.inputFocusBorderColor : AppTheme.workstation.inputBorderColor

                SidebarGlyph {
                    id: searchIcon
                    anchors.left: parent.left
                    anchors.leftMargin: 11
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 16
                    color: AppTheme.colors.onSurfaceVariant
                }
                Basic.TextField {
                    id: searchField
                    objectName: "sidebarSearchField"
                    anchors.left: searchIcon.right
                    anchors.right: clearSearch.visible ? clearSearch.left : parent.right
                    anchors.leftMargin: 4
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    height: 36
                    text: vm.searchText
                    onTextEdited: vm.searchText = text
                    placeholderText: qsTr("搜索账号、ID、邮箱...")
                    placeholderTextColor: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.8)
                    color: AppTheme.colors.onSurface
                    selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    leftPadding: 4
                    rightPadding: 4
                    background: Item {}
                }
                Connections {
                    target: vm
                    function onSearchTextChanged() { if (searchField.text !== vm.searchText) searchField.text = vm.searchText }
                }
                SidebarIconButton {
                    id: clearSearch
                    objectName: "sidebarClearSearch"
                    visible: vm.searchQuery !== ""
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    size: 30
                    iconSize: 15
                    icon: "close"
                    tooltip: qsTr("清除搜索")
                    onClicked: vm.clearSearch()
                }
            }
        }

        // ---- filter bar ---------------------------------------------------------------------
        Item {
            id: filterBar
            objectName: "sidebarFilterBar"
            width: column.width
            height: sidebar.showSearch && vm.hasActiveFilter ? 34 : 0
            visible: sidebar.showSearch && vm.hasActiveFilter
            opacity: 1 - sidebar.collapseProgress
            clip: true
            Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.InOutCubic } }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                y: 2
                height: 28
                radius: 9
                color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.14 : 0.07)
                SidebarGlyph {
                    id: barIcon
                    anchors.left: parent.left
                    anchors.leftMargin: 9
                    anchors.verticalCenter: parent.verticalCenter
                    name: "filter"
                    size: 13
                    color: AppTheme.colors.primary
                }
                Text {
                    objectName: "sidebarFilterBarText"
                    anchors.left: barIcon.right
                    anchors.leftMargin: 6
                    anchors.right: barClear.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("已应用 %1 个筛选").arg(vm.activeFilterCount)
                    elide: Text.ElideRight
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                }
                Text {
                    id: barClear
                    objectName: "sidebarFilterBarClear"
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("清除")
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    font.underline: barClearMouse.containsMouse
                    MouseArea {
                        id: barClearMouse
                        anchors.fill: parent
                        anchors.margins: -6
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: vm.clearAllFilters()
                    }
                }
            }
        }

        // ---- list area ----------------------------------------------------------------------
        Item {
            id: listArea
            objectName: "sidebarListArea"
            width: column.width
            height: column.height - toolbar.height - searchBox.height - filterBar.height - footer.height

            WorkstationAccountListSkeleton {
                anchors.fill: parent
                visible: vm.showSkeleton
                expanded: sidebar.fullLayout
            }

            Column {
                id: errorState
                objectName: "sidebarErrorState"
                visible: !vm.showSkeleton && vm.showError
                anchors.centerIn: parent
                width: parent.width - 24
                spacing: 8
                SidebarGlyph {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "cloud_off"
                    size: sidebar.fullLayout ? 40 : 26
                    color: AppTheme.colors.error
                }
                Text {
                    objectName: "sidebarErrorTitle"
                    visible: sidebar.fullLayout
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("账号列表加载失败")
                    wrapMode: Text.Wrap
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "sidebarErrorText"
                    visible: sidebar.fullLayout
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: vm.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
                Rectangle {
                    id: retryButton
                    objectName: "sidebarRetryButton"
                    readonly property bool enabledNow: !vm.isLoading
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: sidebar.fullLayout ? retryRow.implicitWidth + 28 : 40
                    height: sidebar.fullLayout ? 34 : 40
                    radius: height / 2
                    opacity: enabledNow ? 1 : 0.45
                    color: retryMouse.containsMouse && enabledNow ? AppTheme.withAlpha(AppTheme.colors.primary, 0.22)
                                                                  : AppTheme.withAlpha(AppTheme.colors.primary, 0.14)
                    Row {
                        id: retryRow
                        anchors.centerIn: parent
                        spacing: 6
                        SidebarGlyph { anchors.verticalCenter: parent.verticalCenter; name: "refresh"; size: 16; color: AppTheme.colors.primary }
                        Text {
                            visible: sidebar.fullLayout
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("重试")
                            color: AppTheme.colors.primary
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                    }
                    MouseArea {
                        id: retryMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: retryButton.enabledNow
                        cursorShape: Qt.PointingHandCursor
                        onClicked: vm.retry()
                    }
                }
            }

            OptimizedAccountList {
                id: accountList
                anchors.fill: parent
                visible: !vm.showSkeleton && !vm.showError
                listModel: vm.listModel
                displayOptions: vm.displayOptions
                selectedAccountId: sidebar.selectedAccountId
                isExpanded: sidebar.fullLayout
                hasActiveFilters: vm.hasActiveFilter
                pinnedCount: vm.pinnedCount
                reorderEnabled: vm.reorderEnabled
                dmRevision: vm.dmRevision
                dmStatusFor: function(id) { return vm.dmEntry(id); }
                activeConversationAccountId: vm.activeConversationAccountId
                isActiveConversationPeerDeactivated: vm.isActiveConversationPeerDeactivated
                onAccountSelected: function(id) { sidebar.accountSelected(id) }
                onContextMenuRequested: function(account, position, anchorItem) {
                    sidebar.showAccountContextMenu(account, position, anchorItem)
                }
                onClearFiltersRequested: vm.clearAllFilters()
                onReorderRequested: function(from, to) { vm.reorder(from, to) }
                onTogglePinRequested: function(id) { vm.togglePin(id) }
            }
        }

        // ---- footer -------------------------------------------------------------------------
        Item {
            id: footer
            objectName: "sidebarFooter"
            width: column.width
            height: 56
            Rectangle {
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                height: 1
                color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
            }
            Item {
                id: fullFooter
                objectName: "sidebarFooterFull"
                visible: sidebar.fullFooter
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                opacity: 1 - sidebar.collapseProgress
                Row {
                    id: footerRow
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    scale: Math.min(1, fullFooter.width / Math.max(1, implicitWidth))
                    transformOrigin: Item.Left
                    SidebarGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check_circle"
                        size: 16
                        color: vm.onlineCount >= 1 ? tone.green : AppTheme.colors.onSurfaceVariant
                    }
                    Text {
                        objectName: "sidebarFooterText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("在线 %1 / %2").arg(vm.onlineCount).arg(vm.totalCount)
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: rateLabel.implicitWidth + 14
                        height: 20
                        radius: 10
                        color: AppTheme.withAlpha(vm.onlineCount >= 1 ? tone.green : AppTheme.colors.onSurfaceVariant, 0.14)
                        Text {
                            id: rateLabel
                            objectName: "sidebarFooterRate"
                            anchors.centerIn: parent
                            text: vm.onlineRate + "%"
                            color: vm.onlineCount >= 1 ? tone.green : AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 11
                            font.weight: Font.Bold
                        }
                    }
                }
            }
            Rectangle {
                id: compactFooter
                objectName: "sidebarFooterCompact"
                visible: !sidebar.fullFooter
                anchors.centerIn: parent
                width: 38
                height: 38
                radius: 19
                color: vm.onlineCount >= 1 ? AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.28 : 0.14)
                                           : AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.12)
                border.width: 1
                border.color: vm.onlineCount >= 1 ? AppTheme.withAlpha(AppTheme.colors.primary, 0.5)
                                                  : AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.3)
                Text {
                    objectName: "sidebarFooterCompactCount"
                    anchors.centerIn: parent
                    text: String(vm.onlineCount)
                    color: vm.onlineCount >= 1 ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }
                HoverTip {
                    objectName: "sidebarFooterTip"
                    delayMs: 320
                    text: qsTr("账号总数：%1\n在线账号：%2\n在线率：%3%").arg(vm.totalCount).arg(vm.onlineCount).arg(vm.onlineRate)
                }
            }
        }
    }

    // ---- window-wide layers: context menu, profile editor, filter sheet -------------------------
    function _overlayHost() {
        if (sidebar.Window.window) return sidebar.Window.window.contentItem;
        let top = sidebar;
        while (top.parent) top = top.parent;
        return top;
    }

    Item {
        id: overlayLayer
        objectName: "sidebarOverlayLayer"
        parent: sidebar._overlayHost()
        anchors.fill: parent
        z: 900

        // Each is made on its first use, not with the sidebar, from its file loaded by its
        // address then (sidebar.overlayType): named here as components, their types would
        // be loaded and compiled for the window's engine with the sidebar, used or not.
        BoundLoader {
            id: contextMenuLoader
            anchors.fill: parent
            active: false
            sourceComponent: null
        }
        BoundLoader {
            id: editDialogLoader
            anchors.fill: parent
            active: false
            sourceComponent: null
        }
        Connections {
            target: editDialogLoader.item
            ignoreUnknownSignals: true
            function onFinished(saved) { vm.profileEditFinished(saved) }
        }

        Item {
            id: sheet
            objectName: "filterSheet"
            property bool open: false
            // How far the panel has slid in (0 closed, 1 open): animated only by opening and
            // closing, so a window that grows or shrinks moves no closed sheet into view.
            property real shown: open ? 1 : 0
            Behavior on shown { NumberAnimation { duration: 240; easing.type: Easing.OutCubic } }
            anchors.fill: parent
            visible: open || shown > 0
            // A closing sheet is on its way out: only an open one takes presses.
            enabled: open
            Rectangle {
                anchors.fill: parent
                color: "#000000"
                opacity: sheet.open ? 0.32 : 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
                MouseArea {
                    anchors.fill: parent
                    enabled: sheet.open
                    onClicked: sidebar.closeFilterDrawer()
                }
            }
            Item {
                id: sheetPanel
                objectName: "filterSheetPanel"
                width: Math.min(sheet.width, 720)
                height: sheet.height * 0.82
                x: (sheet.width - width) / 2
                y: sheet.height - height * sheet.shown
                MouseArea { anchors.fill: parent }  // keeps clicks off the scrim
                SoftShadow {
                    anchors.fill: parent
                    radius: 24
                    color: AppTheme.colors.shadow
                    strength: 0.25
                    blur: 24
                    offsetY: -2
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.bottomMargin: -24
                    radius: 24
                    color: AppTheme.colors.surface
                    border.width: 1
                    border.color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 8
                    width: 36
                    height: 4
                    radius: 2
                    color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.4)
                }
                BoundLoader {
                    id: drawerLoader
                    anchors.fill: parent
                    anchors.topMargin: 12
                    active: sheet.visible
                    // The drawer's file, loaded by its address when the sheet first opens.
                    sourceComponent: null
                    initialProperties: ({ model: vm })
                }
                Connections {
                    target: drawerLoader.item
                    ignoreUnknownSignals: true
                    function onClosed() { sidebar.closeFilterDrawer() }
                }
            }
        }
    }

    // The component of an overlay's file (relative to this one), loaded now unless it is
    // loaded already.
    function overlayType(type: Component, url: string): Component {
        if (type !== null && type.status === Component.Ready)
            return type;
        return Qt.createComponent(url, Component.PreferSynchronous, sidebar);
    }
    function openFilterDrawer() {
        drawerLoader.sourceComponent = sidebar.overlayType(drawerLoader.sourceComponent, "SidebarFilterDrawer.qml");
        sheet.open = true;
    }
    function closeFilterDrawer() { sheet.open = false; }

    // ---- context menu ----------------------------------------------------------------------
    // position: a scene point, or null when asked without a pointer (a long press on
    // `anchorItem`, the card): then the menu opens in the middle of the window.
    function showAccountContextMenu(account, position, anchorItem) {
        if (!account || account.accountId === undefined) return;
        const id = account.accountId;
        contextMenuLoader.sourceComponent = sidebar.overlayType(contextMenuLoader.sourceComponent,
                                                                "../account_context_menu/AccountContextMenu.qml");
        contextMenuLoader.active = true;
        const menu = contextMenuLoader.item;
        if (!menu) return;
        const local = position ? menu.mapFromItem(null, position.x, position.y) : null;
        menu.show(account, local, {
            onOpenChat: function(a) { vm.openChat(id) },
            onTogglePin: function(a) { vm.togglePin(id) },
            onEditProfile: function(a) {
                if (!vm.checkEditProfile()) return;
                editDialogLoader.sourceComponent = sidebar.overlayType(editDialogLoader.sourceComponent,
                                                                       "../account_profile_edit_dialog/AccountProfileEditDialog.qml");
                editDialogLoader.active = true;
                if (editDialogLoader.item) editDialogLoader.item.open(vm.accountMap(id));
            },
            onRefreshProfile: function(a) { vm.refreshProfile(id) },
            onRefreshDmCredential: function(a) { vm.refreshDmCredential(id) },
            onCopyInfo: function(a) { vm.copyInfo(id) }
        });
    }
}
