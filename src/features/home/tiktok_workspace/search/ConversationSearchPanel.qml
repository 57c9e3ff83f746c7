pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The add-conversation panel of the TikTok workspace: find TikTok users by username,
// @username, nickname, keyword or numeric UID for one managed account, follow them, and
// open or create a DM conversation with them. Hosted by the workspace's dialog (wide) or
// bottom sheet (narrow, `compact`); both close it on `closeRequested` and
// `conversationOpened`.
Rectangle {
    id: panel
    objectName: "conversationSearchPanel"
    property string accountId: ""
    property bool compact: false
    signal closeRequested()
    signal conversationOpened()


    color: AppTheme.colors.surface
    implicitWidth: 720
    implicitHeight: 720

    ConversationSearchPanelState {
        id: searchState
        objectName: "conversationSearchPanelState"
        accountId: panel.accountId
        compact: panel.compact
        onConversationOpened: panel.conversationOpened()
        onKeywordCleared: keywordField.text = ""
    }
    Component.onDestruction: searchState.dispose()

    Column {
        id: top
        x: 20
        y: 20
        width: panel.width - 40
        spacing: 14

        // Header: title, description and the close button.
        Item {
            width: parent.width
            height: Math.max(headerText.implicitHeight, 36)
            Column {
                id: headerText
                anchors.left: parent.left
                anchors.right: closeButton.left
                anchors.rightMargin: 12
                spacing: 4
                Text {
                    objectName: "conversationSearchPanelTitle"
                    text: qsTr("添加会话")
                    textFormat: Text.PlainText
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 20
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "conversationSearchPanelDescription"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: qsTr("搜索用户名、昵称、关键词或 UID，并以当前 TikTok 账号直接关注用户或创建私信会话。")
                    textFormat: Text.PlainText
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                }
            }
            ChatIconButton {
                id: closeButton
                objectName: "conversationSearchPanelClose"
                signal tapped()
                onTapped: panel.closeRequested()
                anchors.right: parent.right
                width: 36
                height: 36
                icon: "close"
                tooltip: qsTr("关闭")
                onClicked: tapped()
            }
        }

        // The account that searches.
        Rectangle {
            objectName: "conversationSearchAccountCard"
            width: parent.width
            height: accountRow.implicitHeight + 24
            radius: 16
            color: AppTheme.colors.surfaceContainerLow
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
            Row {
                id: accountRow
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 12
                ConversationAvatar {
                    width: 48
                    height: 48
                    radius: 24
                    url: searchState.accountAvatar
                    name: searchState.accountName
                }
                Column {
                    width: parent.width - 60
                    spacing: 3
                    Text {
                        objectName: "conversationSearchAccountName"
                        width: parent.width
                        text: searchState.accountName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.Bold
                    }
                    Text {
                        objectName: "conversationSearchAccountHandle"
                        width: parent.width
                        text: searchState.accountHandle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                    Flow {
                        width: parent.width
                        spacing: 6
                        topPadding: 3
                        ConversationSearchChip {
                            objectName: "conversationSearchSendChip"
                            icon: "send"
                            label: qsTr("将以当前账号发起")
                            tone: "success"
                        }
                        ConversationSearchChip {
                            objectName: "conversationSearchAreaChip"
                            visible: searchState.accountArea !== ""
                            icon: "place"
                            label: searchState.accountArea
                            tone: "neutral"
                        }
                    }
                }
            }
        }

        // The keyword field and the Search button: side by side when there is room.
        Grid {
            id: searchRow
            readonly property bool stacked: panel.compact || panel.width < 560
            width: parent.width
            columns: stacked ? 1 : 2
            spacing: 12
            Rectangle {
                id: fieldBox
                width: searchRow.stacked ? searchRow.width : searchRow.width - submit.width - 12
                height: 52
                radius: 14
                color: AppTheme.workstation.inputFillColor
                border.width: keywordField.activeFocus ? 1.5 : 1
                border.color: keywordField.activeFocus ? AppTheme.workstation.inputFocusBorderColor : AppTheme.workstation.inputBorderColor
                ChatGlyph {
                    id: fieldIcon
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 18
                    color: AppTheme.colors.onSurfaceVariant
                }
                TextInput {
                    id: keywordField
                    objectName: "conversationSearchKeywordField"
                    anchors.left: fieldIcon.right
                    anchors.leftMargin: 10
                    anchors.right: clearButton.visible ? clearButton.left : parent.right
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    clip: true
                    focus: !panel.compact
                    color: AppTheme.colors.onSurface
                    selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    EnterKey.type: Qt.EnterKeySearch
                    onTextChanged: searchState.keywordEdited(text)
                    onAccepted: searchState.submit(text)
                    Component.onCompleted: if (!panel.compact) forceActiveFocus()
                    Text {
                        anchors.fill: parent
                        visible: keywordField.text === ""
                        text: qsTr("搜索用户名、昵称、关键词或 UID")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurfaceVariant
                        font: keywordField.font
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                ChatIconButton {
                    id: clearButton
                    objectName: "conversationSearchClear"
                    signal tapped()
                    onTapped: { searchState.clear(); keywordField.forceActiveFocus(); }
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: 30
                    visible: keywordField.text.trim() !== ""
                    icon: "close"
                    tooltip: qsTr("清空搜索")
                    onClicked: tapped()
                }
            }
            Rectangle {
                id: submit
                objectName: "conversationSearchSubmit"
                signal tapped()
                onTapped: if (!searchState.submitBusy) searchState.submit(keywordField.text)
                width: searchRow.stacked ? searchRow.width : Math.max(112, submitRow.implicitWidth + 32)
                height: 52
                radius: 14
                color: searchState.submitBusy ? AppTheme.withAlpha(AppTheme.colors.primary, 0.5) : AppTheme.colors.primary
                Row {
                    id: submitRow
                    anchors.centerIn: parent
                    spacing: 8
                    Basic.BusyIndicator {
                        visible: searchState.submitBusy
                        running: searchState.submitBusy
                        width: 18
                        height: 18
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    ChatGlyph {
                        visible: !searchState.submitBusy
                        anchors.verticalCenter: parent.verticalCenter
                        name: "search"
                        size: 18
                        color: AppTheme.colors.onPrimary
                    }
                    Text {
                        objectName: "conversationSearchSubmitText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: searchState.submitBusy ? qsTr("搜索中") : qsTr("搜索")
                        textFormat: Text.PlainText
                        color: AppTheme.colors.onPrimary
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !searchState.submitBusy
                    cursorShape: Qt.PointingHandCursor
                    onClicked: submit.tapped()
                }
            }
        }

        Text {
            objectName: "conversationSearchHint"
            width: parent.width
            wrapMode: Text.Wrap
            text: searchState.hintText
            textFormat: Text.PlainText
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
    }

    // The result area: placeholders, failure, empty states or the result rows.
    Item {
        id: results
        objectName: "conversationSearchResults"
        readonly property string mode: searchState.resultState
        anchors.top: top.bottom
        anchors.topMargin: 14
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        clip: true

        Column {
            objectName: "conversationSearchSkeletons"
            visible: results.mode === "searching"
            width: parent.width
            spacing: 12
            Repeater {
                model: results.mode === "searching" ? 4 : 0
                ConversationSearchCandidateSkeleton { width: parent.width }
            }
        }

        Column {
            objectName: "conversationSearchFailure"
            visible: results.mode === "failed"
            anchors.centerIn: parent
            width: Math.min(parent.width, 420)
            spacing: 10
            ChatGlyph {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "error_outline"
                size: 36
                color: AppTheme.colors.error
            }
            Text {
                objectName: "conversationSearchFailureTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("搜索失败")
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            Text {
                objectName: "conversationSearchFailureText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                text: searchState.errorMessage
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
            Rectangle {
                id: retry
                objectName: "conversationSearchRetry"
                signal tapped()
                onTapped: searchState.retry()
                anchors.horizontalCenter: parent.horizontalCenter
                width: retryRow.implicitWidth + 32
                height: 40
                radius: 12
                color: AppTheme.colors.secondaryContainer
                Row {
                    id: retryRow
                    anchors.centerIn: parent
                    spacing: 6
                    ChatGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "refresh"
                        size: 16
                        color: AppTheme.colors.onSecondaryContainer
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("重试")
                        textFormat: Text.PlainText
                        color: AppTheme.colors.onSecondaryContainer
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: retry.tapped()
                }
            }
        }

        ConversationSearchEmptyState {
            objectName: "conversationSearchNoMatch"
            visible: results.mode === "empty"
            anchors.centerIn: parent
            width: Math.min(parent.width, 420)
            icon: "person_search"
            title: qsTr("未找到匹配用户")
            message: qsTr("可以尝试更换关键词，或输入完整的 UID 进行精确搜索。")
        }

        ConversationSearchEmptyState {
            objectName: "conversationSearchStart"
            visible: results.mode === "start"
            anchors.centerIn: parent
            width: Math.min(parent.width, 420)
            icon: "search"
            title: qsTr("输入关键词开始搜索")
            message: qsTr("支持用户名、昵称、关键词和纯数字 UID，搜索后即可直接创建会话。")
        }

        ListView {
            id: list
            objectName: "conversationSearchList"
            visible: results.mode === "results"
            anchors.fill: parent
            spacing: 12
            bottomMargin: 16
            boundsBehavior: Flickable.StopAtBounds
            model: searchState.candidates
            // What is left below the view; at 220 px or less the next page is asked for.
            readonly property real distanceToEnd: Math.max(0, contentHeight + bottomMargin - height - (contentY - originY))
            onContentYChanged: if (visible) searchState.listScrolled(distanceToEnd)
            delegate: ConversationSearchCandidateTile {
                required property int index
                required property var model
                width: ListView.view.width
                row: index
                uid: model.uid
                displayName: model.displayName
                metaLine: model.metaLine
                avatarUrl: searchState.avatarUrl(model.avatar)
                signature: model.signature
                verified: model.verified
                relationLabel: model.relationLabel
                relationTone: model.relationTone
                relationIcon: model.relationIcon
                followed: model.followed
                followingBusy: model.followingBusy
                followText: model.followText
                canFollow: model.canFollow
                opening: model.opening
                canOpen: model.canOpen
                hasConversation: model.hasConversation
                followingCountText: model.followingCountText
                postsText: model.postsText
                likesText: model.likesText
                onOpenRequested: searchState.open(index)
                onFollowRequested: searchState.follow(index)
                onCardTapped: searchState.cardTapped(index)
            }
            footer: conversationSearchFooter
            BoundComponent {
                id: conversationSearchFooter
                Item {
                    objectName: "conversationSearchFooter"
                    width: ListView.view ? ListView.view.width : 0
                    height: searchState.footerVisible ? 52 : 0
                    visible: searchState.footerVisible
                    Basic.BusyIndicator {
                        anchors.centerIn: parent
                        visible: searchState.isLoadingMore
                        running: searchState.isLoadingMore
                        width: 20
                        height: 20
                    }
                    Text {
                        objectName: "conversationSearchFooterText"
                        anchors.centerIn: parent
                        visible: !searchState.isLoadingMore
                        text: qsTr("继续上滑加载更多")
                        textFormat: Text.PlainText
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
