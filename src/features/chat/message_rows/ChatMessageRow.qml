pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// One row of the message list: the day separator when the row starts a new day, the
// unread divider when it sits above this message, and the message itself (MessageBubble).
// The message is read from row `index` of the row actions' rows, which are the list's own.
Column {
    id: row

    required property int index
    required property bool isMe
    // From the model: same sender as the row above; may open a new day (the label is asked
    // for only then).
    required property bool continuesSender
    required property bool startsDay
    property MessageListScrollState scroll: null
    property MessageRowActions rowActions: null
    // The row's message id, from the bubble's state (a string the model would hand every
    // reused row again is not kept twice).
    readonly property alias messageId: bubble.messageId

    objectName: "chatMessageRow_" + messageId
    // A row draws nothing outside its bounds; clipped, it also ends the search a pointer or
    // wheel event makes for its targets: every touchpad step of a scroll looks through the
    // items of the one row under the pointer instead of every item of every row in view.
    clip: true
    spacing: 6
    bottomPadding: 0

    // In the list's reuse pool the row reads nothing (see MessageRowState.setPooled).
    ListView.onPooled: bubble.rowState.setPooled(true)
    ListView.onReused: bubble.rowState.setPooled(false)

    readonly property string dayLabel: day.label
    // A row the list lets go or keeps in its reuse pool has index -1, the marker's value when
    // no divider shows: it stands above nothing.
    readonly property bool unreadAbove: scroll !== null && row.index >= 0 && scroll.unreadMarkerIndex === row.index

    RowDayLabel {
        id: day
        scroll: row.scroll
        listRow: row.index
        startsDay: row.startsDay
    }

    // The list's first row leaves its day to the list's header, which stands right above it:
    // a row that goes from first to second as older rows go in above it (and loses its day
    // to them) keeps its height, so the rows below it do not move.
    ChatDaySeparator {
        width: row.width
        label: row.index !== 0 ? row.dayLabel : ""
    }

    // The unread divider, made only for the row it stands above (one row of the list).
    BoundLoader {
        active: row.unreadAbove
        visible: active
        width: row.width
        sourceComponent: Item {
            objectName: "chatUnreadDivider"
            height: 24
            Rectangle {
                anchors.left: parent.left
                anchors.leftMargin: 14
                anchors.right: dividerPill.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                height: 1
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.5)
            }
            Rectangle {
                id: dividerPill
                anchors.centerIn: parent
                width: dividerText.implicitWidth + 18
                height: 20
                radius: 10
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
                Text {
                    id: dividerText
                    objectName: "chatUnreadDividerText"
                    anchors.centerIn: parent
                    text: row.scroll ? row.scroll.unreadMarkerText : ""
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
            Rectangle {
                anchors.left: dividerPill.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                height: 1
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.5)
            }
        }
    }

    MessageBubble {
        id: bubble
        objectName: "chatMessageBubble"
        width: row.width
        modelRow: row.index
        actions: row.rowActions
        showAvatar: !row.continuesSender
        avatarUrl: bubble.rowState.avatarUrl
    }
}
