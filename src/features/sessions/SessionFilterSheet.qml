import QtQuick
import QtQuick.Controls
import Ravovod

// The filter sheet: 70 % of the page at first, dragged between 50 % and 95 %. The header
// (funnel, title, "Clear all" while a filter is active, close) and three groups of chips
// with counts over all loaded sessions; the chips follow the store at once. A second tap on
// the selected status chip clears the status filter.
SessionBottomSheet {
    id: sheet
    objectName: "filterSheet"
    property SessionProvider store
    signal clearAll()
    draggable: true

    Item {
        id: header
        width: parent.width
        height: 52
        OverviewGlyph { x: 20; anchors.verticalCenter: parent.verticalCenter; size: 22; name: "filter"; color: AppTheme.colors.primary }
        Text {
            x: 52
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("筛选条件")
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Rectangle {
                objectName: "sheetClearAll"
                visible: sheet.store !== null && sheet.store.hasActiveFilter
                anchors.verticalCenter: parent.verticalCenter
                width: clearAllText.implicitWidth + 20
                height: 32
                radius: 16
                color: "transparent"
                Text {
                    id: clearAllText
                    anchors.centerIn: parent
                    text: qsTr("清除全部")
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: AppTheme.colors.primary
                }
                MouseArea { anchors.fill: parent; onClicked: sheet.clearAll() }
            }
            Rectangle {
                objectName: "sheetClose"
                width: 36
                height: 36
                radius: 18
                color: "transparent"
                AppIcon { anchors.centerIn: parent; size: 20; name: "close"; color: AppTheme.colors.onSurfaceVariant }
                MouseArea { anchors.fill: parent; onClicked: sheet.close() }
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.colors.outlineVariant }
    }

    Flickable {
        y: header.height
        width: parent.width
        height: sheet.bodyHeight - header.height
        contentHeight: groups.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ThemedScrollBar {}
        Column {
            id: groups
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 24
            SessionFilterSection {
                width: parent.width
                group: "login"
                title: qsTr("登录状态")
                current: sheet.store ? sheet.store.filterType : ""
                options: sheet.store ? [
                    { value: "all", label: qsTr("全部会话"), count: sheet.store.sessionCount },
                    { value: "logged", label: qsTr("已登录"), count: sheet.store.loggedSessionsCount },
                    { value: "unlogged", label: qsTr("未登录"), count: sheet.store.unloggedSessionsCount },
                    { value: "opened", label: qsTr("已打开"), count: sheet.store.openedSessionsCount }
                ] : []
                onChosen: (value) => sheet.store.updateFilterType(value)
            }
            SessionFilterSection {
                width: parent.width
                group: "status"
                title: qsTr("账号状态")
                current: sheet.store ? sheet.store.statusFilter : ""
                options: {
                    const s = sheet.store
                    if (!s) return []
                    void s.sessionCount
                    return [
                        { value: "on", label: qsTr("在线"), count: s.statusCount("on") },
                        { value: "off", label: qsTr("离线"), count: s.statusCount("off") },
                        { value: "expired", label: qsTr("已过期"), count: s.statusCount("expired") },
                        { value: "arrears", label: qsTr("欠费"), count: s.statusCount("arrears") },
                        { value: "ban", label: qsTr("已封禁"), count: s.statusCount("ban") }
                    ]
                }
                onChosen: (value) => sheet.store.updateStatusFilter(value === sheet.store.statusFilter ? "" : value)
            }
            SessionFilterSection {
                width: parent.width
                group: "type"
                title: qsTr("账号类型")
                current: sheet.store ? sheet.store.accountTypeFilter : ""
                options: sheet.store ? [
                    { value: "all", label: qsTr("全部类型"), count: sheet.store.sessionCount },
                    { value: "ordinary", label: qsTr("普通账号"), count: sheet.store.ordinaryCount },
                    { value: "business", label: qsTr("企业账号"), count: sheet.store.businessCount }
                ] : []
                onChosen: (value) => sheet.store.updateAccountTypeFilter(value)
            }
        }
    }
}
