pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ravovod

// The session list, a full page over the home screen: the title bar (back, title, filter
// button with the active-filter badge), the search field, the filter status bar and the
// list band (progress ring, error view with Retry, empty view, or the cards, pulled down
// to refresh). The filters and the search live in the window's session store and stay set
// between visits; the search field itself starts empty.
Rectangle {
    id: screen
    objectName: "sessionListScreen"
    color: AppTheme.colors.surfaceContainerLowest

    signal back()
    readonly property SessionListState listState: sessionState
    readonly property SessionProvider store: sessionState.store

    SessionListState { id: sessionState }

    // ---- title bar ------------------------------------------------------------------------
    Item {
        id: titleBar
        width: parent.width
        height: 56
        Rectangle {
            objectName: "sessionsBack"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 20
            color: backArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08) : "transparent"
            OverviewGlyph { anchors.centerIn: parent; size: 22; name: "arrow_back"; color: AppTheme.colors.onSurface }
            MouseArea { id: backArea; anchors.fill: parent; hoverEnabled: true; onClicked: screen.back() }
        }
        Text {
            objectName: "sessionsTitle"
            x: 60
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("会话列表")
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
        Rectangle {
            id: filterButton
            objectName: "filterButton"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 20
            color: filterArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08) : "transparent"
            OverviewGlyph { anchors.centerIn: parent; size: 22; name: "filter"; color: AppTheme.colors.onSurface }
            MouseArea { id: filterArea; anchors.fill: parent; hoverEnabled: true; onClicked: screen.openFilterSheet() }
            HoverTip { text: qsTr("筛选") }
            Rectangle {
                objectName: "filterBadge"
                visible: screen.store !== null && screen.store.hasActiveFilter
                x: parent.width - 14
                y: 2
                width: 16
                height: 16
                radius: 8
                color: AppTheme.colors.error
                Text {
                    objectName: "filterBadgeText"
                    anchors.centerIn: parent
                    text: screen.store ? String(screen.store.activeFilterCount) : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.bold: true
                    color: "white"
                }
            }
        }
    }

    // ---- search ---------------------------------------------------------------------------
    Rectangle {
        id: searchBox
        x: 16
        y: titleBar.height + 4
        width: parent.width - 32
        height: 48
        radius: 24
        color: AppTheme.colors.surfaceContainerHigh
        OverviewGlyph {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            size: 20
            name: "search"
            color: AppTheme.colors.onSurfaceVariant
        }
        TextField {
            id: searchField
            objectName: "sessionSearchField"
            x: 44
            width: parent.width - 44 - (clearSearch.visible ? 44 : 16)
            anchors.verticalCenter: parent.verticalCenter
            background: null
            placeholderText: qsTr("搜索账号、昵称、ID、邮箱或地区...")
            placeholderTextColor: AppTheme.colors.onSurfaceVariant
            color: AppTheme.colors.onSurface
            font.pixelSize: 14
            onTextChanged: if (screen.store) screen.store.updateSearchText(text)
        }
        Rectangle {
            id: clearSearch
            objectName: "searchClearButton"
            visible: searchField.text.length > 0
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 16
            color: "transparent"
            AppIcon { anchors.centerIn: parent; size: 18; name: "close"; color: AppTheme.colors.onSurfaceVariant }
            MouseArea {
                anchors.fill: parent
                onClicked: screen.clearSearchField()
            }
        }
    }
    // Empties the field and the store's search.
    function clearSearchField() {
        searchField.text = ""
        if (store) store.updateSearchText("")
    }

    // ---- filter status bar ----------------------------------------------------------------
    Rectangle {
        id: statusBar
        objectName: "filterStatusBar"
        visible: screen.store !== null && screen.store.hasActiveFilter
        x: 16
        y: searchBox.y + searchBox.height + 8
        width: parent.width - 32
        height: visible ? 44 : 0
        radius: 12
        color: AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.3)
        OverviewGlyph {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            size: 18
            name: "filter"
            color: AppTheme.colors.primary
        }
        Text {
            objectName: "filterStatusText"
            x: 38
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 38 - statusClear.width - 16
            text: screen.store ? qsTr("已应用 %1 个筛选条件").arg(screen.store.activeFilterCount) : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            color: AppTheme.colors.onSurface
        }
        Rectangle {
            id: statusClear
            objectName: "filterStatusClear"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: clearText.implicitWidth + 20
            height: 32
            radius: 16
            color: "transparent"
            Text {
                id: clearText
                anchors.centerIn: parent
                text: qsTr("清除")
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Medium
                color: AppTheme.colors.primary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    if (screen.store) screen.store.clearFilters()
                    screen.clearSearchField()
                }
            }
        }
    }

    // ---- list band ------------------------------------------------------------------------
    Item {
        id: band
        objectName: "sessionBand"
        y: (statusBar.visible ? statusBar.y + statusBar.height : searchBox.y + searchBox.height) + 8
        width: parent.width
        height: parent.height - y
        readonly property bool busyEmpty: screen.store !== null && screen.store.isLoading && screen.store.sessionCount === 0
        readonly property bool failed: !busyEmpty && screen.store !== null && screen.store.hasError
        readonly property bool empty: !busyEmpty && !failed && list.count === 0

        Spinner {
            objectName: "sessionsLoading"
            visible: band.busyEmpty
            anchors.centerIn: parent
            width: 36
            height: 36
        }
        Column {
            objectName: "sessionsError"
            visible: band.failed
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 12
            AppIcon { anchors.horizontalCenter: parent.horizontalCenter; size: 64; name: "error"; color: AppTheme.colors.error }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("加载失败")
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: AppTheme.colors.onSurface
            }
            Text {
                objectName: "errorText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: screen.store ? screen.store.error : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: AppTheme.colors.onSurfaceVariant
            }
            Rectangle {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: retryRow.implicitWidth + 32
                height: 40
                radius: 20
                color: AppTheme.colors.primary
                Row {
                    id: retryRow
                    anchors.centerIn: parent
                    spacing: 8
                    AppIcon { anchors.verticalCenter: parent.verticalCenter; size: 18; name: "refresh"; color: AppTheme.colors.onPrimary }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("重试")
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: AppTheme.colors.onPrimary
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: if (screen.store) screen.store.fetch() }
            }
        }
        Column {
            objectName: "sessionsEmpty"
            visible: band.empty
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 10
            OverviewGlyph { anchors.horizontalCenter: parent.horizontalCenter; size: 64; name: "inbox"; color: AppTheme.colors.onSurfaceVariant }
            Text {
                objectName: "emptyTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.store && screen.store.hasActiveFilter ? qsTr("没有符合条件的会话") : qsTr("暂无会话")
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: AppTheme.colors.onSurface
            }
            Text {
                objectName: "emptyHint"
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.store && screen.store.hasActiveFilter ? qsTr("尝试调整筛选条件") : qsTr("请先添加会话")
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        ListView {
            id: list
            objectName: "sessionList"
            visible: !band.busyEmpty && !band.failed && count > 0
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            clip: true
            spacing: 10
            reuseItems: true
            cacheBuffer: 400
            boundsBehavior: Flickable.DragOverBounds
            model: screen.store ? screen.store.filteredSessions : null
            ScrollBar.vertical: ThemedScrollBar {}
            onDragEnded: if (contentY - originY < -72 && screen.store && !screen.store.isLoading) screen.store.refresh()
            header: sessionListHeader
            BoundComponent {
                id: sessionListHeader
                Item {
                    width: list.width
                    height: refreshing.visible ? 40 : 4
                    Spinner {
                        id: refreshing
                        objectName: "pullRefreshing"
                        visible: screen.store !== null && screen.store.isLoading && screen.store.sessionCount > 0
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                    }
                }
            }
            footer: sessionListFooter
            BoundComponent {
                id: sessionListFooter
                Item { width: list.width; height: 16 }
            }
            delegate: SessionCard {
                required sessionId
                required displayName
                required initial
                required avatarUrl
                required loggedIn
                required pinned
                required status
                required statusLabel
                required statusTone
                required typeKey
                required typeLabel
                required areaName
                required labelName
                required subtitle
                required aliasSuspicious
                objectName: "sessionCard_" + sessionId
                width: list.width
                isSelected: sessionState.selectedId === sessionId
                onTapped: sessionState.select(sessionId, displayName)
                onLongPressed: screen.openMenu(sessionId, pinned)
                onTogglePin: sessionState.togglePinFromCard(sessionId, pinned)
            }
        }
    }

    // ---- snack bar ------------------------------------------------------------------------
    Rectangle {
        id: snack
        objectName: "sessionsSnack"
        visible: false
        z: 20
        width: Math.min(420, screen.width - 32)
        height: snackText.height + 24
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        radius: 8
        color: sessionState.snackError ? AppTheme.colors.error : AppTheme.colors.inverseSurface
        Text {
            id: snackText
            objectName: "sessionsSnackText"
            x: 16
            y: 12
            width: snack.width - 32
            text: sessionState.snackText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: sessionState.snackError ? AppTheme.colors.onError : AppTheme.colors.onInverseSurface
        }
        Timer { id: snackTimer; interval: sessionState.snackDurationMs; onTriggered: snack.visible = false }
        Connections {
            target: sessionState
            function onSnackChanged() {
                snack.visible = true
                snackTimer.restart()
            }
        }
    }

    // ---- filter sheet and session menu ----------------------------------------------------
    property Item filterSheet: null
    function openFilterSheet() {
        if (filterSheet) return
        filterSheet = filterSheetComponent.createObject(screen, { z: 30 })
    }
    function closeFilterSheet() {
        if (!filterSheet) return
        filterSheet.destroy()
        filterSheet = null
    }
    Component {
        id: filterSheetComponent
        SessionFilterSheet {
            anchors.fill: parent
            store: screen.store
            onClosed: screen.closeFilterSheet()
            onClearAll: {
                if (screen.store) screen.store.clearFilters()
                screen.clearSearchField()
                screen.closeFilterSheet()
            }
        }
    }

    property Item sessionMenu: null
    function openMenu(sessionId, pinned) {
        closeMenu()
        sessionMenu = menuComponent.createObject(screen, { z: 30, sessionId: sessionId, pinned: pinned })
    }
    function closeMenu() {
        if (!sessionMenu) return
        sessionMenu.destroy()
        sessionMenu = null
    }
    Component {
        id: menuComponent
        SessionContextMenu {
            anchors.fill: parent
            onClosed: screen.closeMenu()
            onPinRequested: (id) => { screen.closeMenu(); sessionState.togglePinFromMenu(id) }
        }
    }
}
