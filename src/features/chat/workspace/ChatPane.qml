import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The open conversation: header, content (loading placeholder, no-message state or the
// message list), the banners above the composer and the composer. Without a conversation:
// a loading placeholder while the list loads, else the select-conversation state. Every
// value comes decided from the workspace state.
Item {
    id: pane
    objectName: "chatPane"

    property ChatWorkspaceState workspaceState: null
    property MessageProvider messageProvider: null
    property bool collapsedHeader: false
    property bool profileActionAvailable: false
    signal openConversationProfile()
    signal openTranslationSettings()

    readonly property ChatWorkspaceState ws: workspaceState
    // The header and the DM connection guard.
    readonly property ChatPaneState paneState: ws ? ws.pane : null
    readonly property bool hasConversation: ws !== null && ws.conversationId !== ""
    // The message area keeps at least this much at every window size: the banners above
    // the composer give way (they scroll within what is left), and a workspace that lays the
    // conversations across the top shows only their chips when the pane would be shorter
    // than `requiredHeight`.
    readonly property real minimumListHeight: 120
    readonly property real requiredHeight: header.height + composer.height + minimumListHeight

    // ---- no conversation ----
    // The placeholders while a conversation or its history loads are made only then: the
    // window's script engine walks every object it holds in each of its collections.
    BoundLoader {
        anchors.fill: parent
        active: !pane.hasConversation && pane.ws !== null && pane.ws.showLoadingPlaceholder
        visible: active
        sourceComponent: WorkstationChatPanelSkeleton {
            objectName: "chatPaneLoading"
            showHeader: true
        }
    }

    Item {
        objectName: "chatSelectConversationState"
        anchors.fill: parent
        visible: !pane.hasConversation && pane.ws !== null && !pane.ws.showLoadingPlaceholder

        Column {
            anchors.centerIn: parent
            width: Math.min(520, parent.width - 48)
            spacing: 10
            ChatGlyph {
                anchors.horizontalCenter: parent.horizontalCenter
                name: pane.ws && pane.ws.hasAccount ? "chat_unread" : "chat_read"
                size: 56
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.8)
            }
            Text {
                objectName: "chatSelectTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: pane.ws ? pane.ws.selectTitle : ""
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 17
                font.weight: Font.Bold
            }
            Text {
                objectName: "chatSelectLine"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: pane.ws ? pane.ws.selectLine : ""
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
            }
            ChatGuardNotice {
                objectName: "chatSelectGuardNotice"
                width: parent.width
                guard: pane.paneState ? pane.paneState.selectGuard : ({})
                visible: guard.showBanner === true && ((guard.title || "") !== "" || (guard.detail || "") !== "")
            }
        }
        ChatGuardBanner {
            objectName: "chatSelectGuardBanner"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 14
            visible: {
                if (pane.paneState === null) return false;
                const { showBanner } = pane.paneState.selectGuard;
                return showBanner === true;
            }
            guard: pane.paneState ? pane.paneState.selectGuard : ({})
            onRetry: pane.paneState.retryConnection()
            onRefresh: pane.paneState.refreshConnection()
        }
    }

    // ---- with a conversation ----
    Item {
        anchors.fill: parent
        visible: pane.hasConversation

        ChatPaneHeader {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: pane.collapsedHeader ? 56 : 58
            ws: pane.ws
            profileActionAvailable: pane.profileActionAvailable
            onOpenConversationProfile: pane.openConversationProfile()
            onOpenTranslationSettings: pane.openTranslationSettings()
        }

        Item {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: bannerBox.top

            BoundLoader {
                anchors.fill: parent
                active: pane.ws !== null && !pane.ws.hasMessages && !pane.ws.messagesDue && pane.ws.isHistoryLoading
                visible: active
                sourceComponent: WorkstationChatPanelSkeleton {
                    objectName: "chatHistoryLoading"
                    showHeader: false
                }
            }
            Column {
                objectName: "chatNoMessagesState"
                anchors.centerIn: parent
                width: Math.min(460, parent.width - 48)
                spacing: 10
                visible: pane.ws !== null && !pane.ws.hasMessages && !pane.ws.messagesDue && !pane.ws.isHistoryLoading
                ChatGlyph {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: pane.ws ? (pane.ws.noMessageIcon === "chat" ? "chat_read" : pane.ws.noMessageIcon) : ""
                    size: 54
                    color: AppTheme.withAlpha(AppTheme.colors.primary, 0.8)
                }
                Text {
                    objectName: "chatNoMessagesTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("暂无聊天记录")
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 17
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "chatNoMessagesText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: pane.ws ? pane.ws.noMessageText : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                }
                ChatTypingRow {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: pane.ws !== null && pane.ws.isRemoteTyping
                    name: pane.paneState ? pane.paneState.peerName : ""
                }
            }
            // One calm line for every bubble while the translator cannot be reached (each
            // bubble keeps only its own retry button).
            Rectangle {
                id: translatorNotice
                objectName: "translatorUnreachableNotice"
                readonly property bool shown: pane.ws !== null && pane.ws.translatorUnreachable && pane.ws.hasMessages
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: shown ? 8 : 0
                height: shown ? Math.max(32, noticeText.implicitHeight + 12) : 0
                visible: shown
                radius: 10
                color: AppTheme.colors.surfaceContainerHigh
                border.width: 1
                border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
                ChatGlyph {
                    id: noticeGlyph
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    name: "portable_wifi_off"
                    size: 16
                    color: AppTheme.colors.onSurfaceVariant
                }
                Text {
                    id: noticeText
                    objectName: "translatorUnreachableText"
                    anchors.left: noticeGlyph.right
                    anchors.leftMargin: 8
                    anchors.right: noticeLink.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("翻译线路暂时无法连接，译文稍后可在消息上重试")
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
                Text {
                    id: noticeLink
                    objectName: "translatorUnreachableSettings"
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("翻译设置")
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6
                        cursorShape: Qt.PointingHandCursor
                        onClicked: pane.openTranslationSettings()
                    }
                }
            }
            ChatMessageList {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: translatorNotice.bottom
                anchors.bottom: parent.bottom
                anchors.topMargin: translatorNotice.shown ? 4 : 0
                // Kept shown while a chosen conversation's rows are on their way (the list
                // hides itself behind its lock until it stands at their end).
                visible: pane.ws !== null && (pane.ws.hasMessages || pane.ws.messagesDue)
                ws: pane.ws
                messageProvider: pane.messageProvider
            }
        }

        // Between the list and the composer: the send-permission banner, else the DM line
        // guard; and the deactivated-peer banner.
        Flickable {
            id: bannerBox
            objectName: "chatComposerBannerBox"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: composer.top
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            height: Math.min(banners.implicitHeight,
                             Math.max(0, pane.height - header.height - composer.height - pane.minimumListHeight))
            contentHeight: banners.implicitHeight
            clip: contentHeight > height
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: banners
                objectName: "chatComposerBanners"
                width: bannerBox.width
                spacing: 8
                bottomPadding: visibleChildren.length > 0 ? 8 : 0
                ChatPermissionBanner {
                    objectName: "chatSendPermissionBanner"
                    width: parent.width
                    visible: pane.paneState !== null && pane.paneState.showSendPermissionBanner
                    icon: "lock"
                    title: qsTr("发送权限未开启")
                    message: qsTr("当前客服账号没有发送消息权限，请联系管理员在客服账号权限配置中开启。")
                }
                ChatGuardBanner {
                    objectName: "chatGuardBanner"
                    width: parent.width
                    visible: pane.paneState !== null && pane.paneState.showGuardBanner
                    guard: pane.paneState ? pane.paneState.guard : ({})
                    onRetry: pane.paneState.retryConnection()
                    onRefresh: pane.paneState.refreshConnection()
                }
                ChatPermissionBanner {
                    objectName: "chatDeactivatedBanner"
                    width: parent.width
                    visible: pane.paneState !== null && pane.paneState.peerDeactivated
                    icon: "person_off"
                    title: qsTr("该用户已注销")
                    message: pane.paneState ? pane.paneState.peerBlockedReason : ""
                }
            }
        }

        ChatComposer {
            id: composer
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            ws: pane.ws
            conversationId: pane.ws ? pane.ws.conversationId : ""
        }
    }
}
