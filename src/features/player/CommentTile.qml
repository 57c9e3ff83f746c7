pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// A top-level comment in the list: its row, its open reply thread indented behind a rule
// (reply rows show neither reply nor thread action, and no divider), and a divider below.
Item {
    id: tile

    property var comment: ({})
    property var replyRows: []
    signal like(string id)
    signal reply(string id)
    signal remove(string id)
    signal toggleReplies(string id)

    implicitHeight: column.implicitHeight + 1

    Column {
        id: column
        width: parent.width
        CommentRow {
            width: parent.width
            comment: tile.comment
            onLike: id => tile.like(id)
            onReply: id => tile.reply(id)
            onRemove: id => tile.remove(id)
            onToggleReplies: id => tile.toggleReplies(id)
        }
        Row {
            objectName: "commentThreadRows"
            visible: tile.replyRows.length > 0
            x: 60
            width: parent.width - 74
            spacing: 10
            bottomPadding: visible ? 8 : 0
            Rectangle {
                width: 2
                height: thread.implicitHeight
                color: AppTheme.colors.outlineVariant
            }
            Column {
                id: thread
                width: parent.width - 12
                Repeater {
                    model: tile.replyRows
                    delegate: CommentRow {
                        required property var modelData
                        width: thread.width
                        comment: modelData
                        isReply: true
                        onLike: id => tile.like(id)
                        onRemove: id => tile.remove(id)
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    }
}
