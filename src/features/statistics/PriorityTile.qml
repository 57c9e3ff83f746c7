import QtQuick
import QtQuick.Controls
import Ravovod

// One priority account: rank, names and "Open chat" (the button on its own line below
// 560 px), why it is listed, five pills and four figures.
Rectangle {
    id: tile
    required property StatsTexts texts
    required property string accountId
    required property int rank
    required property string displayName
    required property string handle
    required property string status
    required property int statusKind
    required property real unreadCount
    required property real notificationCount
    required property bool dangerous
    required property int typeKind
    required property string followers
    required property string sent
    required property string videos
    required property string areaName
    required property int firstReason
    required property int secondReason
    signal openChat(string accountId)

    readonly property bool wide: width >= 560
    objectName: "priorityTile_" + accountId
    height: column.height + 32
    radius: 18
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.35)

    Column {
        id: column
        x: 16
        y: 16
        width: tile.width - 32
        spacing: 12
        Item {
            width: parent.width
            height: tile.wide ? 40 : 40 + 12 + openButton.height
            Rectangle {
                id: rankBadge
                objectName: "rankBadge"
                readonly property color tone: tile.rank <= 3 ? AppTheme.colors.primary : AppTheme.colors.secondary
                width: 32
                height: 32
                radius: 10
                y: 4
                color: AppTheme.withAlpha(tone, 0.16)
                Text {
                    anchors.centerIn: parent
                    text: String(tile.rank)
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    color: rankBadge.tone
                }
            }
            Column {
                x: 44
                width: (tile.wide ? parent.width - openButton.width - 12 : parent.width) - 44
                Text {
                    objectName: "tileName"
                    width: parent.width
                    text: tile.displayName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    color: AppTheme.colors.onSurface
                }
                Text {
                    objectName: "tileHandle"
                    width: parent.width
                    text: tile.handle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
            Button {
                id: openButton
                objectName: "openChatButton"
                x: tile.wide ? parent.width - width : 0
                y: tile.wide ? 2 : 52
                width: tile.wide ? implicitWidth : parent.width
                onClicked: tile.openChat(tile.accountId)
                contentItem: Row {
                    spacing: 6
                    StatsGlyph { name: "open_in_new"; size: 16; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: qsTr("打开会话")
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: AppTheme.colors.primary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Rectangle {
                    implicitHeight: 36
                    radius: 10
                    color: "transparent"
                    border.width: 1
                    border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.5)
                }
            }
        }
        InlineHint {
            objectName: "priorityReason"
            width: parent.width
            text: tile.texts.priorityReason(tile.firstReason, tile.secondReason, tile.unreadCount, tile.notificationCount)
        }
        Flow {
            objectName: "tilePills"
            width: parent.width
            spacing: 8
            StatusPill {
                objectName: "pillState"
                text: tile.texts.accountStatusText(tile.statusKind, tile.status)
                tone: tile.texts.accountStatusColor(tile.statusKind)
            }
            StatusPill { objectName: "pillUnread"; text: qsTr("未读 %1").arg(tile.unreadCount); tone: AppTheme.colors.primary }
            StatusPill { objectName: "pillAlerts"; text: qsTr("通知 %1").arg(tile.notificationCount); tone: "#FF5252" }
            StatusPill {
                objectName: "pillRisk"
                text: tile.dangerous ? qsTr("风险账号", "pill") : qsTr("状态稳定")
                tone: tile.dangerous ? "#FF9800" : "#4CAF50"
            }
            StatusPill { objectName: "pillType"; text: tile.texts.typeText(tile.typeKind); tone: AppTheme.colors.tertiary }
        }
        Flow {
            width: parent.width
            spacing: 12
            MetricCard { label: qsTr("粉丝"); value: tile.followers; caption: qsTr("账号影响力快照") }
            MetricCard { label: qsTr("发送"); value: tile.sent; caption: qsTr("当前发送量") }
            MetricCard { label: qsTr("作品"); value: tile.videos; caption: qsTr("内容资产规模") }
            MetricCard {
                objectName: "metricRegion"
                label: qsTr("地区")
                value: tile.areaName !== "" ? AccountViewHelpers.areaLabel(tile.areaName, Qt.uiLanguage) : qsTr("未分配")
                caption: qsTr("当前归属地区")
            }
        }
    }
}
