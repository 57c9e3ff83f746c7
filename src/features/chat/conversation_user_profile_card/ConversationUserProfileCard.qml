pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// What the workstation knows about a conversation's peer: name, handle, uid, avatar,
// figures, bio, DM and relationship chips, where the relationship comes from and when the
// profile was updated, with a button that opens the peer's public TikTok profile in the
// browser and, when the host offers one, a refresh button (refreshRequested). While no
// profile is cached it shows a placeholder (loading) or a short empty card.
Rectangle {
    id: card
    objectName: "conversationUserProfileCard"

    property MessageProvider messageProvider: null
    property string conversationId: ""
    property string accountId: ""
    property bool showRefreshAction: false

    signal refreshRequested()

    readonly property alias presenter: presenter

    implicitWidth: 360
    implicitHeight: body.implicitHeight + 24
    radius: 12
    color: AppTheme.colors.surfaceContainerHigh
    border.width: 1
    border.color: AppTheme.colors.outlineVariant
    Behavior on implicitHeight { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    ConversationUserProfileCardPresenter {
        id: presenter
        messageProvider: card.messageProvider
        conversationId: card.conversationId
        accountId: card.accountId
    }

    component RefreshButton: Rectangle {
        objectName: "profileCardRefresh"
        readonly property bool enabled_: !presenter.isRefreshing
        width: refreshRow.implicitWidth + 20
        height: 30
        radius: 15
        color: AppTheme.colors.secondaryContainer
        opacity: enabled_ ? 1 : 0.6
        Row {
            id: refreshRow
            anchors.centerIn: parent
            spacing: 4
            SidebarGlyph { visible: !presenter.isRefreshing; name: "refresh"; size: 14; color: AppTheme.colors.onSecondaryContainer }
            Spinner { visible: presenter.isRefreshing; width: 14; height: 14; strokeWidth: 2 }
            Text {
                text: qsTr("刷新")
                textFormat: Text.PlainText
                color: AppTheme.colors.onSecondaryContainer
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: parent.enabled_
            cursorShape: Qt.PointingHandCursor
            onClicked: card.refreshRequested()
        }
    }

    Column {
        id: body
        x: 14
        y: 12
        width: card.width - 28
        spacing: 10

        // ---- loading placeholder ----------------------------------------------------------
        WorkstationConversationProfileCardSkeleton {
            objectName: "profileCardLoading"
            visible: presenter.form === "loading"
            width: parent.width
            showActions: card.showRefreshAction
        }

        // ---- empty card -----------------------------------------------------------------------
        Item {
            objectName: "profileCardEmpty"
            visible: presenter.form === "empty"
            width: parent.width
            height: Math.max(emptyText.implicitHeight, 30)
            SidebarGlyph { id: emptyIcon; name: "person"; size: 20; anchors.verticalCenter: parent.verticalCenter; color: AppTheme.colors.onSurfaceVariant }
            Text {
                id: emptyText
                objectName: "profileCardEmptyText"
                anchors.left: emptyIcon.right
                anchors.leftMargin: 8
                anchors.right: emptyRefresh.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("暂无会话用户资料，点击刷新尝试拉取。")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
            BoundLoader {
                id: emptyRefresh
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                active: card.showRefreshAction
                width: item ? (item as Item).width : 0
                sourceComponent: RefreshButton {}
            }
        }

        // ---- full card ---------------------------------------------------------------------
        Column {
            objectName: "profileCardFull"
            visible: presenter.form === "full"
            width: parent.width
            spacing: 10

            Item {
                width: parent.width
                height: 44
                ConversationAvatar {
                    id: avatar
                    url: presenter.avatarUrl
                    name: presenter.displayName
                    radius: 22
                }
                Column {
                    anchors.left: avatar.right
                    anchors.leftMargin: 10
                    anchors.right: fullRefresh.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1
                    Text {
                        objectName: "profileCardName"
                        width: parent.width
                        text: presenter.displayName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                    Text {
                        objectName: "profileCardHandle"
                        width: parent.width
                        text: presenter.handleText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                    Text {
                        objectName: "profileCardUid"
                        width: parent.width
                        text: presenter.uidText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 11
                    }
                }
                BoundLoader {
                    id: fullRefresh
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    active: card.showRefreshAction
                    width: item ? (item as Item).width : 0
                    sourceComponent: RefreshButton {}
                }
            }

            Rectangle {
                objectName: "profileCardDeactivated"
                visible: presenter.deactivated
                width: parent.width
                height: blocked.implicitHeight + 12
                radius: 8
                color: AppTheme.colors.errorContainer
                Text {
                    id: blocked
                    x: 10
                    width: parent.width - 20
                    anchors.verticalCenter: parent.verticalCenter
                    text: presenter.blockedReason
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: AppTheme.colors.onErrorContainer
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
            }

            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: [
                        { label: qsTr("粉丝"), value: presenter.followersText },
                        { label: qsTr("关注"), value: presenter.followingText },
                        { label: qsTr("作品"), value: presenter.postsText },
                        { label: qsTr("获赞"), value: presenter.likesText }
                    ]
                    Rectangle {
                        id: statChip
                        required property var modelData
                        height: 24
                        width: statRow.implicitWidth + 16
                        radius: 8
                        color: AppTheme.colors.surfaceContainerHighest
                        Row {
                            id: statRow
                            anchors.centerIn: parent
                            spacing: 4
                            Text { text: statChip.modelData.label; textFormat: Text.PlainText; color: AppTheme.colors.onSurfaceVariant; font.family: AppTheme.fontFamily; font.pixelSize: 11 }
                            Text { text: statChip.modelData.value; textFormat: Text.PlainText; color: AppTheme.colors.onSurface; font.family: AppTheme.fontFamily; font.pixelSize: 11; font.weight: Font.Bold }
                        }
                    }
                }
            }

            Rectangle {
                id: openButton
                objectName: "profileCardOpenTikTok"
                readonly property bool enabled_: presenter.canOpenProfile
                width: parent.width
                height: 40
                radius: 10
                color: AppTheme.colors.secondaryContainer
                opacity: enabled_ ? 1 : 0.55
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    width: Math.min(implicitWidth, openButton.width - 24)
                    SidebarGlyph { name: "open_in_new"; size: 16; color: AppTheme.colors.onSecondaryContainer; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        width: Math.min(implicitWidth, openButton.width - 48)
                        text: qsTr("查看 TikTok 主页")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSecondaryContainer
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                }
                HoverTip {
                    objectName: "profileCardOpenTip"
                    text: openButton.enabled_ ? qsTr("在浏览器中打开 TikTok 主页")
                                              : qsTr("暂无该会话用户的 TikTok 用户名，无法打开主页。")
                }
                MouseArea {
                    objectName: "profileCardOpenTikTokArea"
                    anchors.fill: parent
                    enabled: openButton.enabled_
                    cursorShape: Qt.PointingHandCursor
                    onClicked: presenter.openTikTokProfile()
                }
            }

            Text {
                objectName: "profileCardBio"
                visible: presenter.bio !== ""
                width: parent.width
                text: presenter.bio
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }

            Item {
                width: parent.width
                height: 22
                Row {
                    spacing: 6
                    ProfileCardChip { objectName: "profileCardDmChip"; label: presenter.dmLabel; tone: presenter.dmTone }
                    ProfileCardChip { objectName: "profileCardRelationChip"; label: presenter.relationLabel; tone: presenter.relationTone }
                }
                Text {
                    objectName: "profileCardUpdated"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: presenter.updatedText
                    textFormat: Text.PlainText
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                }
            }

            Text {
                objectName: "profileCardRelationSource"
                visible: presenter.relationSourceText !== ""
                width: parent.width
                text: presenter.relationSourceText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
    }
}
