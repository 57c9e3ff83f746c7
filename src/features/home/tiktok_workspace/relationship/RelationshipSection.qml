pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ravovod

// The relationship section of the TikTok workspace for one account: the counts row, the
// search row (with "Mark visitors read" on the visitors tab), the five tabs and the current
// tab's list: recent conversations, or members paged as the list nears its end. The hosts
// create one per account (wide: below the account card; narrow: in the bottom sheet, with
// `inSheet`, whose `conversationOpened` closes the sheet).
Item {
    id: section
    objectName: "relationshipSection"

    property string accountId: ""
    property bool compact: false
    property bool inSheet: false
    property MessageProvider messageProvider: WindowContext.root ? WindowContext.root.messageProvider : null
    signal conversationOpened()

    readonly property alias sectionState: st

    RelationshipSectionState {
        id: st
        objectName: "relationshipSectionState"
        messageProvider: section.messageProvider
        accountId: section.accountId
        compact: section.compact
        inSheet: section.inSheet
        onConversationOpened: section.conversationOpened()
        onFillCheckRequested: Qt.callLater(memberList.checkFill) // qmllint disable type
    }

    Rectangle {
        anchors.fill: parent
        radius: 20
        color: AppTheme.colors.surfaceContainerLow
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.26)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        // Counts row.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 32
            WorkstationRelationshipSummarySkeleton {
                visible: st.summaryPlaceholder
                compact: section.compact
                width: parent.width
                height: implicitHeight
            }
            Flickable {
                objectName: "relationshipCounts"
                anchors.fill: parent
                visible: !st.summaryPlaceholder
                contentWidth: badges.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: badges
                    spacing: 8
                    RelationshipSummaryBadge {
                        objectName: "relationshipBadge0"
                        label: qsTr("最近会话")
                        value: String(st.recentCount)
                        highlighted: st.recentHighlighted
                    }
                    RelationshipSummaryBadge {
                        objectName: "relationshipBadge1"
                        label: qsTr("粉丝")
                        value: String(st.followers)
                    }
                    RelationshipSummaryBadge {
                        objectName: "relationshipBadge2"
                        label: qsTr("已关注")
                        value: String(st.following)
                    }
                    RelationshipSummaryBadge {
                        objectName: "relationshipBadge3"
                        label: qsTr("互关")
                        value: String(st.mutuals)
                    }
                    RelationshipSummaryBadge {
                        objectName: "relationshipBadge4"
                        label: qsTr("访客")
                        value: String(st.visitors)
                        highlighted: st.unreadVisitors > 0
                    }
                }
            }
        }

        // Search row.
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 38
                radius: 12
                color: AppTheme.colors.surface
                border.width: 1
                border.color: field.activeFocus ? AppTheme.colors.primary
                                                : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
                RelationshipGlyph {
                    id: searchIcon
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 16
                    color: AppTheme.colors.onSurfaceVariant
                }
                TextInput {
                    id: field
                    objectName: "relationshipSearchField"
                    anchors.left: searchIcon.right
                    anchors.leftMargin: 8
                    anchors.right: clearButton.visible ? clearButton.left : parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    clip: true
                    color: AppTheme.colors.onSurface
                    selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    EnterKey.type: Qt.EnterKeySearch
                    onAccepted: st.submitSearch(text)
                    Text {
                        objectName: "relationshipSearchHint"
                        anchors.fill: parent
                        visible: field.text === ""
                        text: st.searchHint
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurfaceVariant
                        font: field.font
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                Item {
                    id: clearButton
                    objectName: "relationshipSearchClear"
                    signal tapped()
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    width: 26
                    height: 26
                    visible: st.searchText !== ""
                    onTapped: {
                        field.text = ""
                        st.clearSearch()
                    }
                    RelationshipGlyph {
                        anchors.centerIn: parent
                        name: "close"
                        size: 14
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    MouseArea {
                        id: clearArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: clearButton.tapped()
                    }
                    ToolTip.visible: clearArea.containsMouse
                    ToolTip.text: qsTr("清空搜索")
                }
            }
            Rectangle {
                id: markButton
                objectName: "relationshipMarkVisitorsRead"
                signal tapped()
                readonly property bool enabledAction: st.markVisitorsEnabled
                visible: st.currentTab === 4
                Layout.preferredHeight: 38
                Layout.preferredWidth: markRow.implicitWidth + 24
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: enabledAction ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.12)
                onTapped: if (enabledAction) st.markVisitorsRead()
                Row {
                    id: markRow
                    anchors.centerIn: parent
                    spacing: 6
                    RelationshipGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "mail"
                        size: 15
                        color: markText.color
                    }
                    Text {
                        id: markText
                        objectName: "relationshipMarkVisitorsReadText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("访客已读")
                        textFormat: Text.PlainText
                        color: markButton.enabledAction ? AppTheme.colors.primary
                                                        : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.38)
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: markButton.enabledAction ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: markButton.tapped()
                }
            }
        }

        // Tab bar.
        Flickable {
            objectName: "relationshipTabBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            contentWidth: tabRow.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: tabRow
                spacing: 4
                Repeater {
                    model: st.tabLabels
                    Item {
                        id: tab
                        required property int index
                        required property string modelData
                        objectName: "relationshipTab" + index
                        signal tapped()
                        readonly property bool selected: st.currentTab === index
                        width: tabText.implicitWidth + 24
                        height: 36
                        onTapped: st.selectTab(index)
                        Text {
                            id: tabText
                            anchors.centerIn: parent
                            text: tab.modelData
                            textFormat: Text.PlainText
                            color: tab.selected ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            font.weight: tab.selected ? Font.Bold : Font.Normal
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: tabText.implicitWidth
                            height: 3
                            radius: 1.5
                            visible: tab.selected
                            color: AppTheme.colors.primary
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: tab.tapped()
                        }
                    }
                }
            }
        }

        // Content.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: recentList
                objectName: "recentConversationList"
                anchors.fill: parent
                visible: st.contentState === "recentList"
                clip: true
                spacing: 8
                model: st.recent
                boundsBehavior: Flickable.StopAtBounds
                delegate: ConversationEntryTile {
                    required property var model
                    required property int index
                    width: recentList.width
                    conversationId: model.conversationId
                    accountId: section.accountId
                    name: model.name
                    avatarUrl: model.avatarUrl
                    preview: model.preview
                    timeText: model.timeText
                    unreadText: model.unreadText
                    onTapped: st.openRecent(index)
                }
            }

            ListView {
                id: memberList
                objectName: "relationshipMemberList"
                anchors.fill: parent
                visible: st.contentState === "members"
                clip: true
                spacing: 10
                model: st.members
                boundsBehavior: Flickable.StopAtBounds
                readonly property real maxExtent: Math.max(0, contentHeight - height)
                readonly property real offset: contentY - originY
                function checkFill() {
                    if (visible) st.listLaidOut(maxExtent, offset)
                }
                onContentYChanged: if (visible && moving) st.listScrolled(maxExtent, offset)
                onContentHeightChanged: Qt.callLater(checkFill) // qmllint disable type
                onVisibleChanged: Qt.callLater(checkFill) // qmllint disable type
                onMovementEnded: st.listScrolled(maxExtent, offset)
                delegate: RelationshipMemberTile {
                    required property var model
                    required property int index
                    width: memberList.width
                                name: model.name
                    avatarUrl: model.avatarUrl
                    metaLine: model.metaLine
                    relationLabel: model.relationLabel
                    dmText: model.dmText
                    dmTone: model.dmTone
                    statusText: model.statusText
                    statusIcon: model.statusIcon
                    statusTone: model.statusTone
                    hasConversation: model.hasConversation
                    canAct: model.canAct
                    busy: model.busy
                    disabledReason: model.disabledReason
                    onTapped: st.openMember(index)
                    onActionTapped: st.startConversation(index)
                }
                footer: relationshipListFooter
                BoundComponent {
                    id: relationshipListFooter
                    Item {
                        objectName: "relationshipListFooter"
                        width: memberList.width
                        height: st.footerShown ? 40 + 10 : 0
                        visible: st.footerShown
                        Spinner {
                            objectName: "relationshipFooterSpinner"
                            anchors.centerIn: parent
                            anchors.verticalCenterOffset: 5
                            width: 20
                            height: 20
                            strokeWidth: 2
                            visible: st.footerLoading
                            running: visible
                        }
                        Text {
                            objectName: "relationshipFooterHint"
                            anchors.centerIn: parent
                            anchors.verticalCenterOffset: 5
                            visible: !st.footerLoading
                            text: qsTr("继续上滑加载更多")
                            textFormat: Text.PlainText
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                        }
                    }
                }
            }

            WorkstationRelationshipListSkeleton {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: Math.min(parent.height, implicitHeight)
                clip: true
                visible: st.contentState === "loading"
                compact: section.compact
                itemCount: st.placeholderRows
            }

            RelationshipEmptyState {
                anchors.fill: parent
                visible: st.contentState === "recentEmpty" || st.contentState === "error" || st.contentState === "empty"
                icon: st.contentState === "error" ? "error_outline" : st.contentState === "empty" ? "people" : "chat"
                title: st.emptyTitle
                message: st.emptyMessage
            }
        }
    }

    // The snack bar of a failed member action.
    Rectangle {
        id: snack
        objectName: "relationshipSnackBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, snackText.implicitWidth + 32)
        height: snackText.implicitHeight + 20
        radius: 10
        color: AppTheme.colors.inverseSurface
        visible: false
        Text {
            id: snackText
            objectName: "relationshipSnackText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, snack.parent.width - 64)
            text: st.snackText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.onInverseSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
        }
        Timer {
            id: snackTimer
            interval: 4000
            onTriggered: snack.visible = false
        }
        Connections {
            target: st
            function onSnackChanged() {
                snack.visible = true
                snackTimer.restart()
            }
        }
    }
}
