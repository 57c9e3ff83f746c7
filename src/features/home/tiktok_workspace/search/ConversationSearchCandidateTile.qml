import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// One result card of the add-conversation search: avatar, name, meta line, the
// conversation button (open or create) with the follow button below it, the bio and the
// chips. A tap on the card opens the conversation only when the account already has one
// with the user.
Rectangle {
    id: tile
    objectName: "conversationSearchCandidateTile"
    property int row: -1
    property string uid: ""
    property string displayName: ""
    property string metaLine: ""
    property string avatarUrl: ""
    property string signature: ""
    property bool verified: false
    property string relationLabel: ""
    property string relationTone: "neutral"
    property string relationIcon: "help"
    property bool followed: false
    property bool followingBusy: false
    property string followText: ""
    property bool canFollow: false
    property bool opening: false
    property bool canOpen: false
    property bool hasConversation: false
    property string followingCountText: ""
    property string postsText: ""
    property string likesText: ""
    signal openRequested()
    signal followRequested()
    signal cardTapped()

    implicitHeight: body.implicitHeight + 32
    radius: 18
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)

    MouseArea {
        anchors.fill: parent
        onClicked: tile.cardTapped()
    }

    Column {
        id: body
        x: 16
        y: 16
        width: tile.width - 32
        spacing: 10
        Item {
            width: parent.width
            height: Math.max(48, actions.implicitHeight)
            CircleConversationAvatar {
                id: avatar
                radius: 24
                avatarUrl: tile.avatarUrl
                name: tile.displayName
            }
            Column {
                anchors.left: avatar.right
                anchors.leftMargin: 12
                anchors.right: actions.left
                anchors.rightMargin: 12
                spacing: 4
                Text {
                    objectName: "conversationSearchCandidateName"
                    width: parent.width
                    text: tile.displayName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "conversationSearchCandidateMeta"
                    width: parent.width
                    text: tile.metaLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
            }
            Column {
                id: actions
                anchors.right: parent.right
                width: Math.min(118, Math.max(openButton.implicitWidth, follow.implicitWidth))
                spacing: 8
                // The conversation button: resume an existing chat or add one.
                Rectangle {
                    id: openButton
                    objectName: "conversationSearchOpenButton"
                    signal tapped()
                    onTapped: if (tile.canOpen) tile.openRequested()
                    width: parent.width
                    implicitWidth: openRow.implicitWidth + 24
                    height: 34
                    radius: 12
                    color: tile.canOpen || tile.opening ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.primary, 0.4)
                    readonly property string label: tile.opening
                        ? (tile.hasConversation ? qsTr("打开中") : qsTr("创建中"))
                        : (tile.hasConversation ? qsTr("继续聊") : qsTr("添加会话"))
                    Row {
                        id: openRow
                        anchors.centerIn: parent
                        spacing: 6
                        Basic.BusyIndicator {
                            visible: tile.opening
                            running: tile.opening
                            width: 15
                            height: 15
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        ConversationSearchGlyph {
                            visible: !tile.opening
                            anchors.verticalCenter: parent.verticalCenter
                            name: tile.hasConversation ? "chat_read" : "send"
                            size: 15
                            color: AppTheme.colors.onPrimary
                        }
                        Text {
                            objectName: "conversationSearchOpenText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: openButton.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: AppTheme.colors.onPrimary
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: !tile.opening
                        cursorShape: tile.canOpen ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: openButton.tapped()
                    }
                }
                ConversationSearchFollowButton {
                    id: follow
                    objectName: "conversationSearchFollowButton"
                    width: parent.width
                    followed: tile.followed
                    loading: tile.followingBusy
                    enabled_: tile.canFollow
                    label: tile.followText
                    onTapped: if (tile.canFollow) tile.followRequested()
                }
            }
        }
        Text {
            objectName: "conversationSearchCandidateSignature"
            visible: tile.signature !== ""
            width: parent.width
            text: tile.signature
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
        }
        Flow {
            width: parent.width
            spacing: 6
            ConversationSearchChip {
                visible: tile.verified
                icon: "verified"
                label: qsTr("已认证")
                tone: "success"
            }
            ConversationSearchChip {
                objectName: "conversationSearchConversationChip"
                icon: tile.hasConversation ? "chat_read" : "chat_add"
                label: tile.hasConversation ? qsTr("已有会话") : qsTr("可新建会话")
                tone: tile.hasConversation ? "success" : "neutral"
            }
            ConversationSearchChip {
                objectName: "conversationSearchRelationChip"
                icon: tile.relationIcon
                label: tile.relationLabel
                tone: tile.relationTone
            }
            ConversationSearchChip { label: tile.followingCountText }
            ConversationSearchChip { label: tile.postsText }
            ConversationSearchChip { label: tile.likesText }
        }
    }
}
