pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The workstation notice panel of the home screen's right column: the header (summary,
// filter toggle, refresh, mark all read, the section and read choices), the timeline of
// supervisor and system notices or the empty state, and the 248 px detail area of the
// selected notice with copy and delete. Its state and rules live in
// WorkstationNoticePanelState; the host gives it the notice the window was opened for and
// that notice's section.
Item {
    id: panel
    objectName: "workstationNotificationPanel"

    property string initialNotificationId: ""
    property string section: ""
    // Made ahead and hidden (the right column's spare): its state starts nothing until this
    // turns false, when the panel shows.
    property bool standby: false
    property alias panelState: st
    // Whether the timeline's first screenful of cards is made: false only while a panel made
    // ahead makes them (a list without rows has none to make).
    readonly property bool cardsMade: timeline.cardsMade || timeline.count === 0

    function confirmDelete(noticeId: string, button: Item) {
        const win = panel.Window.window;
        const ww = win ? win.width : panel.width;
        const wh = win ? win.height : panel.height;
        const r = button && button.width > 0 ? button.mapToItem(null, 0, 0, button.width, button.height)
                                              : Qt.rect(0, 0, 0, 0);
        deletePopover.active = true;
        (deletePopover.item as WorkstationDeletePopover).ask(noticeId, st.popoverPlacement(ww, wh, r.x, r.y, r.width, r.height));
    }

    // ---- header ----
    Rectangle {
        id: header
        objectName: "workstationHeader"
        z: 1
        width: parent.width
        height: headerColumn.implicitHeight + 20
        color: AppTheme.withAlpha(AppTheme.colors.surface, 0.92)
        readonly property bool narrow: width < 332
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5) }
        Column {
            id: headerColumn
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 8
            Item {
                width: parent.width
                height: 32
                Text {
                    objectName: "workstationSummary"
                    anchors.left: parent.left
                    anchors.right: filterToggle.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    text: st.summaryText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
                NoticeButton {
                    id: filterToggle
                    objectName: "workstationFilterToggle"
                    anchors.right: refreshButton.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    icon: "tune"; iconSize: 17; iconOnly: true
                    look: st.filtersExpanded ? "tonal" : "plain"
                    tone: st.filtersExpanded ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                    label: st.filtersExpanded ? qsTr("收起筛选") : qsTr("展开筛选")
                    onClicked: st.toggleFilters()
                }
                NoticeBusyButton {
                    id: refreshButton
                    objectName: "workstationRefresh"
                    anchors.right: markAll.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    icon: "refresh"; iconSize: 17; iconOnly: true
                    label: qsTr("刷新消息")
                    busy: st.isRefreshing
                    enabled: !st.isRefreshing
                    tone: AppTheme.colors.onSurfaceVariant
                    onClicked: st.refresh()
                }
                NoticeButton {
                    id: markAll
                    objectName: "workstationMarkAllRead"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: header.narrow ? 32 : implicitWidth
                    height: 32
                    icon: "done_all"; iconSize: 16
                    iconOnly: header.narrow
                    label: header.narrow ? qsTr("全部标记已读") : qsTr("全部已读")
                    fontSize: 12
                    look: header.narrow ? "plain" : "tonal"
                    enabled: st.canMarkAllRead
                    onClicked: st.markAllRead()
                }
            }
            Column {
                id: filterArea
                objectName: "workstationFilterArea"
                width: parent.width
                spacing: 6
                visible: opacity > 0
                height: st.filtersExpanded ? implicitHeight : 0
                opacity: st.filtersExpanded ? 1 : 0
                clip: true
                Behavior on opacity { NumberAnimation { duration: 180 } }
                NoticeChoiceControl {
                    objectName: "workstationSectionControl"
                    width: parent.width
                    choices: [
                        { value: "all", label: qsTr("全部"), icon: "grid" },
                        { value: "supervisor", label: qsTr("主管"), icon: "supervisor" },
                        { value: "system", label: qsTr("系统"), icon: "megaphone" }
                    ]
                    selected: st.filter
                    onChosen: value => st.setFilter(value)
                }
                NoticeChoiceControl {
                    objectName: "workstationReadControl"
                    width: parent.width
                    choices: [
                        { value: "all", label: qsTr("全部"), icon: "inbox" },
                        { value: "unread", label: qsTr("未读"), icon: "mail_unread" }
                    ]
                    selected: st.readFilter
                    onChosen: value => st.setReadFilter(value)
                }
            }
        }
    }

    // ---- timeline or empty state ----
    Item {
        id: content
        objectName: "workstationContent"
        anchors.top: header.bottom
        anchors.bottom: detail.top
        width: parent.width
        clip: true
        // A new section or read filter fades the new content in, the list at its top. A
        // panel made ahead fades its content in when it shows.
        property string shownKey: st.contentKey
        onShownKeyChanged: {
            timeline.positionViewAtBeginning();
            if (!st.standby)
                fadeIn.restart();
        }
        NumberAnimation { id: fadeIn; target: content; property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }

        NoticeCardList {
            id: timeline
            objectName: "workstationTimeline"
            standby: st.standby
            fullHeight: parent.height
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            leftMargin: 10
            rightMargin: 10
            topMargin: 8
            bottomMargin: 10
            visible: count > 0
            spacing: 8
            model: st.notices
            reuseItems: true
            boundsBehavior: Flickable.DragAndOvershootBounds
            Basic.ScrollBar.vertical: ThemedScrollBar {}
            delegate: WorkstationTimelineCard {
                width: timeline.width - 20
                Component.onCompleted: timeline.cardMade()
                onTapped: id => st.selectNotice(id)
                onDeleteRequested: (id, button) => panel.confirmDelete(id, button)
            }
        }

        // The empty state is made only while the timeline is empty.
        BoundLoader {
            anchors.fill: parent
            active: timeline.count === 0
            sourceComponent: Flickable {
                objectName: "workstationEmptyState"
                contentHeight: Math.max(height, emptyCard.height + 32)
                boundsBehavior: Flickable.StopAtBounds
                Rectangle {
                    id: emptyCard
                    anchors.centerIn: parent
                    width: Math.min(320, parent.width - 24)
                    height: emptyColumn.implicitHeight + 40
                    radius: 20
                    color: AppTheme.colors.surfaceContainerLow
                    Column {
                        id: emptyColumn
                        x: 20
                        y: 20
                        width: parent.width - 40
                        spacing: 10
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 72
                            height: 72
                            radius: 22
                            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.1)
                            NoticeGlyph { anchors.centerIn: parent; name: st.emptyIcon; size: 34; color: AppTheme.colors.primary }
                        }
                        Text {
                            objectName: "workstationEmptyTitle"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: st.emptyTitle
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.Bold
                        }
                        Text {
                            objectName: "workstationEmptyHint"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: st.emptyHint
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            lineHeight: 1.2
                        }
                    }
                }
            }
        }
    }

    // ---- detail area ----
    Item {
        id: detail
        objectName: "workstationDetail"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 248
        readonly property bool compact: width < 360
        NoticeColors { id: tones }
        readonly property color tone: tones.of(st.detailSection === "supervisor" ? "tertiary" : "primary")
        readonly property color toneForeground: tones.of(st.detailSection === "supervisor" ? "onTertiaryContainer" : "onPrimaryContainer")
        readonly property string sectionIcon: st.detailSection === "supervisor" ? "supervisor" : "megaphone"

        // A soft shadow cast upwards over the list.
        Rectangle {
            anchors.bottom: parent.top
            width: parent.width
            height: 10
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: AppTheme.withAlpha(AppTheme.colors.shadow, 0.08) }
            }
        }
        Rectangle {
            anchors.fill: parent
            color: AppTheme.withAlpha(AppTheme.colors.surface, 0.96)
            Rectangle { width: parent.width; height: 1; color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6) }
        }

        // Nothing selected (an empty section): made only then.
        BoundLoader {
            x: 16
            y: 20
            width: parent.width - 32
            active: !st.hasDetail
            sourceComponent: Column {
                objectName: "workstationDetailPlaceholder"
                spacing: 10
                Row {
                    spacing: 10
                    Rectangle {
                        width: 32; height: 32; radius: 10
                        color: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
                        NoticeGlyph { anchors.centerIn: parent; name: "touch"; size: 17; color: AppTheme.colors.primary }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("选择消息后开始处理")
                        textFormat: Text.PlainText
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                }
                Text {
                    width: parent.width
                    text: st.detailHint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    lineHeight: 1.2
                }
            }
        }

        // The selected notice.
        Item {
            visible: st.hasDetail
            x: 14
            y: 12
            width: parent.width - 28
            height: parent.height - 24

            Item {
                id: titleRow
                width: parent.width
                height: Math.max(38, titleColumn.implicitHeight)
                Rectangle {
                    id: titleIcon
                    width: 28; height: 28; radius: 9
                    color: AppTheme.withAlpha(detail.tone, 0.78)
                    NoticeGlyph { anchors.centerIn: parent; name: detail.sectionIcon; size: 15; color: detail.toneForeground }
                }
                Column {
                    id: titleColumn
                    anchors.left: titleIcon.right
                    anchors.leftMargin: 10
                    anchors.right: statusPill.left
                    anchors.rightMargin: 8
                    spacing: 2
                    Text {
                        objectName: "workstationDetailTitle"
                        width: parent.width
                        text: st.detailTitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                    Text {
                        objectName: "workstationDetailStatus"
                        width: parent.width
                        text: st.detailStatus
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 11
                    }
                }
                Rectangle {
                    id: statusPill
                    objectName: "workstationDetailPill"
                    anchors.right: parent.right
                    y: 2
                    height: 22
                    width: pillText.implicitWidth + 16
                    radius: 11
                    color: st.detailRead ? AppTheme.colors.surfaceContainerHigh
                                         : AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.7)
                    Text {
                        id: pillText
                        anchors.centerIn: parent
                        text: st.detailRead ? qsTr("已读") : qsTr("未读")
                        textFormat: Text.PlainText
                        color: st.detailRead ? AppTheme.colors.onSurfaceVariant : AppTheme.colors.onPrimaryContainer
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                }
            }

            Rectangle {
                id: bodyBox
                anchors.top: titleRow.bottom
                anchors.topMargin: 8
                anchors.bottom: actions.top
                anchors.bottomMargin: 8
                width: parent.width
                radius: 14
                color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerLow, 0.9)
                border.width: 1
                border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.3)
                Flow {
                    id: detailChips
                    x: 10
                    y: 8
                    width: parent.width - 20
                    spacing: 4
                    WorkstationMetaChip {
                        label: st.detailSectionLabel
                        icon: detail.sectionIcon
                        background: AppTheme.withAlpha(detail.tone, 0.14)
                        foreground: detail.tone
                    }
                    WorkstationMetaChip {
                        visible: st.detailSender.length > 0
                        label: st.detailSender
                        icon: "id_card"
                    }
                    WorkstationMetaChip {
                        objectName: "workstationDetailTime"
                        label: st.detailTime
                        icon: "clock"
                    }
                }
                Flickable {
                    id: detailBody
                    objectName: "workstationDetailBody"
                    anchors.top: detailChips.bottom
                    anchors.topMargin: 6
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 6
                    x: 10
                    width: parent.width - 14
                    clip: true
                    contentHeight: detailText.implicitHeight + (detailMore.visible ? detailMore.height + 6 : 0)
                    boundsBehavior: Flickable.StopAtBounds
                    Basic.ScrollBar.vertical: ThemedScrollBar { policy: Basic.ScrollBar.AlwaysOn }
                    TextEdit {
                        id: detailText
                        objectName: "workstationDetailContent"
                        width: detailBody.width - 12
                        // A bounded part of a long text, as in a chat bubble.
                        text: st.detailContent
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                        color: AppTheme.colors.onSurface
                        selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                    Text {
                        id: detailMore
                        objectName: "workstationDetailShowMore"
                        visible: st.detailContentCut
                        anchors.top: detailText.bottom
                        anchors.topMargin: 6
                        text: qsTr("显示更多")
                        textFormat: Text.PlainText
                        color: AppTheme.colors.primary
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        font.underline: true
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: st.showMoreDetail()
                        }
                    }
                }
            }

            Row {
                id: actions
                anchors.bottom: parent.bottom
                width: parent.width
                spacing: 8
                readonly property real buttonWidth: (width - spacing) / 2
                NoticeButton {
                    objectName: "workstationCopy"
                    width: actions.buttonWidth
                    height: detail.compact ? 36 : 40
                    icon: "copy"; iconSize: 16
                    label: detail.compact ? qsTr("复制") : qsTr("复制内容")
                    fontSize: 12
                    look: "tonal"
                    onClicked: st.copySelected()
                }
                NoticeButton {
                    id: detailDelete
                    objectName: "workstationDelete"
                    width: actions.buttonWidth
                    height: detail.compact ? 36 : 40
                    icon: "delete"; iconSize: 16
                    label: detail.compact ? qsTr("删除", "short") : qsTr("删除通知")
                    fontSize: 12
                    look: "tonal"
                    tone: AppTheme.colors.error
                    onClicked: panel.confirmDelete(st.detailId, detailDelete)
                }
            }
        }
    }

    // The delete confirmation is made at its first question, then kept: most openings of
    // the panel delete nothing.
    BoundLoader {
        id: deletePopover
        active: false
        sourceComponent: WorkstationDeletePopover {
            onAnswered: (noticeId, confirmed) => {
                if (confirmed)
                    st.deleteNotice(noticeId);
            }
        }
    }

    // Declared last, so it is completed first (Qt completes a file's objects in the reverse
    // of their order): its first rows and texts are in place before the texts that show
    // them lay themselves out, which they then do once.
    WorkstationNoticePanelState {
        id: st
        objectName: "workstationNoticePanelState"
        initialNotificationId: panel.initialNotificationId
        section: panel.section
        standby: panel.standby
        // Made ahead with its first screenful of cards: what arrives while it waits is built
        // into its cards when it shows, not on the shelf.
        holdChanges: panel.standby && timeline.cardsMade
        onDetailScrollToTop: detailBody.contentY = 0
        onStandbyChanged: {
            if (!standby)
                fadeIn.restart();
        }
    }
}
