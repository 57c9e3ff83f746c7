pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The TikTok notice panel of the home screen's right column: the header (summary, filter
// toggle, mark all read, type filter, scope and read filters), the sync error banner, the
// list of notice cards or the empty state, and the reply composer. Its state and rules
// live in TikTokNoticePanelState; the host tells it the active account and the notice the
// window was opened for, and switches to the chat when the panel opened a conversation.
Item {
    id: panel
    objectName: "tiktokNotificationPanel"

    property string accountId: ""
    property string initialNotificationId: ""
    // Made ahead and hidden (the right column's spare): its state starts nothing until this
    // turns false, when the panel shows.
    property bool standby: false
    property alias panelState: st
    // Whether the list's first screenful of cards is made: false only while a panel made ahead
    // makes them (a list without rows has none to make).
    readonly property bool cardsMade: list.cardsMade || list.count === 0
    signal openConversation(string accountId)

    // ---- header ----
    Rectangle {
        id: header
        z: 1
        width: parent.width
        height: headerColumn.implicitHeight + 20
        color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerLow, 0.7)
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
                    objectName: "noticeSummary"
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
                    objectName: "noticeFilterToggle"
                    anchors.right: markAll.left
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
                NoticeButton {
                    id: markAll
                    objectName: "noticeMarkAllRead"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 32
                    icon: "done_all"; iconSize: 16
                    iconOnly: header.width < 330
                    label: qsTr("全部已读")
                    fontSize: 12
                    look: "tonal"
                    enabled: st.canMarkAllRead
                    onClicked: st.markAllRead()
                }
            }
            NoticeTypeFilterBar { width: parent.width; panelState: st }
            Column {
                id: filterArea
                objectName: "noticeFilterArea"
                width: parent.width
                spacing: 6
                visible: height > 0
                clip: true
                height: st.filtersExpanded ? implicitHeight : 0
                opacity: st.filtersExpanded ? 1 : 0
                Behavior on height { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                Behavior on opacity { NumberAnimation { duration: 180 } }
                NoticeChoiceControl {
                    objectName: "noticeScopeControl"
                    visible: st.showScopeControl
                    width: parent.width
                    choices: [
                        { value: false, label: qsTr("全部账号"), icon: "grid" },
                        { value: true, label: qsTr("当前账号"), icon: "person" }
                    ]
                    selected: st.scopeToAccount
                    onChosen: value => st.setScopeToAccount(value)
                }
                NoticeChoiceControl {
                    objectName: "noticeReadControl"
                    width: parent.width
                    choices: [
                        { value: false, label: qsTr("全部"), icon: "inbox" },
                        { value: true, label: qsTr("未读"), icon: "mail_unread" }
                    ]
                    selected: st.unreadOnly
                    onChosen: value => st.setUnreadOnly(value)
                }
            }
        }
    }

    // ---- sync error banner ----
    Rectangle {
        id: banner
        objectName: "noticeSyncBanner"
        visible: st.syncErrorText.length > 0
        anchors.top: header.bottom
        anchors.topMargin: visible ? 8 : 0
        x: 12
        width: parent.width - 24
        height: visible ? bannerText.implicitHeight + 16 : 0
        radius: 12
        color: AppTheme.colors.errorContainer
        NoticeGlyph { id: bannerIcon; x: 10; anchors.verticalCenter: parent.verticalCenter; name: "error"; size: 16; color: AppTheme.colors.onErrorContainer }
        Text {
            id: bannerText
            anchors.left: bannerIcon.right
            anchors.leftMargin: 6
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: st.syncErrorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: AppTheme.colors.onErrorContainer
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
        }
    }

    // ---- list or empty state ----
    Item {
        id: content
        anchors.top: banner.bottom
        anchors.topMargin: 8
        anchors.bottom: composer.top
        width: parent.width
        // A new scope, read filter or type fades the content in; a panel made ahead fades it
        // in when it shows.
        property string shownKey: st.contentKey
        onShownKeyChanged: {
            if (!st.standby)
                fadeIn.restart();
        }
        NumberAnimation { id: fadeIn; target: content; property: "opacity"; from: 0; to: 1; duration: 220 }

        NoticeCardList {
            id: list
            objectName: "noticeList"
            standby: st.standby
            fullHeight: parent.height
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            visible: count > 0
            clip: true
            spacing: 8
            model: st.notices
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: ThemedScrollBar {}
            delegate: TikTokNoticeCard {
                width: list.width
                panelState: st
                Component.onCompleted: list.cardMade()
            }
        }

        // The empty state is made only while the list is empty.
        BoundLoader {
            anchors.centerIn: parent
            active: list.count === 0
            sourceComponent: Rectangle {
                objectName: "noticeEmptyState"
                width: Math.min(320, content.width - 24)
                height: emptyColumn.implicitHeight + 32
                radius: 20
                color: AppTheme.colors.surfaceContainerLow
                NoticeColors { id: emptyPalette }
                Column {
                    id: emptyColumn
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 8
                    NoticeGlyph {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: st.emptyIcon
                        size: 30
                        color: emptyPalette.of(st.emptyColor)
                    }
                    Text {
                        objectName: "noticeEmptyTitle"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: st.emptyTitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Bold
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: st.emptyBody
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                    NoticeButton {
                        objectName: "noticeViewAll"
                        visible: st.emptyShowsReset
                        anchors.horizontalCenter: parent.horizontalCenter
                        height: 32
                        icon: "filter_off"; iconSize: 15
                        label: qsTr("查看全部通知")
                        fontSize: 12
                        look: "tonal"
                        onClicked: st.resetType()
                    }
                }
            }
        }
    }

    // ---- composer ----
    NoticeReplyComposer {
        id: composer
        z: 1
        anchors.bottom: parent.bottom
        width: parent.width
        height: implicitHeight
        panelState: st
    }

    // The detail dialog is made when a notice's details first open, and then kept: most
    // openings of the panel never show it.
    // Its file is loaded by its address then: named here, its types (and the video card's)
    // would be loaded with every notice panel.
    BoundLoader {
        id: detailDialog
        active: false
        sourceComponent: null
        initialProperties: ({ detail: st.detail })
    }
    Connections {
        target: st.detail
        function onChanged() {
            if (st.detail.open && !detailDialog.active) {
                detailDialog.sourceComponent = Qt.createComponent("NotificationDetailDialog.qml",
                                                                  Component.PreferSynchronous, panel);
                detailDialog.active = true;
            }
        }
    }
    Connections {
        target: detailDialog.item
        ignoreUnknownSignals: true
        function onAnswered(action: string) { st.answerDetail(action); }
    }

    // Declared last, so it is completed first (Qt completes a file's objects in the reverse
    // of their order): its first rows and texts are in place before the texts that show
    // them lay themselves out, which they then do once.
    TikTokNoticePanelState {
        id: st
        objectName: "tiktokNoticePanelState"
        accountId: panel.accountId
        initialNotificationId: panel.initialNotificationId
        standby: panel.standby
        // Made ahead with its first screenful of cards: what arrives while it waits is built
        // into its cards when it shows, not on the shelf.
        holdChanges: panel.standby && list.cardsMade
        onOpenConversationRequested: account => panel.openConversation(account)
        onStandbyChanged: {
            if (!standby)
                fadeIn.restart();
        }
    }
}
