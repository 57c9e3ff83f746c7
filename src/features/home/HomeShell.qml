pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The home page after sign-in: the title bar over the working area, a row of the navigation
// rail, the account sidebar (280 px, folded to 64 px), the central view, the right panel
// and the right function strip; the connection guard covers the working area once the
// backend has been unreachable for 12 s.
Item {
    id: home
    objectName: "homeShell"

    readonly property ZirAdaDAVov root: WindowContext.root
    readonly property AppConnectivityProvider connectivity: root ? root.connectivityProvider : null
    readonly property WebSocketProvider webSocket: root ? root.webSocketProvider : null
    // The screen's inputs (a window opened for an account or a notice).
    property string initialAccountId: ""
    property bool openNotifications: false
    property string notificationSection: ""
    property string initialNotificationId: ""
        readonly property string selectedAccountId: screenState.selectedAccountId

    HomeScreenState {
        id: screenState
        objectName: "homeScreenState"
        initialAccountId: home.initialAccountId
        openNotifications: home.openNotifications
        notificationSection: home.notificationSection
        initialNotificationId: home.initialNotificationId
        onSettingsSheetRequested: home.openSettingsSheet()
    }

    // Screenshot previews of the shell: "home-view-<view>" shows a central view,
    // "home-panel-<panel id>" opens a right panel (over the TikTok view of the first account).
    readonly property string _preview: root ? root.previewScreen : ""
    onWidthChanged: screenState.setAvailableWidth(width)
    Component.onCompleted: {
        home.askViewTypes();
        screenState.setAvailableWidth(width);
        if (_preview === "home-view-stats") screenState.navigateTo("stats");
        else if (_preview === "home-view-settings") screenState.navigateTo("settings");
        else if (_preview === "home-view-sessions") home.openSessionList();
        else if (_preview.startsWith("home-panel-")) screenState.switchRightPanel(_preview.substring(11));
    }
    readonly property string connectivityState: connectivity && connectivity.state !== undefined ? connectivity.state : "online"

    HomeConnectionGuard {
        id: guardState
        objectName: "homeConnectionGuard"
        state: home.connectivityState
    }
    // The guard's preview: the outage the preview reports is shown at once, not after 12 s.
    onConnectivityStateChanged: {
        if (root && root.previewScreen === "guard" && connectivityState === "offline") guardState.showNow();
    }

    // The "home-chat" preview: the first account's chat workspace, its conversation open.
    // Held by a property, not a child: qmllint cannot see the model's QObject base (a template).
    readonly property AccountsListModel _previewAccountsModel: AccountsListModel {
        id: previewAccounts
        source: home.root && (home.root.previewScreen === "home-chat" || home.root.previewScreen === "home-view-tiktok"
                              || home.root.previewScreen.startsWith("home-panel-")
                              || home.root.previewScreen.startsWith("home-tiktok-")) ? home.root.accountProvider : null
        // Once the accounts are listed and the operator's rights are known (an account is
        // not opened without the right to view messages), whichever comes last.
        function pickFirst() {
            if (count > 0 && home.selectedAccountId === "" && screenState.canViewMessages) {
                const { accountId } = get(0);
                screenState.selectAccount(String(accountId));
                if (!screenState.leftCollapsed && home._preview === "home-chat") screenState.toggleLeftCollapse();
            }
        }
        onCountChanged: pickFirst()
    }
    Connections {
        target: previewAccounts.source ? screenState : null
        function onPermissionsChanged() { previewAccounts.pickFirst(); }
    }

    WorkstationBackdrop {
        anchors.fill: parent
    }

    // The column: the update banner (no height unless an update needs the operator), the
    // title bar, the working area and the status bar.
    UpdateInstallBanner {
        id: updateBanner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: implicitHeight
    }

    CustomTitleBar {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: updateBanner.bottom
        height: implicitHeight
        // A message opened from the bell is shown in its account's chat.
        onConversationOpened: (accountId) => screenState.selectAccount(accountId)
    }

    StatusBar {
        id: statusBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: implicitHeight
        z: 1
    }

    Item {
        id: workArea
        objectName: "homeWorkArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: statusBar.top

        NavigationRail {
            id: navRail
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 64
            homeState: screenState
            localeProvider: home.root ? home.root.appLocaleProvider : null
            themeProvider: home.root ? home.root.themeProvider : null
            onApproached: what => home.loadApproachedAhead(what)
        }

        // The operator's accounts: 280 px open, 64 px folded (the sidebar animates its width).
        // A tap on an account card opens its chat: the pointer over the sidebar is the chat's
        // approach.
        Item {
            id: sidebarColumn
            anchors.left: navRail.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: rail.width
            HoverHandler {
                id: sidebarHover
                onHoveredChanged: {
                    if (sidebarHover.hovered)
                        home.loadApproachedAhead("chat");
                }
            }
            AccountSidebar {
                id: rail
                objectName: "homeAccountSidebar"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: implicitWidth
                isExpanded: !screenState.leftCollapsed
                selectedAccountId: screenState.selectedAccountId
                onAccountSelected: function(accountId) { screenState.selectAccount(accountId) }
            }
        }

        // The central view, made anew for every key.
        BoundLoader {
            id: centralView
            objectName: "homeCentralView"
            anchors.left: sidebarColumn.right
            anchors.right: rightColumn.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            readonly property string view: screenState.currentView
            readonly property string key: {
                if (view === "tiktok") return screenState.canViewMessages ? "view-tiktok" : "view-tiktok-denied";
                if (view === "stats") return screenState.canViewStatistics ? "view-stats" : "view-stats-denied";
                if (view === "settings") return "view-settings";
                return "view-dashboard";
            }
            onKeyChanged: {
                home.loadViewType(key);
                active = false;
                active = true;
            }
            Component.onCompleted: home.loadViewType(key)
            // The views loaded by their address take the screen's state.
            initialProperties: centralView.sourceComponent !== null
                               && (centralView.sourceComponent === home.tiktokViewType
                                   || centralView.sourceComponent === home.statsViewType) ? ({ homeState: screenState }) : ({})
            sourceComponent: {
                switch (key) {
                case "view-tiktok": return home.tiktokViewType;
                case "view-tiktok-denied": return tiktokDenied;
                case "view-stats": return home.statsViewType;
                case "view-stats-denied": return statsDenied;
                case "view-settings": return home.settingsViewType;
                }
                return dashboardView;
            }
        }
        Component {
            id: dashboardView
            DashboardScreen { onOpenSessionManager: home.openSessionList() }
        }
        Component {
            id: tiktokDenied
            DeniedPlaceholder {
                objectName: "deniedTiktok"
                title: qsTr("暂无消息查看权限")
                hint: qsTr("请联系管理员开启 can_view_messages 权限")
            }
        }
        Component {
            id: statsDenied
            DeniedPlaceholder {
                objectName: "deniedStats"
                title: qsTr("暂无统计权限")
                hint: qsTr("请联系管理员开启 can_view_statistics 权限")
            }
        }

        // The right panel: slides in from the right and fades in over 300 ms; closing
        // hides it at once. The panel's frame stays while it is hidden: it keeps the notice
        // panels made ahead, at the width a panel opened from the strip takes.
        Item {
            id: rightColumn
            objectName: "rightPanelColumn"
            anchors.right: strip.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            readonly property bool shown: screenState.rightPanelShown
            readonly property int panelWidth: shown ? screenState.rightPanelWidth(home.width)
                                                    : screenState.openingRightPanelWidth(home.width)
            width: shown ? panelWidth : 0
            visible: shown
            clip: true
            property real progress: 1
            // A panel the screen opens with stands open from its first frame.
            property bool made: false
            Component.onCompleted: made = true
            onShownChanged: {
                if (shown && !made) {
                    progress = 1;
                } else if (shown) {
                    slideIn.stop();
                    progress = 0;
                    slideIn.start();
                } else {
                    slideIn.stop();
                    progress = 1;
                }
            }
            NumberAnimation {
                id: slideIn
                target: rightColumn
                property: "progress"
                to: 1
                duration: 300
                easing.type: Easing.InOutCubic
            }
            BoundLoader {
                id: rightPanelLoader
                x: rightColumn.panelWidth * (1 - rightColumn.progress)
                width: rightColumn.panelWidth
                height: parent.height
                opacity: rightColumn.progress
                sourceComponent: RightPanel {
                    homeState: screenState
                    shelf: rightPanelShelf
                    sparesWanted: home.inUse && (home.inUseAtStart || home.noticesApproached)
                }
            }
        }
        // Where the right column's notice panels made ahead wait while it does not show them:
        // shown, transparent, and clipped to no size (so no pointer reaches them).
        Item {
            id: rightPanelShelf
            objectName: "rightPanelShelf"
            width: 0
            height: 0
            clip: true
            opacity: 0
        }

        RightFunctionStrip {
            id: strip
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 64
            homeState: screenState
            messageProvider: home.root ? home.root.messageProvider : null
            accountProvider: home.root ? home.root.accountProvider : null
            onApproached: panelId => home.loadApproachedAhead(panelId)
        }

        // The sidebar's collapse handle, travelling with the sidebar's right edge.
        CollapseButton {
            objectName: "sidebarCollapseButton"
            x: navRail.width + sidebarColumn.width - 16
            anchors.verticalCenter: parent.verticalCenter
            isCollapsed: screenState.leftCollapsed
            onToggled: screenState.toggleLeftCollapse()
        }

        // The session list: a full page over the working area, opened from the overview;
        // its back control returns to the overview as it was.
        BoundLoader {
            id: sessionPage
            objectName: "sessionListPage"
            anchors.fill: parent
            z: 5
            active: false
            sourceComponent: home.sessionsPageType
        }
        Connections {
            target: sessionPage.item
            ignoreUnknownSignals: true
            function onBack() { home.closeSessionList(); }
        }

        // The connection guard: a file loaded by its address when the guard shows (at once, in
        // the turn that shows it), as a window rarely shows it.
        Loader {
            id: guardOverlay
            anchors.fill: parent
            z: 6
            active: guardState.guardVisible
            source: "../../widgets/dialogs/ConnectionGuardOverlay.qml"
        }
        Binding {
            target: guardOverlay.item
            property: "connectivityState"
            value: guardState.state
        }
        Binding {
            target: guardOverlay.item
            property: "isRetrying"
            value: guardState.isRetrying
        }
        Binding {
            target: guardOverlay.item
            property: "detail"
            value: {
                const app = home.connectivity && home.connectivity.statusDetail !== undefined ? home.connectivity.statusDetail : "";
                const ws = home.webSocket && home.webSocket.statusTooltip !== undefined ? home.webSocket.statusTooltip : "";
                return qsTr("应用：%1\n实时通道：%2").arg(app).arg(ws);
            }
        }
        Connections {
            target: guardOverlay.item
            ignoreUnknownSignals: true
            function onRetry() { guardState.retry(); }
            function onBackToLogin() { guardState.backToLogin(); }
        }
    }

    // The permission snack bar: a floating bar at the bottom for 2 s; a new one replaces it.
    Rectangle {
        objectName: "permissionSnack"
        visible: screenState.snackText.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        z: 20
        width: Math.min(parent.width - 48, snackText.implicitWidth + 40)
        height: snackText.implicitHeight + 24
        radius: 10
        color: AppTheme.colors.inverseSurface
        Text {
            id: snackText
            objectName: "permissionSnackText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 40)
            text: screenState.snackText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: AppTheme.colors.onInverseSurface
        }
    }

    function openSessionList() {
        home.sessionsPageType = home.loadedType(home.sessionsPageType, "../sessions/SessionListScreen.qml");
        sessionPage.active = true;
    }
    function closeSessionList() { sessionPage.active = false; }

    // The system settings sheet, opened from the rail.
    property Item settingsSheet: null
    function openSettingsSheet() {
        if (settingsSheet) return;
        home.settingsSheetType = home.loadedType(home.settingsSheetType, "../settings/SettingsSheetFilling.qml");
        const s = home.settingsSheetType.createObject(home, { z: 30 });
        if (!s) return;
        s.closed.connect(function() {
            if (home.settingsSheet === s) home.settingsSheet = null;
            s.destroy();
        });
        settingsSheet = s;
    }

    // The views the home screen does not open with (the chat, the statistics, the settings, the
    // session list, the settings sheet) are files loaded by their address, not components
    // named here: a component named in this file has the window's engine load and compile the
    // types of everything it holds together with the home screen (the chat's alone are some
    // 150 files, about 5 MB of the engine's type data), whether the view is ever opened or not.
    // Each is loaded when it is first due (at once, in the turn that opens it), and ahead of
    // that over the engine's loader thread once the window is in use (the primary window from
    // its home screen's first frames, a further window from its operator's first input), so
    // that a first opening finds its types as it did when this file named them.
    property Component tiktokViewType: null
    property Component statsViewType: null
    property Component settingsViewType: null
    property Component sessionsPageType: null
    property Component settingsSheetType: null
    // The component of `url` (relative to this file), loaded now unless it is ready already;
    // one still loading on the loader thread is waited for.
    function loadedType(type: Component, url: string): Component {
        if (type !== null && type.status === Component.Ready)
            return type;
        return Qt.createComponent(url, Component.PreferSynchronous, home);
    }
    function loadViewType(key: string) {
        if (key === "view-tiktok")
            home.tiktokViewType = home.loadedType(home.tiktokViewType, "HomeTikTokView.qml");
        else if (key === "view-stats")
            home.statsViewType = home.loadedType(home.statsViewType, "HomeStatisticsView.qml");
        else if (key === "view-settings")
            home.settingsViewType = home.loadedType(home.settingsViewType, "../settings/SettingsScreen.qml");
    }
    // The component of `url` (relative to this file) as it is, or loading over the loader
    // thread when there is none yet.
    function aheadType(type: Component, url: string): Component {
        return type !== null ? type : Qt.createComponent(url, Component.Asynchronous, home);
    }
    // Loads the types of every view not loaded yet, over the loader thread.
    function loadViewTypesAhead() {
        home.tiktokViewType = home.aheadType(home.tiktokViewType, "HomeTikTokView.qml");
        home.statsViewType = home.aheadType(home.statsViewType, "HomeStatisticsView.qml");
        home.settingsViewType = home.aheadType(home.settingsViewType, "../settings/SettingsScreen.qml");
        home.sessionsPageType = home.aheadType(home.sessionsPageType, "../sessions/SessionListScreen.qml");
        home.settingsSheetType = home.aheadType(home.settingsSheetType, "../settings/SettingsSheetFilling.qml");
    }
    // Once every one of `types` has loaded, what the loading read once (the compiled files'
    // pages of the program) goes back to the system, as after the window's start.
    function releaseOnceLoaded(types: list<Component>) {
        let left = 0;
        const done = () => {
            if (--left === 0)
                WindowContext.releaseSoon();
        };
        for (const type of types) {
            if (type === null || type.status !== Component.Loading)
                continue;
            ++left;
            let seen = false;
            type.statusChanged.connect(() => {
                if (!seen && type.status !== Component.Loading) {
                    seen = true;
                    done();
                }
            });
        }
        if (left === 0)
            WindowContext.releaseSoon();
    }
    // Whether the window is in use (see WindowContext.inUse): what the screen makes ahead for
    // its first openings waits for it.
    readonly property bool inUse: WindowContext.inUse
    // A window in use from its start (the primary) loads the types of every view and side
    // panel ahead, and makes the notice panels' spares. A window put in use later (a further
    // workspace window) loads each view's or panel's types ahead when the pointer comes over
    // its entry (loadApproachedAhead): the chat's over the sidebar (its account cards) or the
    // rail's TikTok entry, the notice panels' spares over the right strip. A window used on
    // its overview alone holds the types of that, not of every view it could open. The
    // session list and the settings view, whose entries are not the rail's or the strip's,
    // load when first due.
    readonly property bool inUseAtStart: WindowContext.inUseFromStart
    // The pointer has come over the right strip, where the notice panels open.
    property bool noticesApproached: false
    function loadApproachedAhead(what: string) {
        if (!home.inUse)
            return;
        if (what === "chat") {
            home.tiktokViewType = home.aheadType(home.tiktokViewType, "HomeTikTokView.qml");
            home.releaseOnceLoaded([home.tiktokViewType]);
        } else if (what === "notices") {
            home.noticesApproached = true;
        } else if (what === "stats") {
            home.statsViewType = home.aheadType(home.statsViewType, "HomeStatisticsView.qml");
            home.releaseOnceLoaded([home.statsViewType]);
        } else if (what === "settings-sheet") {
            home.settingsSheetType = home.aheadType(home.settingsSheetType, "../settings/SettingsSheetFilling.qml");
            home.releaseOnceLoaded([home.settingsSheetType]);
        } else {
            const column = rightPanelLoader.item as RightPanel;
            if (column === null)
                return;
            column.loadPanelTypeAhead(what);
            home.releaseOnceLoaded([column.contactCardType, column.translateType, column.quickReplyType,
                                    column.autoReplyType]);
        }
    }
    // A window in use from its start loads them ahead once a frame of its home screen has
    // passed (in the window's afterAnimating of the frame after it).
    property int typesHeld: -1
    property bool typesAsked: false
    function askViewTypes() {
        const win = home.Window.window;
        if (!home.inUseAtStart || !home.inUse || win === null || home.typesHeld >= 0 || home.typesAsked)
            return;
        home.typesHeld = 1;
        win.update();
    }
    onInUseChanged: home.askViewTypes()
    Window.onWindowChanged: home.askViewTypes()
    Connections {
        target: home.typesHeld >= 0 ? home.Window.window : null
        function onAfterAnimating() {
            if (home.typesHeld > 0) {
                --home.typesHeld;
                home.Window.window.update();
                return;
            }
            home.typesHeld = -1;
            home.typesAsked = true;
            home.loadViewTypesAhead();
            const column = rightPanelLoader.item as RightPanel;
            if (column !== null)
                column.loadPanelTypesAhead();
            home.releaseOnceLoaded([home.tiktokViewType, home.statsViewType, home.settingsViewType,
                                    home.sessionsPageType, home.settingsSheetType,
                                    column !== null ? column.contactCardType : null,
                                    column !== null ? column.translateType : null,
                                    column !== null ? column.quickReplyType : null,
                                    column !== null ? column.autoReplyType : null]);
        }
    }

    // The preview pages below are loaded by their address: builds without the previews
    // (RAVOVOD_PREVIEWS) lack them.
    // Screenshot previews of the conversation list ("home-conversations", "home-profilecard").
    Loader {
        active: home.root !== null && (home.root.previewScreen === "home-conversations"
                                       || home.root.previewScreen === "home-profilecard")
        x: workArea.x + sidebarColumn.x + sidebarColumn.width + 12
        y: workArea.y + 12
        width: home.width - x - 12
        height: home.height - y - 12
        source: "qrc:/qt/qml/Ravovod/features/chat/conversation_list/ConversationListPanePreview.qml"
    }
    // Screenshot preview of every kind of message row ("home-rows").
    Loader {
        active: home.root !== null && home.root.previewScreen === "home-rows"
        x: workArea.x + sidebarColumn.x + sidebarColumn.width + 12
        y: workArea.y + 12
        width: home.width - x - 12
        height: home.height - y - 12
        source: "qrc:/qt/qml/Ravovod/features/chat/message_rows/MessageRowsPreview.qml"
    }
    // Screenshot preview of in-bubble translation and its settings panel ("home-translation").
    Loader {
        active: home.root !== null && home.root.previewScreen === "home-translation"
        x: workArea.x + rail.x + rail.width + 12
        y: workArea.y + 12
        width: home.width - x - 12
        height: home.height - y - 12
        source: "qrc:/qt/qml/Ravovod/features/home/translation_settings_panel/TranslationPreview.qml"
    }
    // Screenshot preview of a loading placeholder ("home-skeleton-<name>").
    Loader {
        active: home.root !== null && home.root.previewScreen.startsWith("home-skeleton-")
        x: workArea.x
        y: workArea.y
        width: workArea.width
        height: workArea.height
        z: 100
        source: "qrc:/qt/qml/Ravovod/features/home/SkeletonPreview.qml"
    }
}
