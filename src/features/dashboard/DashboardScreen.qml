import QtQuick
import QtQuick.Controls
import Ravovod

// The workspace overview, the home screen's default view: header, account focus, live
// service strip, metric grid and the operations area, in one scrolling column (at most
// 1480 px wide, centred) that can always be pulled down to refresh. While the account store
// loads its first list, the loading placeholder instead. The session list opens from the
// header, the queue and the quick actions (`openSessionManager`).
Item {
    id: screen
    objectName: "dashboardScreen"

    signal openSessionManager()
    readonly property DashboardScreenState screenState: dashboardState

    DashboardScreenState { id: dashboardState }
    DashboardTexts { id: dashboardTexts }

    Loader {
        anchors.fill: parent
        active: dashboardState.showPlaceholder
        sourceComponent: Component { WorkstationDashboardScreenSkeleton {} }
    }

    Rectangle {
        anchors.fill: parent
        visible: !dashboardState.showPlaceholder
        color: AppTheme.colors.surfaceContainerLowest
    }

    Flickable {
        id: page
        objectName: "dashboardPage"
        visible: !dashboardState.showPlaceholder
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height + 1, column.height + 2 * column.y)
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (contentY < -72) dashboardState.refresh()
        ScrollBar.vertical: ThemedScrollBar {}

        readonly property bool compact: width < 620
        readonly property real margin: compact ? 12 : 24

        Column {
            id: column
            objectName: "dashboardColumn"
            width: Math.min(1480, page.width - 2 * page.margin)
            x: (page.width - width) / 2
            y: page.margin
            spacing: 16

            DashboardHeader {
                width: column.width
                height: implicitHeight
                compact: page.compact
                screenState: dashboardState
                texts: dashboardTexts
                onOpenSessions: screen.openSessionManager()
            }
            DashboardFocusToolbar {
                width: column.width
                height: implicitHeight
                screenState: dashboardState
                texts: dashboardTexts
            }
            DashboardConnectionStrip {
                objectName: "connectionStrip"
                width: column.width
                height: implicitHeight
                screenState: dashboardState
                texts: dashboardTexts
            }
            Grid {
                id: metrics
                objectName: "metricGrid"
                width: column.width
                columns: dashboardState.metricColumns(width)
                spacing: 12
                readonly property real tileWidth: (width - (columns - 1) * spacing) / columns
                DashboardMetricTile {
                    objectName: "metric_accounts"
                    width: metrics.tileWidth
                    label: dashboardState.focusFilter === 0 ? qsTr("管理账号") : qsTr("聚焦账号")
                    value: String(dashboardState.totalAccounts)
                    caption: dashboardState.focusFilter === 0 ? qsTr("当前已接入工作台") : qsTr("当前聚焦范围")
                    icon: "account_circle"
                    tint: AppTheme.colors.primary
                }
                DashboardMetricTile {
                    objectName: "metric_online"
                    width: metrics.tileWidth
                    label: qsTr("在线账号")
                    value: String(dashboardState.onlineAccounts)
                    caption: qsTr("可用登录上下文")
                    icon: "signal"
                    tint: AppTheme.colors.secondary
                }
                DashboardMetricTile {
                    objectName: "metric_pending"
                    width: metrics.tileWidth
                    label: qsTr("待处理未读")
                    value: String(dashboardState.pendingWorkload)
                    caption: qsTr("消息与通知合计")
                    icon: "mail_unread"
                    tint: dashboardState.pendingWorkload >= 1 ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
                }
                DashboardMetricTile {
                    objectName: "metric_attention"
                    width: metrics.tileWidth
                    label: qsTr("重点关注")
                    value: String(dashboardState.attentionCount)
                    caption: qsTr("风险、到期或未读积压")
                    icon: "priority"
                    tint: dashboardState.attentionCount > 0 ? AppTheme.colors.tertiary : AppTheme.colors.onSurfaceVariant
                }
            }
            DashboardOperations {
                width: column.width
                height: implicitHeight
                screenState: dashboardState
                texts: dashboardTexts
                onOpenSessions: screen.openSessionManager()
            }
        }
    }
}
