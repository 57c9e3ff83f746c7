pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Ravovod

// The comment column beside the video (360 wide): the header with the count, hide and
// refresh; the list (paged as it scrolls, with reply threads) or its loading, failure and
// empty blocks; the composer with the reply chip, emoji picker, counter and send button.
Rectangle {
    id: pane
    objectName: "playerCommentPane"

    required property PlayerStageState stage
    readonly property alias commentsState: comments

    color: AppTheme.colors.surface

    // When the next video replaces the stage, its state goes before this column does: the
    // inputs then go empty, which changes nothing (the column reads them at its start only).
    PlayerCommentsState {
        id: comments
        accountId: pane.stage ? pane.stage.accountId : ""
        videoId: pane.stage ? pane.stage.videoId : ""
        authToken: pane.stage ? pane.stage.authToken : ""
        initialTotal: pane.stage ? pane.stage.commentTotal : 0
        controller: pane.stage ? pane.stage.commentController : null
        onTotalReported: total => {
            if (pane.stage) pane.stage.commentTotal = total;
        }
        onFocusComposerRequested: input.forceActiveFocus()
        onPublished: topLevel => {
            input.clear();
            if (topLevel && list.contentY > list.originY) scrollTop.start();
        }
    }
    Component.onCompleted: comments.start()
    Component.onDestruction: {
        comments.close();
        if (pane.stage) pane.stage.composerFocused = false;
    }

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: AppTheme.workstation.borderColor
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 1
        spacing: 0

        // Header.
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            Layout.leftMargin: 14
            Layout.rightMargin: 6
            spacing: 8
            Text {
                text: qsTr("评论")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Rectangle {
                implicitWidth: countText.implicitWidth + 14
                implicitHeight: 20
                radius: 10
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.14)
                Text {
                    id: countText
                    objectName: "commentCount"
                    anchors.centerIn: parent
                    text: comments.headerCount
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
            Item { Layout.fillWidth: true }
            PlayerIconButton {
                objectName: "commentHideButton"
                icon: "chevron_right"
                iconSize: 18
                color: AppTheme.colors.onSurfaceVariant
                tip: qsTr("收起评论")
                onClicked: if (pane.stage) pane.stage.closeComments()
            }
            PlayerIconButton {
                objectName: "commentRefreshButton"
                icon: "refresh"
                iconSize: 18
                color: AppTheme.colors.onSurfaceVariant
                tip: qsTr("刷新评论")
                active: !comments.loading
                onClicked: comments.reload()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
        }

        // Body.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            CommentSkeleton {
                anchors.fill: parent
                visible: comments.loading && comments.comments.count === 0
            }

            Column {
                objectName: "commentStatus"
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 10
                visible: !comments.loading && comments.comments.count === 0 && (comments.error !== "" || comments.loaded)
                Text {
                    objectName: "commentStatusTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: comments.error !== "" ? qsTr("评论加载失败") : qsTr("还没有评论")
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "commentStatusText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: comments.error !== "" ? comments.error : qsTr("沙发还空着，说点什么吧")
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
                Basic.Button {
                    objectName: "commentRetryButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: comments.error !== ""
                    focusPolicy: Qt.NoFocus
                    text: qsTr("重试")
                    onClicked: comments.reload()
                }
            }

            ListView {
                id: list
                objectName: "commentList"
                anchors.fill: parent
                visible: comments.comments.count > 0
                clip: true
                model: comments.comments
                boundsBehavior: Flickable.StopAtBounds
                Basic.ScrollBar.vertical: ThemedScrollBar {}
                onContentYChanged: comments.onScrolled(contentHeight - height - (contentY - originY))
                onContentHeightChanged: comments.onScrolled(contentHeight - height - (contentY - originY))
                NumberAnimation on contentY {
                    id: scrollTop
                    running: false
                    to: list.originY
                    duration: 240
                    easing.type: Easing.OutCubic
                }
                delegate: CommentTile {
                    required property int index
                    required property string commentId
                    required property string text
                    required property string name
                    required property string initial
                    required property string avatarUrl
                    required property string time
                    required property int likeCount
                    required property bool liked
                    required property int replyCount
                    required property bool repliesOpen
                    required property bool loadingReplies
                    required property bool isMine
                    required property var replies
                    width: list.width
                    comment: ({ commentId: commentId, text: text, name: name, initial: initial, avatarUrl: avatarUrl,
                                time: time, likeCount: likeCount, liked: liked, replyCount: replyCount,
                                repliesOpen: repliesOpen, loadingReplies: loadingReplies, isMine: isMine })
                    replyRows: replies
                    onLike: id => comments.toggleLike(id, id === commentId ? "" : commentId)
                    onReply: id => comments.chooseReplyTarget(id)
                    onRemove: id => comments.requestDelete(id, id === commentId ? "" : commentId)
                    onToggleReplies: id => comments.toggleReplies(id)
                }
                footer: commentListFooter
                BoundComponent {
                    id: commentListFooter
                    Item {
                        width: list.width
                        height: comments.loadingMore ? 40 : comments.hasMore ? 12 : 40
                        Spinner {
                            anchors.centerIn: parent
                            width: 18
                            height: 18
                            visible: comments.loadingMore
                            running: visible
                        }
                        Text {
                            objectName: "commentListEnd"
                            anchors.centerIn: parent
                            visible: !comments.loadingMore && !comments.hasMore
                            text: qsTr("已经到底了")
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 11
                        }
                    }
                }
            }
        }

        // Composer.
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            spacing: 6

            Rectangle {
                objectName: "commentReplyChip"
                visible: comments.replyTargetId !== ""
                Layout.fillWidth: true
                implicitHeight: 28
                radius: 14
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 2
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("回复 %1").arg(comments.replyTargetName)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.primary
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                    PlayerIconButton {
                        icon: "close"
                        iconSize: 14
                        color: AppTheme.colors.primary
                        tip: qsTr("取消回复")
                        onClicked: comments.clearReplyTarget()
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                PlayerIconButton {
                    id: emojiButton
                    objectName: "commentEmojiButton"
                    Layout.alignment: Qt.AlignBottom
                    icon: "emoji"
                    iconSize: 20
                    selected: comments.emojiOpen
                    color: comments.emojiOpen ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                    tip: qsTr("表情")
                    onClicked: comments.emojiOpen = !comments.emojiOpen
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: Math.min(input.implicitHeight, 4 * 18 + 16) + 2
                    radius: 12
                    color: AppTheme.colors.surfaceContainerHighest
                    border.color: input.activeFocus ? AppTheme.workstation.inputFocusBorderColor : "transparent"
                    Flickable {
                        anchors.fill: parent
                        contentHeight: input.implicitHeight
                        clip: true
                        Basic.TextArea.flickable: Basic.TextArea {
                            id: input
                            objectName: "commentInput"
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            placeholderText: comments.replyTargetId !== "" ? qsTr("回复 %1…").arg(comments.replyTargetName) : qsTr("说点什么…")
                            color: AppTheme.colors.onSurface
                            placeholderTextColor: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            background: null
                            onActiveFocusChanged: if (pane.stage) pane.stage.composerFocused = activeFocus
                            // The field takes at most 150 code points: what goes past them is
                            // cut in one step (the cut's own change finds nothing more to cut).
                            onTextChanged: {
                                const cut = comments.surplusRange(text, cursorPosition);
                                if (cut.length === 2) remove(cut[0], cut[1]);
                            }
                            Keys.onPressed: event => {
                                if (event.key === Qt.Key_Escape && comments.emojiOpen) {
                                    comments.emojiOpen = false;
                                    event.accepted = true;
                                } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                           && (event.modifiers & Qt.ControlModifier)) {
                                    comments.publish(text);
                                    event.accepted = true;
                                }
                            }
                        }
                    }
                }
                Item {
                    objectName: "commentSendButton"
                    Layout.alignment: Qt.AlignBottom
                    implicitWidth: 36
                    implicitHeight: 36
                    readonly property bool ready: input.text.trim() !== "" && !comments.publishing
                    PlayerIconButton {
                        anchors.fill: parent
                        visible: !comments.publishing
                        icon: "send"
                        iconSize: 19
                        color: AppTheme.colors.primary
                        active: parent.ready
                        tip: qsTr("发送（Ctrl+Enter）")
                        onClicked: comments.publish(input.text)
                    }
                    Spinner {
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        visible: comments.publishing
                        running: visible
                    }
                }
            }
            Text {
                objectName: "commentCounter"
                readonly property int used: comments.codePoints(input.text)
                visible: used >= 100
                Layout.alignment: Qt.AlignRight
                text: used + "/150"
                color: used >= 150 ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
    }

    // The emoji picker over the list, above the emoji button, with a layer that closes it.
    MouseArea {
        anchors.fill: parent
        visible: comments.emojiOpen
        onClicked: comments.emojiOpen = false
    }
    EmojiPickerPanel {
        objectName: "commentEmojiPicker"
        visible: comments.emojiOpen
        width: Math.min(320, pane.width - 24)
        height: Math.max(180, Math.min(320, emojiButton.mapToItem(pane, 0, 0).y - 12))
        x: 8
        y: emojiButton.mapToItem(pane, 0, 0).y - height - 8
        recentEmojis: comments.recentEmojis
        onCloseRequested: comments.emojiOpen = false
        onSelected: emoji => {
            const result = comments.insertEmoji(input.text, input.selectionStart, input.selectionEnd, emoji);
            if (!result.accepted) return;
            input.text = result.text;
            input.cursorPosition = result.caret;
            input.forceActiveFocus();
        }
    }
}
