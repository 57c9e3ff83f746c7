pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The filter drawer of the account sidebar: sign-in state, account status, account type
// and region, each choice with its count, and the number of accounts that pass. It holds
// no filter of its own: it shows what the sidebar hands it and reports each choice at once.
Item {
    id: drawer
    objectName: "accountFilterDrawer"

    property string loginStatus: "all"
    property string accountStatus: ""      // "" = any status
    property string accountType: "all"
    property string area: "all"
    property var availableAreas: []
    property var statusCounts: ({})
    property var typeCounts: ({})
    property var areaCounts: ({})
    property int totalAccounts: 0
    property int signedInCount: 0
    property int signedOutCount: 0
    property int resultCount: 0

    signal loginStatusChosen(string value)
    // value: a status, or "" to remove the status filter
    signal statusChosen(string value)
    signal typeChosen(string value)
    signal areaChosen(string value)
    signal clearAllRequested()
    signal closeRequested()

    readonly property bool hasActiveFilter: loginStatus !== "all" || accountStatus !== "" || accountType !== "all" || area !== "all"
    readonly property int activeFilterCount: (loginStatus !== "all" ? 1 : 0) + (accountStatus !== "" ? 1 : 0)
                                             + (accountType !== "all" ? 1 : 0) + (area !== "all" ? 1 : 0)

    function _count(map, key) { return map && map[key] !== undefined ? map[key] : 0; }

    SidebarTone {
        id: tone
    }

    // ---- header ------------------------------------------------------------------------------
    Item {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 64
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Rectangle {
                width: 34
                height: 34
                radius: 10
                color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.18 : 0.10)
                SidebarGlyph { anchors.centerIn: parent; name: "filter"; size: 18; color: AppTheme.colors.primary }
            }
            Text {
                objectName: "drawerTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("筛选条件")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Rectangle {
                objectName: "drawerActiveCount"
                visible: drawer.hasActiveFilter
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(22, countLabel.implicitWidth + 12)
                height: 22
                radius: 11
                color: AppTheme.colors.primary
                Text {
                    id: countLabel
                    anchors.centerIn: parent
                    text: String(drawer.activeFilterCount)
                    color: AppTheme.colors.onPrimary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Bold
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Rectangle {
                id: clearAll
                objectName: "drawerClearAll"
                visible: drawer.hasActiveFilter
                anchors.verticalCenter: parent.verticalCenter
                width: clearAllRow.implicitWidth + 20
                height: 32
                radius: 16
                color: clearAllMouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.error, 0.10) : "transparent"
                Row {
                    id: clearAllRow
                    anchors.centerIn: parent
                    spacing: 5
                    SidebarGlyph { anchors.verticalCenter: parent.verticalCenter; name: "clear_all"; size: 16; color: AppTheme.colors.error }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("清除")
                        color: AppTheme.colors.error
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                }
                MouseArea {
                    id: clearAllMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: drawer.clearAllRequested()
                }
            }
            Rectangle {
                objectName: "drawerClose"
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 34
                radius: 17
                color: closeMouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08) : "transparent"
                SidebarGlyph { anchors.centerIn: parent; name: "close"; size: 18; color: AppTheme.colors.onSurfaceVariant }
                HoverTip { text: qsTr("关闭") }
                MouseArea {
                    id: closeMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: drawer.closeRequested()
                }
            }
        }
    }
    Rectangle {
        id: headerLine
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
    }

    // ---- sections ----------------------------------------------------------------------------
    Flickable {
        id: sections
        anchors.top: headerLine.bottom
        anchors.bottom: footer.top
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentWidth: width
        contentHeight: sectionColumn.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        HoverHandler { id: sectionsHover }
        Basic.ScrollBar.vertical: ThemedScrollBar { pointerOver: sectionsHover.hovered }

        Column {
            id: sectionColumn
            x: 20
            y: 20
            width: sections.width - 40
            spacing: 24

            // Sign-in state
            DrawerSection {
                objectName: "drawerLoginSection"
                title: qsTr("登录状态")
                icon: "account"
                Repeater {
                    model: [
                        { value: "all", label: qsTr("全部账号"), count: drawer.totalAccounts, icon: "", tone: "" },
                        { value: "logged", label: qsTr("已登录"), count: drawer.signedInCount, icon: "check", tone: "green" },
                        { value: "unlogged", label: qsTr("未登录"), count: drawer.signedOutCount, icon: "close", tone: "grey" }
                    ]
                    DrawerChip {
                        required property var modelData
                        objectName: "loginChip_" + modelData.value
                        label: modelData.label
                        count: modelData.count
                        icon: modelData.icon
                        iconColor: modelData.tone ? tone.color(modelData.tone) : AppTheme.colors.primary
                        chosen: drawer.loginStatus === modelData.value
                        onChoose: drawer.loginStatusChosen(modelData.value)
                    }
                }
            }

            // Account status
            DrawerSection {
                objectName: "drawerStatusSection"
                title: qsTr("账号状态")
                icon: "check_circle"
                Repeater {
                    model: [
                        { value: "on", label: qsTr("在线"), tone: "green", icon: "check" },
                        { value: "off", label: qsTr("离线"), tone: "grey", icon: "close" },
                        { value: "expired", label: qsTr("已过期"), tone: "orange", icon: "clock" },
                        { value: "arrears", label: qsTr("欠费"), tone: "red", icon: "warning" },
                        { value: "ban", label: qsTr("已封禁"), tone: "darkRed", icon: "block" }
                    ]
                    DrawerStatusCard {
                        required property var modelData
                        objectName: "statusCard_" + modelData.value
                        label: modelData.label
                        icon: modelData.icon
                        accent: tone.color(modelData.tone)
                        count: drawer._count(drawer.statusCounts, modelData.value)
                        chosen: drawer.accountStatus === modelData.value
                        onChoose: drawer.statusChosen(chosen ? "" : modelData.value)
                    }
                }
            }

            // Account type
            DrawerSection {
                objectName: "drawerTypeSection"
                title: qsTr("账号类型")
                icon: "business"
                Repeater {
                    model: [
                        { value: "all", label: qsTr("全部类型"), icon: "" },
                        { value: "ordinary", label: qsTr("普通账号"), icon: "person" },
                        { value: "business", label: qsTr("企业账号"), icon: "business" }
                    ]
                    DrawerChip {
                        required property var modelData
                        objectName: "typeChip_" + modelData.value
                        label: modelData.label
                        icon: modelData.icon
                        count: modelData.value === "all" ? drawer.totalAccounts : drawer._count(drawer.typeCounts, modelData.value)
                        chosen: drawer.accountType === modelData.value
                        onChoose: drawer.typeChosen(modelData.value)
                    }
                }
            }

            // Regions
            DrawerSection {
                objectName: "drawerAreaSection"
                visible: drawer.availableAreas.length > 0
                title: qsTr("地区筛选")
                icon: "flag"
                badge: qsTr("%1 个地区").arg(drawer.availableAreas.length)
                DrawerChip {
                    objectName: "areaChip_all"
                    label: qsTr("全部地区")
                    count: drawer.totalAccounts
                    chosen: drawer.area === "all"
                    onChoose: drawer.areaChosen("all")
                }
                Repeater {
                    model: AccountViewHelpers.areasInShownOrder(drawer.availableAreas, Qt.uiLanguage)
                    DrawerChip {
                        required property var modelData
                        objectName: "areaChip_" + modelData
                        label: AccountViewHelpers.areaLabel(modelData, Qt.uiLanguage)
                        icon: "flag"
                        count: drawer._count(drawer.areaCounts, modelData)
                        chosen: drawer.area === modelData
                        onChoose: drawer.areaChosen(modelData)
                    }
                }
            }
        }
    }

    // ---- result footer -----------------------------------------------------------------------
    Rectangle {
        id: footer
        objectName: "drawerResultFooter"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.max(64, footerRow.implicitHeight + 24)
        color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerLow, 0.9)
        Rectangle {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: 1
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
        }
        Row {
            id: footerRow
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            SidebarGlyph { anchors.verticalCenter: parent.verticalCenter; name: "filter"; size: 20; color: AppTheme.colors.primary }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    text: qsTr("筛选结果")
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
                Text {
                    objectName: "drawerResultCount"
                    text: qsTr("%1个账号").arg(drawer.resultCount)
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
            }
        }
        Rectangle {
            objectName: "drawerResultRate"
            visible: drawer.totalAccounts > 0
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: rateText.implicitWidth + 20
            height: 26
            radius: 13
            color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.2 : 0.12)
            Text {
                id: rateText
                objectName: "drawerResultRateText"
                anchors.centerIn: parent
                text: drawer.totalAccounts > 0 ? Math.round(drawer.resultCount * 100 / drawer.totalAccounts) + "%" : ""
                color: AppTheme.colors.primary
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Bold
            }
        }
    }
}
