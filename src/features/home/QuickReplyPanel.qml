pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The quick-replies panel: summary, search, categories, the manager's bar and editor (or
// the read-only notice), the error banner and the template list. Its state lives in
// QuickReplyPanelState; the host makes the panel afresh for every account.
Item {
    id: panel
    objectName: "quickReplyPanel"

    property string accountId: ""
    property bool chatViewOpen: false
    property alias panelState: st

    readonly property bool compact: width <= 280
    readonly property bool dense: width <= 238

    function accentColor(index) {
        switch (index) {
        case 1: return AppTheme.colors.secondary;
        case 2: return AppTheme.colors.tertiary;
        case 3: return "#14a38b";   // teal
        case 4: return "#f59e0b";   // amber
        case 5: return "#5c6bc0";   // indigo
        case 6: return "#e0559a";   // pink
        }
        return AppTheme.colors.primary;
    }

    QuickReplyPanelState {
        id: st
        objectName: "quickReplyPanelState"
        accountId: panel.accountId
        chatViewOpen: panel.chatViewOpen
    }

    Column {
        id: top
        x: panel.dense ? 8 : 12
        y: 10
        width: panel.width - 2 * x
        spacing: panel.dense ? 6 : 8

        // ---- summary ----
        Rectangle {
            objectName: "quickReplySummary"
            width: parent.width
            height: summaryColumn.implicitHeight + 20
            radius: 14
            color: AppTheme.colors.surfaceContainerLow
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
            Column {
                id: summaryColumn
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 8
                Item {
                    width: parent.width
                    height: 36
                    Rectangle {
                        id: tile
                        width: 36
                        height: 36
                        radius: 10
                        color: AppTheme.withAlpha(st.canSend ? AppTheme.colors.primary : AppTheme.colors.tertiary, 0.14)
                        ChatGlyph {
                            anchors.centerIn: parent
                            name: st.canSend ? "chat_read" : "chat_unread"
                            size: 18
                            color: st.canSend ? AppTheme.colors.primary : AppTheme.colors.tertiary
                        }
                    }
                    Column {
                        anchors.left: tile.right
                        anchors.leftMargin: 8
                        anchors.right: refresh.left
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            objectName: "quickReplySummaryTitle"
                            width: parent.width
                            text: st.summaryTitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.Bold
                        }
                        Text {
                            objectName: "quickReplySummaryDetail"
                            width: parent.width
                            text: st.summaryDetail
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 11
                        }
                    }
                    Item {
                        id: refresh
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 30
                        height: 30
                        Spinner {
                            objectName: "quickReplyLoadingSpinner"
                            anchors.centerIn: parent
                            width: 18
                            height: 18
                            strokeWidth: 2
                            visible: st.loading
                        }
                        ChatIconButton {
                            objectName: "quickReplyRefresh"
                            anchors.fill: parent
                            visible: !st.loading
                            icon: "refresh"
                            tooltip: qsTr("刷新快捷回复")
                            onClicked: st.reload()
                        }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: [
                            { name: "quickReplyAvailablePill", glyph: "inbox", label: qsTr("可用"), value: st.availableCount },
                            { name: "quickReplyFilteredPill", glyph: "tune",
                              label: panel.compact ? qsTr("筛选") : qsTr("当前筛选"), value: st.filteredCount }
                        ]
                        delegate: Rectangle {
                            id: summaryChip
                            required property var modelData
                            objectName: summaryChip.modelData.name
                            property string label: summaryChip.modelData.label
                            width: (summaryColumn.width - 8) / 2
                            height: 28
                            radius: 9
                            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.07)
                            Row {
                                x: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                ChatGlyph { name: summaryChip.modelData.glyph; size: 13; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: summaryChip.modelData.label
                                    textFormat: Text.PlainText
                                    color: AppTheme.colors.onSurfaceVariant
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 11
                                }
                                Text {
                                    objectName: summaryChip.modelData.name + "Value"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: summaryChip.modelData.value
                                    color: AppTheme.colors.onSurface
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 12
                                    font.weight: Font.Bold
                                }
                            }
                        }
                    }
                }
            }
        }

        // ---- search ----
        Rectangle {
            width: parent.width
            height: 36
            radius: 18
            color: AppTheme.colors.surfaceContainerLow
            border.width: searchInput.activeFocus ? 2 : 1
            border.color: searchInput.activeFocus ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
            opacity: st.loading ? 0.6 : 1
            ChatGlyph { id: searchGlyph; x: 12; anchors.verticalCenter: parent.verticalCenter; name: "search"; size: 16; color: AppTheme.colors.onSurfaceVariant }
            TextInput {
                id: searchInput
                objectName: "quickReplySearch"
                anchors.left: searchGlyph.right
                anchors.leftMargin: 8
                anchors.right: clearSearch.visible ? clearSearch.left : parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                enabled: !st.loading
                clip: true
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                selectByMouse: true
                onTextChanged: st.setSearchText(text)
                Text {
                    anchors.fill: parent
                    visible: searchInput.text.length === 0 && searchInput.preeditText.length === 0
                    text: qsTr("搜索标题或内容")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.7)
                    font: searchInput.font
                }
            }
            ChatIconButton {
                id: clearSearch
                objectName: "quickReplySearchClear"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                visible: st.searchQuery.length > 0
                icon: "close"
                iconSize: 14
                tooltip: qsTr("清空")
                onClicked: searchInput.text = ""
            }
        }

        // ---- categories ----
        Rectangle {
            objectName: "quickReplyCategoryBar"
            width: parent.width
            height: 40
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
            ListView {
                id: chips
                objectName: "quickReplyCategoryChips"
                anchors.left: parent.left
                anchors.leftMargin: 6
                anchors.right: moreCategories.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                height: 28
                orientation: ListView.Horizontal
                spacing: 6
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: st.categories
                delegate: Rectangle {
                    id: categoryChip
                    required property string value
                    required property string label
                    required property int accent
                    required property bool selected
                    objectName: "quickReplyCategoryChip_" + categoryChip.value
                    height: 28
                    width: chipLabel.implicitWidth + 24
                    radius: 14
                    color: categoryChip.selected ? AppTheme.withAlpha(AppTheme.colors.primary, 0.16) : AppTheme.colors.surfaceContainerLow
                    border.width: 1
                    border.color: categoryChip.selected ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
                    Rectangle { x: 7; width: 4; height: 4; radius: 2; anchors.verticalCenter: parent.verticalCenter; color: panel.accentColor(categoryChip.accent) }
                    Text {
                        id: chipLabel
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: categoryChip.label
                        textFormat: Text.PlainText
                        color: categoryChip.selected ? AppTheme.colors.primary : AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        font.weight: categoryChip.selected ? Font.DemiBold : Font.Normal
                    }
                    TapHandler { onTapped: st.selectCategory(categoryChip.value) }
                }
            }
            QuickReplyButton {
                id: moreCategories
                objectName: "quickReplyMoreCategories"
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                height: 28
                icon: "expand_more"
                text: panel.compact ? qsTr("更多") : qsTr("更多分类")
                onClicked: picker.open()
            }
        }

        // ---- manager bar or read-only notice ----
        Column {
            objectName: "quickReplyManageBar"
            visible: st.canManage
            width: parent.width
            spacing: 4
            Rectangle {
                width: parent.width
                height: manageFlow.implicitHeight + 16
                radius: 12
                color: "transparent"
                border.width: 1
                border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
                Flow {
                    id: manageFlow
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 6
                    readonly property int buttonHeight: panel.dense ? 28 : (panel.compact ? 30 : 32)
                    QuickReplyButton {
                        objectName: "quickReplyCreate"
                        height: manageFlow.buttonHeight
                        icon: "create_new_folder"
                        text: panel.compact ? qsTr("新增") : qsTr("新增模板")
                        enabled: !st.saving
                        onClicked: st.startCreate()
                    }
                    QuickReplyButton {
                        objectName: "quickReplyEnable"
                        height: manageFlow.buttonHeight
                        kind: "outlined"
                        icon: "check_circle"
                        text: panel.compact ? qsTr("启用") : qsTr("批量启用")
                        enabled: !st.batchUpdating && st.selectedCount > 0
                        onClicked: st.batchToggle(true)
                    }
                    QuickReplyButton {
                        objectName: "quickReplyDisable"
                        height: manageFlow.buttonHeight
                        kind: "outlined"
                        icon: "block"
                        text: panel.compact ? qsTr("停用") : qsTr("批量停用")
                        enabled: !st.batchUpdating && st.selectedCount > 0
                        onClicked: st.batchToggle(false)
                    }
                }
            }
            Text {
                objectName: "quickReplyManageHint"
                width: parent.width
                text: st.selectedCount === 0 ? qsTr("可编辑、删除、批量启停")
                                             : qsTr("已选择 %1 条").arg(st.selectedCount)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
        Rectangle {
            objectName: "quickReplyReadonlyNotice"
            visible: !st.canManage
            width: parent.width
            height: 32
            radius: 10
            color: AppTheme.withAlpha(AppTheme.colors.tertiary, 0.08)
            ChatGlyph { id: lockGlyph; x: 10; anchors.verticalCenter: parent.verticalCenter; name: "lock"; size: 14; color: AppTheme.colors.tertiary }
            Text {
                anchors.left: lockGlyph.right
                anchors.leftMargin: 6
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("当前账号可发送快捷回复，管理权限已关闭")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }

        QuickReplyEditorCard {
            visible: st.canManage && st.editorOpen
            width: parent.width
            panelState: st
        }

        Rectangle {
            objectName: "quickReplyErrorBanner"
            visible: st.errorText.trim().length > 0
            width: parent.width
            height: Math.max(32, bannerText.implicitHeight + 14)
            radius: 10
            color: AppTheme.colors.errorContainer
            ChatGlyph { id: bannerGlyph; x: 10; y: 9; name: "error_outline"; size: 14; color: AppTheme.colors.onErrorContainer }
            Text {
                id: bannerText
                objectName: "quickReplyErrorText"
                anchors.left: bannerGlyph.right
                anchors.leftMargin: 6
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: st.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: AppTheme.colors.onErrorContainer
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
    }

    // ---- list area ----
    Item {
        id: listArea
        objectName: "quickReplyListArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: top.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.leftMargin: top.x
        anchors.rightMargin: top.x

        WorkstationQuickReplyPanelSkeleton {
            objectName: "quickReplySkeleton"
            visible: st.listMode === "loading"
            anchors.fill: parent
        }
        Column {
            visible: st.listMode === "error"
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 10
            Text {
                objectName: "quickReplyErrorView"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: st.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                color: AppTheme.colors.error
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
            QuickReplyButton {
                objectName: "quickReplyRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                kind: "outlined"
                icon: "refresh"
                text: qsTr("重试")
                enabled: !st.loading
                onClicked: st.reload()
            }
        }
        Text {
            objectName: "quickReplyEmpty"
            visible: st.listMode === "empty"
            anchors.centerIn: parent
            width: parent.width - 24
            horizontalAlignment: Text.AlignHCenter
            text: st.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
        ListView {
            id: list
            objectName: "quickReplyList"
            visible: st.listMode === "list"
            anchors.fill: parent
            clip: true
            spacing: panel.dense ? 5 : 8
            boundsBehavior: Flickable.DragOverBounds
            model: st.items
            cacheBuffer: 200
            onDragEnded: if (contentY - originY < -64) st.reload()
            delegate: QuickReplyCard {
                width: list.width
                panelState: st
                compact: panel.compact
                dense: panel.dense
                accentColor: panel.accentColor(accent)
                onMoreRequested: (id, anchor) => {
                    moreMenu.replyId = id;
                    moreMenu.popup(anchor, 0, anchor.height);
                }
            }
            Basic.ScrollBar.vertical: ThemedScrollBar { }
        }
    }

    // ---- more-actions menu, delete confirmation, category picker ----
    Basic.Menu {
        id: moreMenu
        objectName: "quickReplyMoreMenu"
        property var replyId: 0
        Basic.MenuItem {
            objectName: "quickReplyMenuEdit"
            height: 48
            text: qsTr("编辑")
            onTriggered: st.startEdit(moreMenu.replyId)
        }
        Basic.MenuItem {
            objectName: "quickReplyMenuDelete"
            height: 48
            text: qsTr("删除")
            palette.windowText: AppTheme.colors.error
            onTriggered: {
                confirmDelete.replyId = moreMenu.replyId;
                confirmDelete.open();
            }
        }
    }

    Basic.Popup {
        id: confirmDelete
        objectName: "quickReplyDeleteConfirm"
        property var replyId: 0
        readonly property var row: st.items.get(st.items.rowOf(replyId))
        modal: true
        anchors.centerIn: parent
        width: Math.min(panel.width - 32, 300)
        padding: 16
        background: Rectangle { radius: 14; color: AppTheme.colors.surface; border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8) }
        contentItem: Column {
            spacing: 12
            Text {
                width: confirmDelete.availableWidth
                text: qsTr("删除快捷回复")
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
            }
            Text {
                objectName: "quickReplyDeleteConfirmText"
                width: confirmDelete.availableWidth
                text: qsTr("确定删除「%1」？删除后无法恢复。").arg(confirmDelete.row.title || "")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                QuickReplyButton {
                    objectName: "quickReplyDeleteCancel"
                    kind: "text"
                    text: qsTr("取消")
                    onClicked: confirmDelete.close()
                }
                QuickReplyButton {
                    objectName: "quickReplyDeleteAccept"
                    kind: "filled"
                    accent: AppTheme.colors.error
                    icon: "delete"
                    text: qsTr("删除")
                    onClicked: {
                        confirmDelete.close();
                        st.deleteOne(confirmDelete.replyId);
                    }
                }
            }
        }
    }

    Basic.Popup {
        id: picker
        objectName: "quickReplyCategoryPicker"
        modal: true
        x: 0
        width: panel.width
        height: Math.max(260, Math.min(460, panel.height * 0.62))
        y: panel.height - height
        padding: 0
        background: Rectangle {
            radius: 18
            color: AppTheme.colors.surface
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 18; color: parent.color }
        }
        contentItem: Item { // qmllint disable deferred-property-id
            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; y: 8; width: 36; height: 4; radius: 2; color: AppTheme.colors.outlineVariant }
            Row {
                id: pickerTitle
                x: 16
                y: 22
                spacing: 8
                ChatGlyph { name: "folder_open"; size: 16; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: qsTr("选择分类")
                    textFormat: Text.PlainText
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
            }
            Text {
                id: recentLabel
                objectName: "quickReplyPickerRecentLabel"
                x: 16
                anchors.top: pickerTitle.bottom
                anchors.topMargin: 10
                visible: st.categories.recentCount > 0
                height: visible ? implicitHeight : 0
                text: qsTr("最近使用")
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
            ListView {
                objectName: "quickReplyPickerList"
                anchors.top: recentLabel.bottom
                anchors.topMargin: 6
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                x: 12
                width: parent.width - 24
                clip: true
                spacing: 4
                model: st.categories
                delegate: Rectangle {
                    id: pickerRow
                    required property string value
                    required property string label
                    required property bool recent
                    required property bool selected
                    objectName: "quickReplyPickerRow_" + pickerRow.value
                    width: ListView.view.width
                    height: 40
                    radius: 10
                    color: pickerRow.selected ? AppTheme.withAlpha(AppTheme.colors.primary, 0.12) : "transparent"
                    Item {
                        id: mark
                        x: 10
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        ChatGlyph { anchors.centerIn: parent; visible: pickerRow.selected; name: "check_circle"; size: 16; color: AppTheme.colors.primary }
                        Rectangle {
                            anchors.centerIn: parent
                            visible: !pickerRow.selected
                            width: 14
                            height: 14
                            radius: 7
                            color: "transparent"
                            border.width: 1.5
                            border.color: AppTheme.colors.outline
                        }
                    }
                    Text {
                        anchors.left: mark.right
                        anchors.leftMargin: 10
                        anchors.right: history.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: pickerRow.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                    }
                    ChatGlyph {
                        id: history
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        visible: pickerRow.recent
                        name: "clock"
                        size: 14
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    TapHandler {
                        onTapped: {
                            picker.close();
                            st.selectCategory(pickerRow.value);
                        }
                    }
                }
            }
        }
    }
}
