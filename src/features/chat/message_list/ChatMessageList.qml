pragma ComponentBehavior: Bound
import QtQuick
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
    // What the list stands on (the workspace's background): the colour of its cover while it is
    // locked.
    property color coverColor: AppTheme.colors.surfaceContainerLow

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
        // No current row: the list would make the first row it is handed its current item (the
        // oldest of the page, far above the view) in the frame of every opening, and hold it
        // wherever the operator reads.
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        // The shown messages, an older page handed over a few rows per frame (the scroll
        // state's): the rows of each step go in above the row being read, which stays put.
        model: root.scroll ? root.scroll.rows : null
        // Covered at once while the list is being put at its end (see the cover below); the
        // cover fades out (90 ms) after, from the frame after the one that put it there: that
        // frame draws none of its rows (the renderer paints nothing under an opaque cover),
        // where the fade's first step would have it draw every row in view, blended, on top of
        // the frame's own work.
        readonly property bool locked: root.scroll !== null && root.scroll.viewportLocked
        property real fadeLevel: 1
        // Not turned off while locked: turning the list off and on again walked every item it
        // holds (the rows in its reuse pool too) in the frames of an opening; the shield over it
        // takes the input meant for it meanwhile.
        onLockedChanged: {
            if (locked) return;
            fadeLevel = 0;
            fadeIn.restart();
            idleCollect.collectSoon();
        }
        SequentialAnimation {
            id: fadeIn
            // Longer than a frame's step of the animation clock.
            PauseAnimation { duration: 24 }
            NumberAnimation { target: list; property: "fadeLevel"; from: 0; to: 1; duration: 90 }
        }
        // The script engine's garbage is collected while the window's lists stand still; soon
        // after an opening, which leaves the garbage of the rows it made.
        IdleCollectWatch { id: idleCollect; target: list }

        // The first message row in view (the scroll state's keeper of the list finds it).
        function topRowIndex() { return root.scroll ? root.scroll.topRowIndex() : -1; }
        // Sees the end of every press on the list (a passive grab: it takes nothing from the
        // list's own drag), so that a list which left a press alone takes part again after it.
        // Jumps to the end and the row being read kept in place while rows go in above it are
        // the scroll state's (MessageListAnchor), in C++: they run in the frames of a scroll.
        PointHandler {
            id: listPress
            acceptedButtons: Qt.AllButtons
            onActiveChanged: if (!active && root.scroll) root.scroll.listPressEnded()
        }
        header: historyStatus
        BoundComponent {
            id: historyStatus
            Column {
                width: list.width
                ChatHistoryStatusRow {
                    width: list.width
                    kind: root.ws && root.ws.historyKind !== "" ? root.ws.historyKind : "done"
                    text: root.ws ? root.ws.historyText : ""
                    tappable: root.ws ? root.ws.historyTappable : false
                    onTapped: root.scroll.retryOlderPage()
                }
                ChatDaySeparator {
                    id: firstDay
                    width: list.width
                    label: root.scroll && list.count > 0 ? root.scroll.firstDayLabel : ""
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

    // Hides the list while it is locked, in the colour it stands on: one item shown over it,
    // where the list's own opacity taken to nothing and back marked every node it holds (the
    // rows in its reuse pool too) for the renderer, in the frame of the click and again as it
    // faded in.
    Rectangle {
        objectName: "chatMessageListCover"
        anchors.fill: list
        color: root.coverColor
        opacity: list.locked ? 1 : 1 - list.fadeLevel
        visible: opacity > 0
    }

    // Takes the presses, wheel turns and hover meant for the list while it is hidden behind its
    // lock (one item shown and hidden, where the list itself would walk all of its own).
    MouseArea {
        objectName: "chatMessageListShield"
        anchors.fill: list
        visible: list.locked
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => { wheel.accepted = true; }
    }

    // The rows' one-time work (their types made ready, each kind's parts made once, the first
    // texts laid out) done in idle steps before the first opening, not in its frame.
    MessageRowsAhead {
        rowWidth: list.width
        host: list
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
