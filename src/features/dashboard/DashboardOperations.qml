import QtQuick
import Ravovod

// The operations area: from 920 px two columns (7 : 5 shares), else stacked. Left: the
// priority queue and the account availability; right: runtime readiness, regional coverage
// and quick actions.
Item {
    id: area
    property DashboardScreenState screenState
    property DashboardTexts texts
    signal openSessions()

    readonly property bool sideBySide: width >= 920
    readonly property real leftWidth: sideBySide ? (width - 16) * 7 / 12 : width
    readonly property real rightWidth: sideBySide ? (width - 16) * 5 / 12 : width
    implicitHeight: sideBySide ? Math.max(left.height, right.height) : left.height + 16 + right.height

    Column {
        id: left
        objectName: "operationsLeft"
        width: area.leftWidth
        spacing: 16
        DashboardAttentionSection {
            width: parent.width
            height: implicitHeight
            screenState: area.screenState
            texts: area.texts
            onOpenSessions: area.openSessions()
        }
        DashboardSectionCard {
            objectName: "availabilitySection"
            width: parent.width
            height: implicitHeight
            title: qsTr("账号可用性")
            subtitle: qsTr("聚合账号在线、离线、到期与风险标记，快速判断工作面是否健康")
            Column {
                width: parent.width
                spacing: 12
                DashboardEmptyState {
                    objectName: "availabilityEmpty"
                    visible: area.screenState.totalAccounts === 0
                    width: parent.width
                    icon: "tree"
                    title: qsTr("暂未接入账号")
                    message: qsTr("绑定账号后即可在此查看工作台可用性。")
                }
                Column {
                    id: distribution
                    visible: area.screenState.totalAccounts > 0
                    width: parent.width
                    spacing: 12
                    // One label column for the four rows, as wide as the longest label needs.
                    readonly property real labelWidth: Math.ceil(Math.min(parent.width / 3, Math.max(84, distOnline.labelImplicitWidth,
                                                                                               distOffline.labelImplicitWidth,
                                                                                               distExpired.labelImplicitWidth,
                                                                                               distRisk.labelImplicitWidth)))
                    DashboardDistributionRow { id: distOnline; objectName: "distOnline"; width: parent.width; labelWidth: distribution.labelWidth; label: qsTr("在线"); value: area.screenState.onlineAccounts; total: area.screenState.totalAccounts; tint: AppTheme.colors.secondary }
                    DashboardDistributionRow { id: distOffline; objectName: "distOffline"; width: parent.width; labelWidth: distribution.labelWidth; label: qsTr("离线"); value: area.screenState.offlineAccounts; total: area.screenState.totalAccounts; tint: AppTheme.colors.onSurfaceVariant }
                    DashboardDistributionRow { id: distExpired; objectName: "distExpired"; width: parent.width; labelWidth: distribution.labelWidth; label: qsTr("到期/欠费"); value: area.screenState.expiredAccounts; total: area.screenState.totalAccounts; tint: AppTheme.colors.tertiary }
                    DashboardDistributionRow { id: distRisk; objectName: "distRisk"; width: parent.width; labelWidth: distribution.labelWidth; label: qsTr("风险标记/封禁"); value: area.screenState.riskAccounts; total: area.screenState.totalAccounts; tint: AppTheme.colors.error }
                }
            }
        }
    }
    Column {
        id: right
        objectName: "operationsRight"
        x: area.sideBySide ? area.leftWidth + 16 : 0
        y: area.sideBySide ? 0 : left.height + 16
        width: area.rightWidth
        spacing: 16
        DashboardSectionCard {
            objectName: "readinessSection"
            width: parent.width
            height: implicitHeight
            title: qsTr("运行准备度")
            subtitle: qsTr("从当前账号配置快照汇总环境、代理与自动化覆盖情况")
            Column {
                width: parent.width
                spacing: 14
                DashboardEmptyState {
                    objectName: "readinessEmpty"
                    visible: area.screenState.totalAccounts === 0
                    width: parent.width
                    icon: "tune"
                    title: qsTr("暂无配置数据")
                    message: qsTr("账号接入后，将在此展示运行配置覆盖情况。")
                }
                Column {
                    visible: area.screenState.totalAccounts > 0
                    width: parent.width
                    spacing: 14
                    DashboardReadinessRow { objectName: "readyFingerprint"; width: parent.width; icon: "fingerprint"; label: qsTr("指纹环境"); value: area.screenState.fingerprintReady; total: area.screenState.totalAccounts; tint: AppTheme.colors.primary }
                    DashboardReadinessRow { objectName: "readyProxy"; width: parent.width; icon: "shield"; label: qsTr("会话代理"); value: area.screenState.proxyConfigured; total: area.screenState.totalAccounts; tint: AppTheme.colors.secondary }
                    DashboardReadinessRow { objectName: "readyAi"; width: parent.width; icon: "sparkles"; label: qsTr("AI 自动回复"); value: area.screenState.aiAutoReplyEnabled; total: area.screenState.totalAccounts; tint: AppTheme.colors.tertiary }
                }
            }
        }
        DashboardSectionCard {
            objectName: "regionSection"
            width: parent.width
            height: implicitHeight
            title: qsTr("地区覆盖")
            subtitle: qsTr("按当前账号资料统计，展示覆盖量最高的地区")
            Column {
                width: parent.width
                spacing: 12
                DashboardEmptyState {
                    objectName: "regionEmpty"
                    visible: area.screenState.regionRows.count === 0
                    width: parent.width
                    icon: "globe"
                    title: qsTr("暂无地区数据")
                    message: qsTr("账号资料包含地区信息后，将在此展示覆盖情况。")
                }
                Repeater {
                    model: area.screenState.regionRows
                    delegate: Item {
                        id: region
                        required property string name
                        required property int count
                        required property real fraction
                        objectName: "regionRow"
                        width: parent.width
                        height: 24
                        readonly property real share: (width - 56) / 9
                        Text {
                            objectName: "regionName"
                            width: region.share * 4 - 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: AccountViewHelpers.areaLabel(region.name, Qt.uiLanguage)
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            color: AppTheme.colors.onSurface
                        }
                        DashboardBar {
                            x: region.share * 4
                            width: region.share * 5
                            height: 8
                            anchors.verticalCenter: parent.verticalCenter
                            tint: AppTheme.colors.primary
                            fraction: region.fraction
                        }
                        Text {
                            objectName: "regionCount"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: String(region.count)
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.Bold
                            color: AppTheme.colors.onSurface
                        }
                    }
                }
            }
        }
        DashboardSectionCard {
            objectName: "quickActionsSection"
            width: parent.width
            height: implicitHeight
            title: qsTr("快捷操作")
            subtitle: qsTr("将概览判断直接转化为下一步操作，减少层级跳转")
            Flow {
                id: quick
                readonly property bool wide: width >= 360
                width: parent.width
                spacing: 12
                DashboardButton {
                    objectName: "quickSessionsButton"
                    width: quick.wide ? implicitWidth : quick.width
                    icon: "chat"
                    text: qsTr("会话管理", "quick action")
                    onClicked: area.openSessions()
                }
                DashboardButton {
                    objectName: "quickRefreshButton"
                    width: quick.wide ? implicitWidth : quick.width
                    outlined: true
                    icon: "refresh"
                    text: qsTr("刷新数据")
                    busy: area.screenState.refreshing
                    onClicked: area.screenState.refresh()
                }
            }
        }
    }
}
