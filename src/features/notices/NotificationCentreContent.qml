pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The notification centre's content: header, mode chips, the grouped mode's sync summary
// and sections (or the empty panel), or the activity feed with its category chips and
// "Load more", and the footer.
Item {
    id: content
    required property MessageNotificationState centre
    NoticeColors { id: tones }

    // ---- header ----
    Item {
        id: header
        x: 16
        y: 14
        width: parent.width - 32
        height: 44
        Column {
            anchors.left: parent.left
            anchors.right: refreshButton.left
            Text {
                text: qsTr("通知中心")
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
            }
            Text {
                objectName: "centreSubtitle"
                text: content.centre.headerSubtitle
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
        NoticeBusyButton {
            id: refreshButton
            objectName: "centreRefresh"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            icon: "refresh"; iconSize: 17; iconOnly: true; label: qsTr("刷新")
            busy: content.centre.isRefreshing
            enabled: !content.centre.isRefreshing
            tone: AppTheme.colors.onSurfaceVariant
            onClicked: content.centre.refresh()
        }
    }

    // ---- mode chips ----
    Row {
        id: modes
        x: 16
        anchors.top: header.bottom
        anchors.topMargin: 8
        spacing: 6
        NoticeButton {
            objectName: "centreGrouped"
            height: 28
            label: qsTr("聚合"); fontSize: 12
            look: content.centre.showUnifiedFeed ? "plain" : "tonal"
            tone: content.centre.showUnifiedFeed ? AppTheme.colors.onSurfaceVariant : AppTheme.colors.primary
            onClicked: content.centre.showGrouped()
        }
        NoticeButton {
            objectName: "centreFeed"
            height: 28
            label: qsTr("全部动态"); fontSize: 12
            look: content.centre.showUnifiedFeed ? "tonal" : "plain"
            tone: content.centre.showUnifiedFeed ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
            onClicked: content.centre.showFeed()
        }
    }
    Text {
        objectName: "centreFeedUnread"
        visible: content.centre.showUnifiedFeed
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: modes.verticalCenter
        text: content.centre.feedUnreadText
        textFormat: Text.PlainText
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
    }

    // ---- grouped mode ----
    Column {
        id: grouped
        visible: !content.centre.showUnifiedFeed
        x: 16
        anchors.top: modes.bottom
        anchors.topMargin: 10
        anchors.bottom: footer.top
        width: parent.width - 32
        spacing: 10
        Flow {
            id: summaryFlow
            objectName: "centreSyncSummary"
            visible: content.centre.syncShown
            width: parent.width
            spacing: 6
            NoticeGlyph { visible: content.centre.syncEntrances.length > 0; name: "sync"; size: 14; color: AppTheme.colors.primary }
            Text {
                visible: content.centre.syncEntrances.length > 0
                text: qsTr("线路1最新")
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
            Repeater {
                model: content.centre.syncEntrances
                Rectangle {
                    required property string modelData
                    height: 20
                    width: chip.implicitWidth + 12
                    radius: 10
                    color: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
                    Text { id: chip; anchors.centerIn: parent; text: parent.modelData; textFormat: Text.PlainText; color: AppTheme.colors.primary; font.family: AppTheme.fontFamily; font.pixelSize: 10 }
                }
            }
            Rectangle {
                visible: content.centre.syncHasError
                height: 20
                width: errorRow.implicitWidth + 12
                radius: 10
                color: AppTheme.colors.errorContainer
                Row {
                    id: errorRow
                    anchors.centerIn: parent
                    spacing: 3
                    NoticeGlyph { name: "error"; size: 12; color: AppTheme.colors.onErrorContainer }
                    Text { text: qsTr("同步异常"); textFormat: Text.PlainText; color: AppTheme.colors.onErrorContainer; font.family: AppTheme.fontFamily; font.pixelSize: 10 }
                }
            }
            HoverHandler { id: syncHover }
            ThemedToolTip { visible: syncHover.hovered; text: content.centre.syncTooltip; delay: 400 }
        }
        // The three sections in overview order when any holds a preview row; else the
        // empty panel.
        Flickable {
            id: sections
            objectName: "centreSections"
            readonly property var overview: content.centre.overview
            readonly property bool hasItems: !!overview
                                             && overview.tiktok.count + overview.supervisor.count + overview.system.count > 0
            visible: hasItems
            width: parent.width
            height: grouped.height - (summaryFlow.visible ? summaryFlow.height + grouped.spacing : 0)
            contentHeight: sectionColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: ThemedScrollBar {}
            Column {
                id: sectionColumn
                width: sections.width
                spacing: 12
                Repeater {
                    model: sections.overview ? [sections.overview.tiktok, sections.overview.supervisor, sections.overview.system] : []
                    NotificationSectionCard {
                        required property var modelData
                        width: sectionColumn.width
                        centre: content.centre
                        section: modelData
                    }
                }
            }
        }
        Column {
            objectName: "centreEmptyPanel"
            visible: !sections.hasItems
            width: parent.width
            spacing: 8
            topPadding: 60
            NoticeGlyph { anchors.horizontalCenter: parent.horizontalCenter; name: "bell"; size: 44; color: AppTheme.colors.onSurfaceVariant }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("暂无新提醒")
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("新的 TikTok账号消息、主管消息和系统消息会显示在这里。")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
    }

    // ---- feed mode ----
    Item {
        visible: content.centre.showUnifiedFeed
        anchors.top: modes.bottom
        anchors.topMargin: 10
        anchors.bottom: footer.top
        width: parent.width
        Row {
            id: categories
            x: 16
            spacing: 6
            Repeater {
                model: [
                    { key: "all", label: qsTr("全部") },
                    { key: "dm", label: qsTr("私信") },
                    { key: "tiktok", label: qsTr("互动") },
                    { key: "system", label: qsTr("系统") }
                ]
                NoticeButton {
                    required property var modelData
                    readonly property bool on: content.centre.feedCategory === modelData.key
                    objectName: "feedCategory_" + modelData.key
                    height: 26
                    label: modelData.label; fontSize: 11
                    look: on ? "tonal" : "plain"
                    tone: on ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                    onClicked: content.centre.chooseCategory(modelData.key)
                }
            }
        }
        Spinner {
            anchors.centerIn: parent
            visible: content.centre.feedLoading && feedList.count === 0
        }
        Text {
            objectName: "feedEmpty"
            anchors.centerIn: parent
            visible: !content.centre.feedLoading && feedList.count === 0
            text: qsTr("暂无动态")
            textFormat: Text.PlainText
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
        }
        ListView {
            id: feedList
            objectName: "feedList"
            // No current card (see NoticeCardList): nothing follows one as notices arrive.
            currentIndex: -1
            highlightFollowsCurrentItem: false
            // A model given later makes its first row current again.
            onModelChanged: currentIndex = -1
            anchors.top: categories.bottom
            anchors.topMargin: 8
            anchors.bottom: loadMoreBar.top
            x: 16
            width: parent.width - 32
            clip: true
            spacing: 8
            model: content.centre.feed
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: ThemedScrollBar {}
            delegate: Rectangle {
                id: tile
                required property int index
                required property string title
                required property string preview
                required property string timeText
                required property bool isRead
                required property string feedIcon
                required property string feedColor
                readonly property color tone: tones.of(feedColor)
                width: ListView.view.width
                height: tileColumn.implicitHeight + 20
                radius: 14
                color: isRead ? AppTheme.colors.surfaceContainerLow : AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.22)
                NoticeGlyph { id: tileIcon; x: 10; y: 12; name: tile.feedIcon; size: 18; color: tile.tone }
                Column {
                    id: tileColumn
                    anchors.left: tileIcon.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    y: 10
                    spacing: 2
                    Item {
                        width: parent.width
                        height: feedTitle.implicitHeight
                        Text {
                            id: feedTitle
                            anchors.left: parent.left
                            anchors.right: feedTime.left
                            anchors.rightMargin: 8
                            text: tile.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            font.weight: tile.isRead ? Font.Normal : Font.Bold
                        }
                        Rectangle { visible: !tile.isRead; width: 6; height: 6; radius: 3; color: AppTheme.colors.primary; anchors.right: feedTime.left; anchors.rightMargin: 3; anchors.verticalCenter: feedTitle.verticalCenter }
                        Text {
                            id: feedTime
                            anchors.right: parent.right
                            anchors.verticalCenter: feedTitle.verticalCenter
                            text: tile.timeText
                            textFormat: Text.PlainText
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 10
                        }
                    }
                    Text {
                        width: parent.width
                        visible: text.length > 0
                        text: tile.preview
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                }
                TapHandler { onTapped: content.centre.tapFeedItem(tile.index) }
            }
        }
        // "Load more" under the loaded pages while the feed has a further page. (A list
        // footer cannot be made from a bound component in this Qt: it was never shown.)
        Item {
            id: loadMoreBar
            anchors.bottom: parent.bottom
            width: parent.width
            height: content.centre.hasMore ? 44 : 0
            NoticeButton {
                objectName: "feedLoadMore"
                visible: content.centre.hasMore
                anchors.centerIn: parent
                height: 30
                label: qsTr("加载更多"); fontSize: 12
                look: "tonal"
                enabled: !content.centre.feedLoading
                onClicked: content.centre.loadMore()
            }
        }
    }

    // ---- footer ----
    Item {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: 52
        Rectangle { width: parent.width; height: 1; color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5) }
        Row {
            anchors.centerIn: parent
            spacing: 10
            NoticeButton {
                objectName: "centreMarkAll"
                height: 32
                icon: "done_all"; iconSize: 15; label: qsTr("全部已读"); fontSize: 12
                tone: AppTheme.colors.onSurfaceVariant
                onClicked: content.centre.markAllRead()
            }
            NoticeButton {
                objectName: "centreOpenWorkspace"
                height: 32
                icon: "open_in_new"; iconSize: 15; label: qsTr("打开工作台"); fontSize: 12
                look: "filled"
                onClicked: content.centre.openWorkspace()
            }
        }
    }
}
