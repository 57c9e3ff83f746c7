import QtQuick
import QtQuick.Layouts
import Ravovod

// One comment or reply: the avatar (or the name's initial), the name and relative time, the
// text as received, and the actions: like with its count, reply and the thread (top-level
// rows only), delete (the account's own).
Item {
    id: tile

    property var comment: ({})
    property bool isReply: false
    signal like(string id)
    signal reply(string id)
    signal remove(string id)
    signal toggleReplies(string id)

    implicitHeight: body.implicitHeight + (isReply ? 6 : 16)
    height: implicitHeight

    RowLayout {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: tile.isReply ? 4 : 10
        anchors.leftMargin: tile.isReply ? 0 : 14
        anchors.rightMargin: tile.isReply ? 0 : 14
        spacing: 10

        Item {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: tile.isReply ? 24 : 36
            Layout.preferredHeight: Layout.preferredWidth
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.16)
                visible: avatar.status !== Image.Ready
                Text {
                    objectName: "commentInitial"
                    anchors.centerIn: parent
                    text: tile.comment.initial || "?"
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: tile.isReply ? 11 : 14
                    font.weight: Font.DemiBold
                }
            }
            Image {
                id: avatar
                anchors.fill: parent
                source: tile.comment.avatarUrl || ""
                sourceSize.width: Math.round(parent.width * 2.5)
                sourceSize.height: Math.round(parent.width * 2.5)
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                visible: status === Image.Ready
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 120 } }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    objectName: "commentName"
                    Layout.fillWidth: true
                    text: tile.comment.name || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "commentTime"
                    text: tile.comment.time || ""
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                }
            }
            Text {
                objectName: "commentText"
                Layout.fillWidth: true
                text: tile.comment.text || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
            }

            Row {
                spacing: 4
                CommentAction {
                    objectName: "commentLike"
                    icon: tile.comment.liked ? "heart_filled" : "heart"
                    iconColor: tile.comment.liked ? "#FE2C55" : AppTheme.colors.onSurfaceVariant
                    label: String(tile.comment.likeCount !== undefined ? tile.comment.likeCount : 0)
                    onTapped: tile.like(tile.comment.commentId)
                }
                CommentAction {
                    objectName: "commentReply"
                    visible: !tile.isReply
                    label: qsTr("回复")
                    onTapped: tile.reply(tile.comment.commentId)
                }
                CommentAction {
                    objectName: "commentThread"
                    visible: !tile.isReply && tile.comment.replyCount > 0
                    icon: tile.comment.loadingReplies ? "" : tile.comment.repliesOpen ? "chevron_up" : "chevron_down"
                    label: tile.comment.loadingReplies ? qsTr("加载中")
                         : tile.comment.repliesOpen ? qsTr("收起回复")
                         : qsTr("查看 %1 条回复").arg(tile.comment.replyCount)
                    active: !tile.comment.loadingReplies
                    onTapped: tile.toggleReplies(tile.comment.commentId)
                }
                CommentAction {
                    objectName: "commentDelete"
                    visible: !!tile.comment.isMine
                    icon: "delete"
                    tip: qsTr("删除")
                    onTapped: tile.remove(tile.comment.commentId)
                }
            }

        }
    }
}
