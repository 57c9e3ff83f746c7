pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ravovod

// The open conversation's messages, oldest first, rows of any height. It opens at its end
// while hidden, follows the end while the operator is there, leaves the view alone once
// the operator scrolled away, and keeps the row being read in place while an older page is
// inserted above. The list estimates the height of rows it has not made yet, so every jump
// is made by item (positionViewAtEnd, positionViewAtIndex), never by a remembered offset.
Item {
    id: root

    property ChatWorkspaceState ws: null
    property MessageProvider messageProvider: null

    readonly property ListView view: list
    readonly property ChatPaneState paneState: ws ? ws.pane : null

    // Where the list stands and where it should go (the workspace's, one per workspace).
    readonly property MessageListScrollState scroll: ws ? ws.messageList : null

    // The scroll state that follows this list's moves (one at a time).
    property MessageListScrollState watchingScroll: null
    function watchList() {
        if (watchingScroll === scroll) return;
        if (watchingScroll) watchingScroll.watchMessageList(null);
        watchingScroll = scroll;
        if (scroll) scroll.watchMessageList(list);
    }
    onScrollChanged: watchList()
    Component.onCompleted: watchList()
    readonly property MessageRowActions rowActions: actions

    // What the rows share, and the actions they hand on.
    MessageRowActions {
        id: actions
        provider: root.messageProvider
        model: root.messageProvider ? root.messageProvider.messages : null
        rows: root.scroll ? root.scroll.rows : null
        accountId: root.ws ? root.ws.paneAccountId : ""
        conversationId: root.ws ? root.ws.conversationId : ""
        canDeleteMessages: root.ws !== null && root.ws.authProvider !== null && root.ws.authProvider.canDeleteDMMessages
        peerBlocked: root.paneState !== null && root.paneState.peerDeactivated
        peerAvatar: root.paneState ? root.paneState.peerAvatar : ""
        ownAvatar: root.paneState ? root.paneState.ownAvatar : ""
        authProvider: root.ws ? root.ws.authProvider : null
        guard: root.paneState ? root.paneState.guard : ({})
    }
    // What a row hands on that the workspace owns: the reply in the composer, the appeal
    // dialog, the picture, the bar at the bottom and the end of a withdrawn reply.
    Connections {
        target: actions
        enabled: root.ws !== null
        function onReplyRequested(messageId) { root.ws.replyTo(messageId); }
        function onAppealRequested(messageId) { root.ws.appealMessage(messageId); }
        function onOpenImageRequested(url) { root.ws.openImage(url); }
        function onTipRequested(text, isError) { root.ws.showActionTip(text, isError); }
        function onMessageWithdrawn(messageId) { root.ws.forgetReplyTarget(messageId); }
    }

    ListView {
        id: list
        objectName: "chatMessageList"
        anchors.fill: parent
        clip: true
        reuseItems: true
        cacheBuffer: 600
        boundsBehavior: Flickable.StopAtBounds
        // The shown messages, an older page handed over a few rows per frame (the scroll
        // state's): the rows of each step go in above the row being read, which stays put.
        model: root.scroll ? root.scroll.rows : null
        // Hidden at once while the list is being put at its end; faded in (90 ms) after.
        readonly property bool locked: root.scroll !== null && root.scroll.viewportLocked
        property real fadeLevel: 1
        opacity: locked ? 0 : fadeLevel
        enabled: !locked
        onLockedChanged: {
            if (locked) return;
            fadeIn.restart();
            idleCollect.collectSoon();
        }
        NumberAnimation { id: fadeIn; target: list; property: "fadeLevel"; from: 0; to: 1; duration: 90 }
        // The script engine's garbage is collected while the window's lists stand still; soon
        // after an opening, which leaves the garbage of the rows it made.
        IdleCollectWatch { id: idleCollect; target: list }

        // A pending jump to the end (coalesced to one per turn of the event loop).
        property string pinConversation: ""
        property bool pinSettle: false
        // The row the operator reads while rows go in above it (an older page), and where its
        // lower edge stands in the view. The lower edge, because that row may lose its day
        // separator to the rows above it and get shorter at its top.
        property string anchorId: ""
        property real anchorBottom: 0
        // Where the model holds that row, moved by the rows put in above it since: the row is
        // found there without walking the whole history.
        property int anchorIndex: -1
        // The row held in place until the frame with the new rows is drawn: rows settle
        // their heights in the same frame, after the list laid them out.
        property Item anchorItem: null

        // The paddings are the header's and the footer's, so the end is where the list's own
        // positioning puts it.
        function endContentY() {
            return Math.max(originY, originY + contentHeight - height);
        }
        function pinToEnd() {
            const conv = pinConversation;
            const settle = pinSettle;
            pinSettle = false;
            // A jump to the end wins over a row still waiting to be put back.
            lateAnchorId = "";
            endStandBelow();
            if (!root.scroll) return;
            root.scroll.beginProgrammaticScroll();
            if (count > 0) {
                positionViewAtEnd();
                // The rows of a page still held go in now, far above the view: the list
                // makes none of them, and no row is kept in place for them.
                if (root.scroll.rows.heldRows > 0) {
                    root.scroll.rows.handOverAll();
                    anchorId = "";
                    anchorItem = null;
                }
                // Rows made by the first jump have their real heights now: once more.
                forceLayout();
                positionViewAtEnd();
            }
            root.scroll.jumpedToEnd(conv, settle);
        }
        // The first message row in view (below the history row when that shows).
        function topRowIndex() {
            let i = indexAt(width / 2, contentY + 1);
            if (i < 0 && headerItem) i = indexAt(width / 2, Math.max(contentY, headerItem.y + headerItem.height) + 1);
            return i;
        }
        // The row `i` is the row being read; its lower edge is measured from the view's top at
        // `viewY` (where the view stood for the operator).
        function rememberAnchor(i, viewY) {
            const item = i >= 0 ? itemAtIndex(i) : null;
            anchorId = item ? (item as ChatMessageRow).messageId : "";
            anchorIndex = item ? i : -1;
            anchorBottom = item ? item.y + item.height - viewY : 0;
        }
        // Qt's ListView lays rows put in above the first row it shows (the first whose lower
        // edge is below the view's top) in above that row: the rows shown keep their places
        // and the view stays where it is. Rows put in at that first row go into the view
        // instead and push the rows shown down, those pushed past the list's buffer are let
        // go, and putting the read row back moves the view back over them, where they are made
        // again: the view moved, synced and drawn, and rows made twice. So while the row at
        // the insertion point `first` is that first row (the list at its very top, where an
        // older page goes in), the view is stood just below that row's lower edge for the
        // layout of the insert; putting the read row back then brings it to where it was, in
        // the same frame. While the operator moves the list, its lower margin is taken in by
        // as much meanwhile, so that the view stood lower makes no rows below it (and lets
        // none go when it comes back); not on a list at rest, whose layout for the margin
        // given back would round a view put back between two pixels to a whole one (Qt's
        // fixup of a list at rest). Not near the end: the view stood there would tell the scroll state that the list
        // came near its end. A list that keeps no rows made above its view lets that row go
        // when the view stands below it: the view goes back, and the rows push.
        function standBelowInsertion(first) {
            const item = itemAtIndex(first);
            if (!item || !root.scroll) return;
            const viewY = contentY;
            const below = item.y + item.height + 1;
            if (item.y + item.height <= viewY || endContentY() - below < height) return;
            root.scroll.beginProgrammaticScroll();
            if (moving) displayMarginEnd = -Math.floor(below - viewY);
            contentY = below;
            if (!itemAtIndex(first)) {
                displayMarginEnd = 0;
                contentY = viewY;
                return;
            }
            // (The read row's restore gives the margin back; this is for an insert whose
            // restore never comes, e.g. a jump to the end in between.)
            if (displayMarginEnd !== 0) Qt.callLater(list.endStandBelow); // qmllint disable type
        }
        function endStandBelow() { if (displayMarginEnd !== 0) displayMarginEnd = 0; }
        // Once the list has taken the new rows in (its count follows the model as it lays
        // them out, before the frame is drawn), the rows that went in above have pushed the
        // remembered row down: the view follows it, and keeps following it while the rows
        // of this frame settle their heights.
        function restorePendingAnchor() {
            if (anchorId === "" || !model || count !== model.count) return;
            endStandBelow();
            const id = anchorId;
            const i = model.indexOfIdNear(id, anchorIndex);
            anchorId = "";
            if (i < 0) return;
            // A page taller than the rows the list keeps made pushes the row out of them:
            // it is made again where it now is.
            if (!itemAtIndex(i)) positionViewAtIndex(i, ListView.Beginning);
            anchorItem = itemAtIndex(i);
            // Asked while the list is still taking the rows in, that jump can leave the row
            // unmade and the view above the list's first row, where it shows nothing and a
            // touchpad moves it no more: the row is put in place once the list has laid the
            // rows out.
            if (!anchorItem) {
                lateAnchorId = id;
                lateAnchorIndex = i;
                Qt.callLater(list.placeLateAnchor); // qmllint disable type
                return;
            }
            // A drag under way would put the view back where the pointer says on its next
            // move, and its release would flick on from the speed it had: the drag ends here,
            // and the list takes no part in this press any more (the operator's next press
            // scrolls on from the row).
            holdAnchor();
            if (anchorItem && dragging) {
                pressEndedDrag = true;
                interactive = false;
            }
        }
        // The row of a restore that the list could not make then ("": none).
        property string lateAnchorId: ""
        property int lateAnchorIndex: -1
        function placeLateAnchor() {
            const i = lateAnchorId !== "" && model ? model.indexOfIdNear(lateAnchorId, lateAnchorIndex) : -1;
            lateAnchorId = "";
            if (i < 0 || !root.scroll) return;
            root.scroll.beginProgrammaticScroll();
            positionViewAtIndex(i, ListView.Beginning);
            anchorItem = itemAtIndex(i);
            holdAnchor();
        }
        // Set while the press whose drag ended at an inserted page is still down.
        property bool pressEndedDrag: false
        // Sees the end of every press on the list (a passive grab: it takes nothing from the
        // list's own drag), so that a list which left a press alone takes part again after it.
        PointHandler {
            id: listPress
            acceptedButtons: Qt.AllButtons
            onActiveChanged: {
                if (!active && list.pressEndedDrag) {
                    list.pressEndedDrag = false;
                    list.interactive = true;
                }
            }
        }
        function holdAnchor() {
            if (!anchorItem || !root.scroll) return;
            const y = anchorItem.y + anchorItem.height - anchorBottom;
            if (Math.abs(contentY - y) < 0.01) return;
            root.scroll.beginProgrammaticScroll();
            contentY = y;
        }
        Connections {
            target: list.anchorItem
            function onYChanged() { list.holdAnchor(); }
            function onHeightChanged() { list.holdAnchor(); }
        }
        Connections {
            target: list.anchorItem ? list.Window.window : null
            function onFrameSwapped() { list.anchorItem = null; }
        }
        // Followed only while a row waits to be put back: a handler run on every frame of a
        // scroll would leave script garbage behind on each one.
        readonly property bool anchorPending: anchorId !== ""
        Connections {
            target: list
            enabled: list.anchorPending
            // (The scroll state follows the list's moves and extent from the same signals, see
            // watchMessageList; its reports do not depend on where the row is put back.)
            function onOriginYChanged() { list.restorePendingAnchor(); }
            function onContentHeightChanged() { list.restorePendingAnchor(); }
        }

        Connections {
            target: root.scroll
            function onScrollToEndRequested(conversationId, settle) {
                list.pinConversation = conversationId;
                list.pinSettle = list.pinSettle || settle;
                Qt.callLater(list.pinToEnd); // qmllint disable type
            }
        }
        // Rows that go in at or above the row in view (an older page, a late history merge)
        // leave that row where it is: it is taken just before the model inserts them and put
        // back as the list lays them out.
        Connections {
            target: list.model
            function onRowsAboutToBeInserted(parent, first, last) {
                list.endStandBelow();
                list.anchorId = "";
                list.anchorItem = null;
                if (list.count === 0 || list.locked) return;
                const top = list.topRowIndex();
                if (top >= 0 && first <= top) {
                    const viewY = list.contentY;
                    list.standBelowInsertion(first);
                    list.rememberAnchor(top, viewY);
                    // The rows go in above the remembered one.
                    if (list.anchorIndex >= 0) list.anchorIndex += last - first + 1;
                }
            }
        }

        // The history's state, and under it the day of the list's first row, which the row
        // leaves to the header (ChatMessageRow): what the list shows at its top is the same,
        // but rows put in above the first row do not change its height (see
        // standBelowInsertion). The label is asked again whenever the first row may have
        // changed.
        property int firstRowRevision: 0
        Connections {
            target: list.model
            function onRowsInserted(parent, first, last) { if (first === 0) ++list.firstRowRevision; }
            function onRowsRemoved(parent, first, last) { if (first === 0) ++list.firstRowRevision; }
            function onRowsMoved() { ++list.firstRowRevision; }
            function onLayoutChanged() { ++list.firstRowRevision; }
            function onModelReset() { ++list.firstRowRevision; }
            function onDataChanged(topLeft) { if (topLeft.row === 0) ++list.firstRowRevision; }
        }
        header: historyStatus
        BoundComponent {
            id: historyStatus
            Column {
                width: list.width
                ChatHistoryStatusRow {
                    width: list.width
                    status: root.ws ? root.ws.historyStatus : ({})
                    onTapped: root.scroll.retryOlderPage()
                }
                ChatDaySeparator {
                    id: firstDay
                    width: list.width
                    label: root.scroll && list.count > 0 ? root.scroll.daySeparatorLabel(0, root.scroll.dayRevision + list.firstRowRevision) : ""
                }
                // The row's spacing under its day.
                Item { width: 1; height: 6; visible: firstDay.visible }
            }
        }
        // The typing row and 10 px of room. The room does not grow while the jump shortcut
        // shows: a list end that moves as the shortcut comes and goes would move the list
        // away from the end it was just put at, and bring the shortcut back.
        footer: typingFooter
        BoundComponent {
            id: typingFooter
            Item {
                width: list.width
                height: (root.ws && root.ws.isRemoteTyping ? typingRow.height + 8 : 0) + 10
                ChatTypingRow {
                    id: typingRow
                    x: 16
                    width: list.width - 32
                    visible: root.ws !== null && root.ws.isRemoteTyping
                    name: root.paneState ? root.paneState.peerName : ""
                    avatarUrl: root.paneState ? root.paneState.peerAvatar : ""
                }
            }
        }
        delegate: ChatMessageRowChooser {
            scroll: root.scroll
            rowActions: actions
        }
    }

    // The jump-to-latest shortcut over the lower right corner.
    Rectangle {
        id: jump
        objectName: "chatJumpToLatest"
        readonly property bool shown: root.scroll !== null && root.scroll.showJumpToLatest
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14 - (shown ? 0 : height * 0.24)
        width: jumpRow.implicitWidth + 24
        height: 34
        radius: 17
        opacity: shown ? 1 : 0
        visible: opacity > 0
        enabled: shown
        color: AppTheme.colors.primary
        Behavior on opacity { NumberAnimation { duration: 140 } }
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 160 } }
        Row {
            id: jumpRow
            anchors.centerIn: parent
            spacing: 6
            ChatGlyph {
                anchors.verticalCenter: parent.verticalCenter
                name: root.scroll && root.scroll.latestHintCount > 0 ? "chat_unread" : "arrow_down"
                size: 15
                color: AppTheme.colors.onPrimary
            }
            Text {
                objectName: "chatJumpToLatestText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 124)
                elide: Text.ElideRight
                text: root.scroll ? root.scroll.jumpToLatestText : ""
                color: AppTheme.colors.onPrimary
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.scroll.jumpToLatestPressed()
        }
    }
}
