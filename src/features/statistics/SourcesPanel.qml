pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// Where the pending work comes from: the server's message summary (under `All` with an
// overview), the backlog of the current focus, the message trend, one bar per source of
// pending items (largest first) and a note on what is counted.
Column {
    id: panel
    required property StatisticsScreenState screenState
    required property StatsTexts texts
    readonly property StatisticsFigures f: screenState.figures
    spacing: 16

    Flow {
        objectName: "summaryMetrics"
        visible: panel.f.hasSummary
        width: panel.width
        spacing: 12
        MetricCard {
            objectName: "metricTotalConversations"
            label: qsTr("总会话")
            value: String(panel.f.totalConversations)
            caption: qsTr("当前客服可见会话池")
        }
        MetricCard {
            objectName: "metricUnreadConversations"
            label: qsTr("未读会话")
            value: String(panel.f.unreadConversations)
            caption: qsTr("仍有积压待处理")
        }
        MetricCard {
            objectName: "metricInbound"
            label: qsTr("入站消息")
            value: panel.f.inboundText
            caption: qsTr("服务端趋势统计口径")
        }
        MetricCard {
            objectName: "metricOutbound"
            label: qsTr("出站消息")
            value: panel.f.outboundText
            caption: qsTr("服务端趋势统计口径")
        }
    }

    Rectangle {
        width: panel.width
        height: backlogFlow.height + 24
        radius: 16
        color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerHighest, 0.45)
        Flow {
            id: backlogFlow
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 12
            MetricCard {
                objectName: "metricBacklog"
                label: qsTr("当前待处理")
                value: String(panel.f.sourcesBacklog)
                caption: panel.f.isGlobal ? qsTr("所有来源合并口径") : qsTr("当前筛选账号口径")
            }
            MetricCard {
                objectName: "metricCentre"
                label: qsTr("通知中心未读")
                value: String(panel.f.snapshotTotal)
                caption: panel.f.isGlobal ? qsTr("标题栏通知面板") : qsTr("当前筛选账号 TikTok 通知")
            }
            MetricCard {
                objectName: "metricBadges"
                label: qsTr("账号通知角标")
                value: String(panel.f.focusedNotifications)
                caption: qsTr("账号列表角标")
            }
            MetricCard {
                objectName: "metricFocus"
                label: qsTr("当前聚焦")
                value: panel.texts.focusLabel(panel.screenState.focusFilter)
                caption: qsTr("影响下方排序与重点名单")
            }
        }
    }

    // The trend: a chart when a day has messages, else a hint naming the range.
    InlineHint {
        objectName: "trendEmpty"
        visible: panel.f.hasSummary && !panel.f.trendUsable
        width: panel.width
        text: qsTr("最近 %1 天暂无可用的消息趋势样本，通常意味着当前绑定账号还没有形成稳定会话流量。").arg(panel.f.rangeDays)
    }
    Rectangle {
        objectName: "trendBlock"
        visible: panel.f.hasSummary && panel.f.trendUsable
        width: panel.width
        height: visible ? trendColumn.height + 24 : 0
        radius: 16
        color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerHighest, 0.45)
        Column {
            id: trendColumn
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10
            Flow {
                width: parent.width
                spacing: 8
                LegendChip { label: qsTr("入站消息"); tone: AppTheme.colors.primary }
                LegendChip { label: qsTr("出站消息"); tone: AppTheme.colors.tertiary }
                LegendChip { objectName: "trendWindowChip"; label: qsTr("趋势窗口 %1 天").arg(panel.f.rangeDays); tone: "#4CAF50" }
            }
            TrendChart {
                width: parent.width
                height: 190
                source: panel.screenState.trendChart
            }
        }
    }

    Column {
        objectName: "sourceRows"
        width: panel.width
        spacing: 14
        Repeater {
            model: panel.screenState.sourceRows
            delegate: ProgressRow {
                required property var model
                objectName: "source_" + model.rowKey
                width: panel.width
                label: panel.texts.sourceLabel(model.rowKey)
                valueText: String(model.value)
                fraction: model.fraction
                tone: panel.texts.sourceColor(model.rowKey)
                footerText: panel.f.sourcesBacklog > 0 ? qsTr("占比 %1").arg(model.percentText) : qsTr("暂无待处理项")
            }
        }
    }

    InlineHint {
        objectName: "sourcesHint"
        width: panel.width
        text: panel.f.hasSummary
              ? qsTr("入站/出站趋势由服务端聚合，会话与通知来源仍保持当前桌面端实时上下文。")
              : panel.f.isGlobal
                ? qsTr("来源构成只统计当前工作台已落到本地状态树的数据，避免把未同步的远端数据混入口径。")
                : qsTr("当前已切换到账号筛选视角，主管/系统通知仍属全局消息，因此未计入当前待处理口径。")
    }
}
