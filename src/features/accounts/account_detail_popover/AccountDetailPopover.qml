pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ravovod

// The hover card of one account: a header (picture, badges, name, TikTok ID, state chips)
// and, for an operator who may view account information, the Overview, Details and Stats
// tabs; otherwise a lock panel. It fills its parent: the card's overlay places, sizes and
// animates it. It changes nothing and sends nothing.
Item {
    id: root
    objectName: "accountDetailPopover"

    property var account: ({})
    // The tab shown; every new popover starts on Overview.
    property int currentTab: 0

    readonly property var _account: account || ({})
    readonly property AuthProvider _auth: WindowContext.root ? WindowContext.root.authProvider : null
    readonly property bool canView: !!_auth && !!_auth.canViewAccountInfo
    readonly property var texts: AccountViewHelpers.detailTexts(_account, Qt.uiLanguage)
    readonly property bool dark: AppTheme.isDark

    function accent(key) { return AccountViewHelpers.accentColor(key, dark) }
    function textOr(value) {
        var s = value === undefined || value === null ? "" : String(value)
        return s.length > 0 ? s : "-"
    }
    function copyValue(label, value) { AccountViewHelpers.copyLabelled(label, value) }

    implicitWidth: 360
    implicitHeight: 520

    SoftShadow {
        anchors.fill: panel
        radius: 18
        strength: root.dark ? 0.45 : 0.16
        blur: 22
        offsetY: 8
    }
    Rectangle {
        id: panel
        anchors.fill: parent
        radius: 18
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, root.dark ? 0.7 : 0.55)
    }
    MouseArea {
        // Clicks on empty parts of the card stop here.
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    // --- building blocks----------------------------------------------------------------------
    component Chip: Rectangle {
        id: chip
        property string label: ""
        property string icon: ""
        property color tint: AppTheme.colors.primary
        objectName: ""
        height: 22
        width: chipRow.implicitWidth + 14
        radius: 11
        color: AppTheme.withAlpha(tint, root.dark ? 0.2 : 0.12)
        border.width: 1
        border.color: AppTheme.withAlpha(tint, 0.35)
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 4
            AccountViewIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: chip.icon
                size: 12
                strokeWidth: 2.2
                color: chip.tint
            }
            Text {
                objectName: chip.objectName + "Text"
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                color: chip.tint
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
                textFormat: Text.PlainText
            }
        }
    }

    component Badge: Rectangle {
        property string label: ""
        property color fill: AppTheme.helpers.unreadBadgeBackground
        property color ink: AppTheme.helpers.unreadBadgeForeground
        visible: label !== ""
        height: 18
        width: Math.max(18, badgeText.implicitWidth + 10)
        radius: 9
        color: fill
        border.width: 1.5
        border.color: AppTheme.colors.surface
        Text {
            id: badgeText
            objectName: parent.objectName + "Text"
            anchors.centerIn: parent
            text: parent.label
            color: parent.ink
            font.family: AppTheme.fontFamily
            font.pixelSize: 10
            font.weight: Font.Bold
            textFormat: Text.PlainText
        }
    }

    component CopyButton: Rectangle {
        id: copyButton
        property string tip: ""
        signal clicked()
        width: 22
        height: 22
        radius: 6
        color: copyArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.primary, 0.12) : "transparent"
        AccountViewIcon {
            anchors.centerIn: parent
            name: "copy"
            size: 14
            color: copyArea.containsMouse ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        }
        MouseArea {
            id: copyArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: copyButton.clicked()
        }
        HoverTip { text: copyButton.tip }
    }

    // One information row: icon, then "label: value" (two lines at most), or with
    // `showCopyButton` the label and value on one line each with a copy button.
    component InfoRow: Item {
        id: row
        property string icon: ""
        property string label: ""
        property string value: "-"
        property bool copyable: false
        property bool showCopyButton: false
        readonly property bool canCopy: copyable && value !== "-"
        // A click on the row (rows without their own copy button copy this way).
        signal activated()
        onActivated: if (canCopy && !showCopyButton) root.copyValue(label, value)
        width: parent ? parent.width : 0
        height: Math.max(30, rowContent.implicitHeight + 10)

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: rowArea.containsMouse && row.canCopy && !row.showCopyButton
                   ? AppTheme.withAlpha(AppTheme.colors.primary, 0.06) : "transparent"
        }
        MouseArea {
            id: rowArea
            anchors.fill: parent
            hoverEnabled: true
            enabled: row.canCopy && !row.showCopyButton
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: row.activated()
        }
        Row {
            id: rowContent
            x: 6
            width: parent.width - 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            AccountViewIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: row.icon
                size: 15
                color: AppTheme.colors.onSurfaceVariant
            }
            Text {
                visible: !row.showCopyButton
                objectName: row.showCopyButton ? "" : row.objectName + "Value"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 23 - (row.canCopy ? 22 : 0)
                text: row.label + ": " + row.value
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                id: shortLabel
                visible: row.showCopyButton
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width * 0.4)
                text: row.label + ": "
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                visible: row.showCopyButton
                objectName: row.showCopyButton ? row.objectName + "Value" : ""
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 23 - shortLabel.width - 8 - (row.canCopy ? 30 : 0)
                text: row.value
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            AccountViewIcon {
                visible: row.canCopy && !row.showCopyButton
                anchors.verticalCenter: parent.verticalCenter
                name: "copy"
                size: 13
                color: AppTheme.colors.onSurfaceVariant
            }
            CopyButton {
                objectName: row.objectName + "Copy"
                visible: row.canCopy && row.showCopyButton
                anchors.verticalCenter: parent.verticalCenter
                tip: qsTr("复制%1").arg(row.label)
                onClicked: root.copyValue(row.label, row.value)
            }
        }
    }

    component SectionTitle: Text {
        width: parent ? parent.width : 0
        topPadding: 4
        bottomPadding: 2
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.letterSpacing: 0.3
        textFormat: Text.PlainText
    }

    component QuickAction: Rectangle {
        id: quickAction
        property string icon: ""
        property string label: ""
        height: 30
        width: actionRow.implicitWidth + 20
        radius: 15
        color: "transparent"
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
        opacity: 0.45  // no action is bound to the quick actions yet: drawn disabled
        Row {
            id: actionRow
            anchors.centerIn: parent
            spacing: 5
            AccountViewIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: quickAction.icon
                size: 14
                color: AppTheme.colors.onSurfaceVariant
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: quickAction.label
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                textFormat: Text.PlainText
            }
        }
    }

    // --- layout -------------------------------------------------------------------------
    Column {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        // Header
        Item {
            id: header
            width: parent.width
            height: 64
            Item {
                id: avatarBox
                width: 58
                height: 58
                anchors.verticalCenter: parent.verticalCenter
                AccountViewAvatar {
                    objectName: "popoverAvatar"
                    anchors.centerIn: parent
                    size: 52
                    url: AccountViewHelpers.avatarUrl(root._account.avatar || "")
                }
                Badge {
                    objectName: "popoverUnreadBadge"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.rightMargin: -4
                    anchors.topMargin: -3
                    label: root.texts.unreadBadge
                }
                Badge {
                    objectName: "popoverNotificationBadge"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.leftMargin: -4
                    anchors.topMargin: -3
                    label: root.texts.notificationBadge
                    fill: AppTheme.colors.tertiary
                    ink: AppTheme.colors.onTertiary
                }
            }
            Column {
                anchors.left: avatarBox.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    objectName: "popoverName"
                    width: parent.width
                    text: root._account.displayName || root._account.username || ""
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Row {
                    spacing: 4
                    width: parent.width
                    Text {
                        objectName: root.canView ? "popoverTiktokId" : "popoverRestricted"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - 26)
                        text: root.canView ? "@" + (root._account.tiktokId || "") : qsTr("账号信息受限")
                        color: root.canView ? AppTheme.colors.onSurfaceVariant : AppTheme.colors.outline
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    CopyButton {
                        objectName: "popoverCopyTiktokId"
                        visible: root.canView
                        anchors.verticalCenter: parent.verticalCenter
                        tip: qsTr("复制TikTok ID")
                        onClicked: root.copyValue("TikTok ID", root._account.tiktokId || "")
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 6
                    Chip {
                        objectName: "popoverStatusChip"
                        label: root.texts.statusLabel
                        icon: ({ on: "check_circle", expired: "clock", arrears: "warning", ban: "block" })[root.texts.statusKey] || "power"
                        tint: root.texts.statusKey === "on" ? root.accent("green")
                              : root.texts.statusKey === "expired" ? root.accent("orange")
                              : (root.texts.statusKey === "arrears" || root.texts.statusKey === "ban") ? AppTheme.colors.error
                              : AppTheme.colors.outline
                    }
                    Chip {
                        objectName: "popoverLoginChip"
                        label: root._account.isLoggedIn ? qsTr("已登录") : qsTr("未登录")
                        icon: root._account.isLoggedIn ? "verified" : "person_off"
                        tint: root._account.isLoggedIn ? root.accent("green") : AppTheme.colors.outline
                    }
                    Chip {
                        objectName: "popoverPinnedChip"
                        visible: !!root._account.isPinned
                        label: qsTr("已顶置")
                        icon: "pin"
                        tint: root.accent("amber")
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
        }

        // No permission: the lock panel instead of the tabs.
        Item {
            objectName: "popoverNoPermission"
            visible: !root.canView
            width: parent.width
            height: parent.height - header.height - 1 - 2 * parent.spacing
            Column {
                anchors.centerIn: parent
                width: parent.width - 24
                spacing: 10
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 48
                    height: 48
                    radius: 24
                    color: AppTheme.withAlpha(AppTheme.colors.outline, 0.12)
                    AccountViewIcon {
                        anchors.centerIn: parent
                        name: "lock"
                        size: 24
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }
                Text {
                    objectName: "popoverNoPermissionTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("暂无账号信息查看权限")
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("当前客服账号未开启“查看账号信息”，账号详情、代理、指纹、邮箱和统计数据已隐藏。")
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    lineHeightMode: Text.FixedHeight
                    lineHeight: AppTheme.lineHeightPx(font, 1.35)
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }

        // Tabs
        Rectangle {
            id: tabBar
            visible: root.canView
            width: parent.width
            height: 34
            radius: 10
            color: AppTheme.withAlpha(AppTheme.colors.onSurface, root.dark ? 0.06 : 0.04)
            Row {
                anchors.fill: parent
                anchors.margins: 3
                Repeater {
                    model: [qsTr("概览"), qsTr("详情"), qsTr("数据")]
                    Rectangle {
                        id: popoverTab
                        required property int index
                        required property string modelData
                        objectName: "popoverTab" + popoverTab.index
                        width: (tabBar.width - 6) / 3
                        height: parent.height
                        radius: 8
                        color: root.currentTab === popoverTab.index ? AppTheme.colors.surface : "transparent"
                        border.width: root.currentTab === popoverTab.index ? 1 : 0
                        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
                        Text {
                            anchors.centerIn: parent
                            text: popoverTab.modelData
                            color: root.currentTab === popoverTab.index ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            font.weight: root.currentTab === popoverTab.index ? Font.DemiBold : Font.Normal
                            textFormat: Text.PlainText
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.currentTab = popoverTab.index
                        }
                    }
                }
            }
        }

        Item {
            id: pages
            visible: root.canView
            width: parent.width
            height: parent.height - header.height - 1 - tabBar.height - 3 * parent.spacing

            // Overview
            Flickable {
                objectName: "popoverOverviewPage"
                anchors.fill: parent
                visible: root.currentTab === 0
                contentHeight: overview.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: overview
                    width: parent.width
                    spacing: 4
                    Rectangle {
                        objectName: "popoverRiskBanner"
                        visible: !!root._account.isDangerous
                        width: parent.width
                        height: visible ? riskText.implicitHeight + 16 : 0
                        radius: 10
                        color: AppTheme.withAlpha(AppTheme.colors.errorContainer, root.dark ? 0.5 : 0.7)
                        Row {
                            anchors.fill: parent
                            anchors.margins: 8
                            spacing: 8
                            AccountViewIcon {
                                name: "warning"
                                size: 16
                                color: AppTheme.colors.error
                            }
                            Text {
                                id: riskText
                                width: parent.width - 24
                                text: qsTr("该账号存在风险或封禁迹象，请优先核查。")
                                color: AppTheme.colors.onErrorContainer
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 12
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                        }
                    }
                    SectionTitle { text: qsTr("快速信息") }
                    InfoRow {
                        objectName: "rowAccount"
                        icon: "person"
                        label: qsTr("账号")
                        value: root.textOr(root._account.username)
                        copyable: String(root._account.username || "").trim() !== ""
                        showCopyButton: copyable
                    }
                    InfoRow { objectName: "rowRegion"; icon: "public"; label: qsTr("地区"); value: root.texts.area }
                    InfoRow { objectName: "rowProxy"; icon: "vpn"; label: qsTr("代理"); value: root.texts.proxy }
                    InfoRow { objectName: "rowFingerprint"; icon: "fingerprint"; label: qsTr("指纹"); value: root.texts.fingerprint }
                    InfoRow {
                        objectName: "rowLastLogin"
                        visible: root.texts.lastLogin !== ""
                        icon: "history"
                        label: qsTr("最后登录")
                        value: root.texts.lastLogin
                    }
                    SectionTitle { text: qsTr("快捷操作") }
                    Flow {
                        objectName: "popoverQuickActions"
                        width: parent.width
                        spacing: 8
                        QuickAction { icon: "open_in_new"; label: qsTr("打开会话") }
                        QuickAction { icon: "refresh"; label: qsTr("更新资料") }
                        QuickAction { icon: "restart"; label: qsTr("重启会话") }
                        QuickAction { icon: "document"; label: qsTr("查看详情") }
                    }
                }
            }

            // Details
            Flickable {
                objectName: "popoverDetailsPage"
                anchors.fill: parent
                visible: root.currentTab === 1
                contentHeight: details.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: details
                    width: parent.width
                    spacing: 4
                    SectionTitle { text: qsTr("完整账号信息") }
                    InfoRow { objectName: "rowSignature"; icon: "notes"; label: qsTr("签名"); value: root.textOr(root._account.autograph) }
                    InfoRow { objectName: "rowLabel"; icon: "label"; label: qsTr("标签分组"); value: root.textOr(root._account.labelName) }
                    InfoRow {
                        objectName: "rowEmail"
                        icon: "mail"
                        label: qsTr("邮箱")
                        value: root.textOr(root._account.email)
                        copyable: value !== "-"
                    }
                    InfoRow { objectName: "rowType"; icon: "badge"; label: qsTr("账号类型"); value: root.texts.typeLabel }
                    InfoRow { objectName: "rowUnread"; icon: "chat"; label: qsTr("未读消息"); value: root.texts.unreadCount }
                    InfoRow { objectName: "rowAlerts"; icon: "notifications"; label: qsTr("通知消息"); value: root.texts.notificationCount }
                    InfoRow {
                        objectName: "rowUpdated"
                        visible: String(root._account.updateTime || "") !== ""
                        icon: "clock"
                        label: qsTr("更新时间")
                        value: String(root._account.updateTime || "")
                    }
                }
            }

            // Stats
            Flickable {
                objectName: "popoverStatsPage"
                anchors.fill: parent
                visible: root.currentTab === 2
                contentHeight: stats.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: stats
                    width: parent.width
                    spacing: 6
                    SectionTitle { text: qsTr("账号数据统计") }
                    Grid {
                        id: statGrid
                        columns: 3
                        spacing: 8
                        readonly property real cellWidth: (parent.width - 16) / 3
                        Repeater {
                            model: root.texts.stats
                            Rectangle {
                                id: statCell
                                required property var modelData
                                readonly property color tint: root.accent(statCell.modelData.color)
                                width: statGrid.cellWidth
                                height: width / 1.2
                                radius: 12
                                color: AppTheme.withAlpha(statCell.tint, root.dark ? 0.14 : 0.08)
                                border.width: 1
                                border.color: AppTheme.withAlpha(statCell.tint, 0.18)
                                Column {
                                    anchors.centerIn: parent
                                    width: parent.width - 8
                                    spacing: 3
                                    AccountViewIcon {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        name: statCell.modelData.icon
                                        size: 18
                                        color: statCell.tint
                                    }
                                    Text {
                                        objectName: "stat_" + statCell.modelData.key
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        text: statCell.modelData.value
                                        color: statCell.tint
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: 15
                                        font.weight: Font.Bold
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                    }
                                    Text {
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        text: statCell.modelData.label
                                        color: AppTheme.colors.onSurfaceVariant
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: 11
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
