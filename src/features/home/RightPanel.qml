pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The right panel's frame: a 56 px header (the panel's glyph on the brand gradient, its
// title, the close button) over the panel's content, which is made afresh for every
// panel id and account (the state's panel key). The two notice panels are made ahead: see
// the spares below.
Item {
    id: panel
    objectName: "rightPanel"

    required property HomeScreenState homeState
    // Where the notice panels made ahead wait (see the spares below): an item of the window
    // that stays shown while this column is hidden, draws nothing (transparent) and takes no
    // pointer (it clips to no size). Moving a spare from there into the shown column changes
    // no item's visibility, which would reach every item of the panel and every binding on it.
    property Item shelf: null
    // Whether the spares are made (see below): a further window makes them once the pointer
    // comes over the right strip, where the notice panels open.
    property bool sparesWanted: true

    readonly property string panelId: homeState.activeRightPanel
    readonly property var titles: ({
        "contact-card": [qsTr("名片管理"), "id_card"],
        "translate": [qsTr("翻译设置"), "translate"],
        "quick-reply": [qsTr("快捷回复"), "chat"],
        "auto-reply": [qsTr("AI 自动回复"), "sparkles"],
        "auto-follow": [qsTr("自动关注"), "person_add"],
        "notifications": [qsTr("通知消息"), "bell_ring"],
        "workstation-notifications": [qsTr("内部消息"), "mail_unread"]
    })
    readonly property string title: titles[panelId] ? titles[panelId][0] : ""
    readonly property string glyph: titles[panelId] ? titles[panelId][1] : ""

    Rectangle {
        anchors.fill: parent
        color: AppTheme.withAlpha(AppTheme.colors.surface, 0.92)
        border.color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
        border.width: 1
    }

    Item {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56
        GradientBox {
            id: glyphTile
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 10
            gradient: AppTheme.workstation.accentGradient
            AppIcon {
                anchors.centerIn: parent
                size: 18
                name: panel.glyph
                color: AppTheme.onBrandAccent()
            }
        }
        Text {
            id: titleText
            objectName: "rightPanelTitle"
            anchors.left: glyphTile.right
            anchors.leftMargin: 12
            anchors.right: closeButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: panel.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
        // The title's font, laid out ahead (keepSpares).
        TextMetrics {
            id: headerFonts
            font: titleText.font
        }
        Rectangle {
            id: closeButton
            objectName: "rightPanelClose"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            radius: 10
            color: closeHover.hovered ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08) : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("关闭面板")
            signal tapped()
            onTapped: panel.homeState.toggleRightCollapse()
            AppIcon { anchors.centerIn: parent; size: 18; name: "close"; color: AppTheme.colors.onSurfaceVariant }
            HoverHandler { id: closeHover; cursorShape: Qt.PointingHandCursor }
            TapHandler { onTapped: closeButton.tapped() }
            HoverTip { text: qsTr("关闭面板"); delayMs: 500 }
        }
    }

    // What the column shows for the state's panel key, and the spares it keeps: called at
    // every change of the key or of the selected account (in whichever order they come).
    property string arrangedKey: ""
    function arrange() {
        const key = panel.homeState.rightPanelKey;
        // A panel to show waits until the column shows: a spare moved into the hidden column
        // would turn every item of it hidden and shown again.
        if (key.length > 0 && !panel.visible)
            return;
        const id = key.length > 0 ? panel.homeState.activeRightPanel : "";
        const account = panel.homeState.selectedAccountId;
        const keyChanged = key !== arrangedKey;
        if (keyChanged) {
            arrangedKey = key;
            // The spare of the panel that opens, still in its incubation, is completed now:
            // what its slices made is kept and the opening shows it. Another spare still in
            // its incubation is begun again after the opening (keepSpares): its next slice
            // would otherwise land in the opening frame.
            if (key.length > 0) {
                if (id === "notifications" && tiktokSpare.active && tiktokSpare.item === null
                        && tiktokSpare.account === account)
                    panel.completeSpare(tiktokSpare);
                if (id === "workstation-notifications" && workstationSpare.active && workstationSpare.item === null)
                    panel.completeSpare(workstationSpare);
                if (tiktokSpare.active && tiktokSpare.item === null)
                    tiktokSpare.active = false;
                if (workstationSpare.active && workstationSpare.item === null)
                    workstationSpare.active = false;
            }
            // A new key (panel or account) makes the content anew: the panel shown before goes.
            content.active = false;
            if (tiktokSpare.shown) {
                tiktokSpare.active = false;
                tiktokSpare.shown = false;
            }
            if (workstationSpare.shown) {
                workstationSpare.active = false;
                workstationSpare.shown = false;
            }
            if (id === "notifications" && tiktokSpare.item !== null && tiktokSpare.account === account) {
                panel.showTikTokSpare();
            } else if (id === "workstation-notifications" && workstationSpare.item !== null) {
                panel.showWorkstationSpare();
            } else {
                // Named here, not by a binding: the binding on the panel id may not have
                // followed the change yet, and the loader would make the old panel first.
                content.sourceComponent = panel.contentFor(id);
                content.initialProperties = panel.contentProperties(content.sourceComponent);
                content.active = key.length > 0;
            }
        }
        // One spare of each kind while the column does not show that kind: the one of the kind
        // shown goes at once, the others are made once this frame is under way.
        if (id === "notifications" && !tiktokSpare.shown)
            tiktokSpare.active = false;
        if (id === "workstation-notifications" && !workstationSpare.shown)
            workstationSpare.active = false;
        // After an opening they wait one frame more: the frame after it is the panel's first
        // work (its selection, its synchronisation) and its cards' first drawing.
        panel.askSpares(key.length > 0 && keyChanged ? 1 : 0);
    }
    // The spares wanted now; the TikTok one for the account the panel would open on. Made
    // after the frame that asked for them has been laid out, so that the first slice of
    // their making does not land in that frame (a panel closing, an account switched).
    // One is made at a time (the TikTok one first), the next once the one before has
    // made its first screenful of cards: two made at once share the incubation's slices, so
    // a slice of one would land in the frame where the other's list makes its cards.
    property bool sparesDue: false
    function keepSpares() {
        sparesDue = false;
        const id = panel.homeState.rightPanelKey.length > 0 ? panel.homeState.activeRightPanel : "";
        const account = panel.homeState.selectedAccountId;
        const tiktokDue = id !== "notifications" && (!tiktokSpare.active || tiktokSpare.account !== account)
                && !workstationSpare.making;
        const workstationDue = !tiktokDue && id !== "workstation-notifications" && !workstationSpare.active
                && !tiktokSpare.making;
        if (!workstationDue && !tiktokDue)
            return;
        // The header's title font (and the fallback font of its Chinese) is looked up the
        // first time a title is laid out: 3 to 5 ms of fontconfig, which the first opening
        // would otherwise pay. It is looked up here once, in an idle frame of its own, before
        // the first spare.
        if (headerFonts.text.length === 0 && !panel.sparesAtOnce) {
            headerFonts.text = Object.keys(panel.titles).map(panelId => panel.titles[panelId][0]).join("");
            // Measured when read: the read is used, so that compiled code keeps it.
            if (headerFonts.advanceWidth >= 0) panel.askSpares(1);
            return;
        }
        // The engine's collection, which the making's allocations would otherwise set off in
        // one of the idle frames that make the spare (a slice of the making and a collection
        // in one frame came to 17 to 20 ms), runs here, before the making begins: in a frame
        // that closes a panel, or follows an opening or the other spare's making.
        gc();
        if (tiktokDue) {
            panel.tiktokNoticeType = panel.aheadType(panel.tiktokNoticeType, panel.tiktokNoticeFile);
            tiktokSpare.active = false;
            tiktokSpare.sourceComponent = panel.tiktokNoticeType;
            tiktokSpare.account = account;
            tiktokSpare.active = true;
            panel.sparesAtOnce = false;
        } else {
            panel.sparesAtOnce = false;
            panel.workstationNoticeType = panel.aheadType(panel.workstationNoticeType, panel.workstationNoticeFile);
            workstationSpare.sourceComponent = panel.workstationNoticeType;
            workstationSpare.active = true;
        }
    }
    // A spare made: the other one may be due, once the frame that completed it (its list's
    // first layout at its height) is over.
    function spareMade() { panel.askSpares(1); }
    // The spares are looked at in the window's afterAnimating (the frame's layout done) once
    // `hold` more frames have passed.
    property int sparesHeld: 0
    function askSpares(hold: int) {
        const win = panel.Window.window;
        if (panel.shelf === null || win === null || !panel.sparesWanted)
            return;
        panel.sparesDue = true;
        panel.sparesHeld = Math.max(panel.sparesHeld, hold);
        win.update();
    }
    Connections {
        target: panel.sparesDue ? panel.Window.window : null
        function onAfterAnimating() {
            if (panel.sparesHeld > 0) {
                --panel.sparesHeld;
                panel.Window.window.update();
                return;
            }
            panel.keepSpares();
        }
    }
    // The contact card, translation, quick-reply and auto-reply panels are files loaded by
    // their address when first due (at once, in the turn that opens one), and ahead of that
    // over the engine's loader thread once the window is in use (loadPanelTypesAhead, asked
    // by the home screen): named here as components, their types (some 60 files) would be
    // loaded and compiled for the window's engine with the home screen, opened or not.
    property Component contactCardType: null
    property Component translateType: null
    property Component quickReplyType: null
    property Component autoReplyType: null
    readonly property var panelFiles: ({
        "contact-card": "HomeContactCardPanel.qml",
        "translate": "HomeTranslationPanel.qml",
        "quick-reply": "HomeQuickReplyPanel.qml",
        "auto-reply": "HomeAutoReplyPanel.qml"
    })
    // The component of `url` (relative to this file), loaded now unless it is ready already;
    // one still loading on the loader thread is waited for.
    function loadedType(type: Component, url: string): Component {
        if (type !== null && type.status === Component.Ready)
            return type;
        return Qt.createComponent(url, Component.PreferSynchronous, panel);
    }
    // The notice panels are files loaded by their address too: at an opening that finds no
    // spare (at once), and for the spares (over the loader thread, when the first is due).
    // Named here as components, their types would be loaded with the home screen of a window
    // that nobody has used yet.
    property Component tiktokNoticeType: null
    property Component workstationNoticeType: null
    readonly property string tiktokNoticeFile: "../notices/TikTokNotificationPanel.qml"
    readonly property string workstationNoticeFile: "../notices/WorkstationNotificationPanel.qml"
    function aheadType(type: Component, url: string): Component {
        return type !== null ? type : Qt.createComponent(url, Component.Asynchronous, panel);
    }
    // What a panel made by the content loader starts with.
    function contentProperties(type: Component): var {
        if (panel.takesState(type))
            return { homeState: panel.homeState };
        // The account from the start: handed over at completion, the panel would build its
        // cards over every account first and again over this one.
        if (type !== null && type === panel.tiktokNoticeType)
            return { accountId: panel.homeState.selectedAccountId,
                     initialNotificationId: panel.homeState.initialNotificationId };
        return {};
    }
    function takesState(type: Component): bool {
        return type !== null && (type === panel.contactCardType || type === panel.translateType
                                 || type === panel.quickReplyType || type === panel.autoReplyType);
    }
    // The types of one side panel, over the loader thread.
    function loadPanelTypeAhead(id: string) {
        const url = panel.panelFiles[id];
        if (id === "contact-card")
            panel.contactCardType = panel.aheadType(panel.contactCardType, url);
        else if (id === "translate")
            panel.translateType = panel.aheadType(panel.translateType, url);
        else if (id === "quick-reply")
            panel.quickReplyType = panel.aheadType(panel.quickReplyType, url);
        else if (id === "auto-reply")
            panel.autoReplyType = panel.aheadType(panel.autoReplyType, url);
    }
    function loadPanelTypesAhead() {
        for (const id of Object.keys(panel.panelFiles))
            panel.loadPanelTypeAhead(id);
    }
    function contentFor(id: string): Component {
        switch (id) {
        case "contact-card":
            panel.contactCardType = panel.loadedType(panel.contactCardType, panel.panelFiles[id]);
            return panel.contactCardType;
        case "translate":
            if (!panel.homeState.canUseTranslation)
                return translateDenied;
            panel.translateType = panel.loadedType(panel.translateType, panel.panelFiles[id]);
            return panel.translateType;
        case "quick-reply":
            panel.quickReplyType = panel.loadedType(panel.quickReplyType, panel.panelFiles[id]);
            return panel.quickReplyType;
        case "auto-reply":
            if (!panel.homeState.canUseAutoReply)
                return autoReplyDenied;
            panel.autoReplyType = panel.loadedType(panel.autoReplyType, panel.panelFiles[id]);
            return panel.autoReplyType;
        case "notifications":
            panel.tiktokNoticeType = panel.loadedType(panel.tiktokNoticeType, panel.tiktokNoticeFile);
            return panel.tiktokNoticeType;
        case "workstation-notifications":
            panel.workstationNoticeType = panel.loadedType(panel.workstationNoticeType, panel.workstationNoticeFile);
            return panel.workstationNoticeType;
        case "auto-follow": return autoFollow;
        }
        return null;
    }
    function completeSpare(spare: BoundLoader) {
        spare.asynchronous = false;
        spare.asynchronous = true;
    }
    // The spare shows as a panel made now would: on the notice the window was opened for,
    // its state starting what a new panel starts.
    function showTikTokSpare() {
        const shown = tiktokSpare.item as TikTokNotificationPanel;
        shown.initialNotificationId = panel.homeState.initialNotificationId;
        shown.standby = false;
        tiktokSpare.shown = true;
    }
    function showWorkstationSpare() {
        const shown = workstationSpare.item as WorkstationNotificationPanel;
        shown.section = panel.homeState.notificationSection;
        shown.initialNotificationId = panel.homeState.initialNotificationId;
        shown.standby = false;
        workstationSpare.shown = true;
    }
    Connections {
        target: panel.homeState
        function onLayoutChanged() { panel.arrange(); }
        function onViewChanged() { panel.arrange(); }
        // A permission given or taken while its panel shows swaps the panel for its lock text.
        function onPermissionsChanged() {
            if (content.active) {
                const type = panel.contentFor(panel.homeState.activeRightPanel);
                content.initialProperties = panel.contentProperties(type);
                content.sourceComponent = type;
            }
        }
    }
    Component.onCompleted: arrange()
    onVisibleChanged: arrange()
    onShelfChanged: arrange()
    // A window whose spares were not wanted until now (a further window, the pointer come over
    // the right strip) loads the TikTok panel's type in this turn (a few milliseconds of a
    // frame that shows nothing new) and begins that spare after the next frame, its title font
    // looked up after it: the operator may open a notice panel within a few tenths of a
    // second. An opening before that frame makes its panel at once with its type loaded, as a
    // window with its types loaded from the start did; one after it completes the spare in its
    // making (arrange) instead of making a panel in its frame.
    property bool sparesAtOnce: false
    onSparesWantedChanged: {
        panel.sparesAtOnce = panel.sparesWanted;
        if (panel.sparesWanted)
            panel.tiktokNoticeType = panel.loadedType(panel.tiktokNoticeType, panel.tiktokNoticeFile);
        panel.arrange();
    }
    Window.onWindowChanged: arrange()

    BoundLoader {
        id: content
        objectName: "rightPanelContent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        // Made by arrange() for every key that no spare shows.
        active: false
        sourceComponent: null
        // What the panel starts with: set with its component (arrange, onPermissionsChanged).
        initialProperties: ({})
        // The workstation notice panel opens on the notice and section the window was opened for.
        onLoaded: {
            if (panel.homeState.activeRightPanel === "workstation-notifications") {
                item.section = panel.homeState.notificationSection;
                item.initialNotificationId = panel.homeState.initialNotificationId;
            }
        }
    }

    // The notice panels made ahead. While the column does not show a notice panel of a
    // kind, one of that kind waits on the shelf, made over idle frames (asynchronously, by
    // the window's incubation controller) and, for the TikTok panel, for the account it
    // would open on; its state builds the cards but starts nothing (no request, no read
    // mark, no toast, no timer) until it shows, and once its first screenful of cards is made
    // it builds no change of what it shows until then (the opening does). Opening that panel moves the spare here
    // instead of making a panel in the opening frame; a new key lets the shown one go, and a
    // new spare is made. A spare that is not made yet (just signed in, the account just
    // switched) leaves the opening to the content loader, as before. Without a shelf the
    // column keeps no spares, and none is made before they are wanted.
    BoundLoader {
        id: tiktokSpare
        objectName: "tiktokNoticeSpare"
        parent: shown ? panel : panel.shelf
        x: content.x
        y: content.y
        width: content.width
        height: content.height
        active: false
        asynchronous: true
        property bool shown: false
        // The account it is made for (the selected one when it was made).
        property string account: ""
        // Still being made: its list makes its first screenful of cards over idle frames after
        // the panel is completed (see TikTokNotificationPanel's cardsMade).
        readonly property bool making: !shown && active
                                       && (item === null || !(item as TikTokNotificationPanel).cardsMade)
        onMakingChanged: {
            if (!making)
                panel.spareMade();
        }
        sourceComponent: null
        initialProperties: ({ accountId: tiktokSpare.account, standby: true })
    }
    BoundLoader {
        id: workstationSpare
        objectName: "workstationNoticeSpare"
        parent: shown ? panel : panel.shelf
        x: content.x
        y: content.y
        width: content.width
        height: content.height
        active: false
        asynchronous: true
        property bool shown: false
        // Still being made: its list makes its first screenful of cards over idle frames after
        // the panel is completed (see WorkstationNotificationPanel's cardsMade).
        readonly property bool making: !shown && active
                                       && (item === null || !(item as WorkstationNotificationPanel).cardsMade)
        onMakingChanged: {
            if (!making)
                panel.spareMade();
        }
        sourceComponent: null
        initialProperties: ({ standby: true })
    }
    // A TikTok notice panel (shown by the content loader or a spare) opens a conversation.
    Connections {
        target: content.item
        ignoreUnknownSignals: true
        function onOpenConversation(account: string) { panel.openConversation(account); }
    }
    Connections {
        target: tiktokSpare.item
        ignoreUnknownSignals: true
        function onOpenConversation(account: string) { panel.openConversation(account); }
    }
    function openConversation(account: string) {
        panel.homeState.selectAccount(account);
        panel.homeState.navigateTo("tiktok");
    }

    Component {
        id: translateDenied
        PermissionPanel {
            title: qsTr("暂无翻译权限")
            hint: qsTr("请联系管理员开启 can_use_translation 权限后再使用翻译设置。")
        }
    }
    Component {
        id: autoReplyDenied
        PermissionPanel {
            title: qsTr("暂无自动回复权限")
            hint: qsTr("请联系管理员开启 can_use_auto_reply 权限后再使用 AI 自动回复。")
        }
    }
    Component {
        id: autoFollow
        PanelPlaceholder {
            objectName: "autoFollowPlaceholder"
            icon: "person_add"
            title: qsTr("%1面板").arg(panel.title)
            note: qsTr("功能开发中，敬请期待")
        }
    }
}
