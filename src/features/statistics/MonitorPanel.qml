import QtQuick
import Ravovod

// The monitor card's body: CPU, memory and system badges for the latest sample, the legend
// with the last sample's time, the CPU and memory trend of the chosen window (or an empty
// state), and the window's averages and sample count.
Column {
    id: panel
    required property StatisticsScreenState screenState
    required property StatsTexts texts
    readonly property StatisticsMonitorView m: screenState.monitor
    spacing: 16

    Rectangle {
        width: panel.width
        height: badges.height + 24
        radius: 16
        color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerHighest, 0.45)
        Flow {
            id: badges
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 12
            MonitorBadge {
                objectName: "cpuBadge"
                icon: "cpu"
                label: "CPU"
                text: panel.m.available ? panel.m.cpuText + "% · " + panel.texts.levelLabel(panel.m.cpuLevel) : qsTr("监控不可用")
                tone: panel.texts.loadColor(panel.m.cpuLevel, panel.m.available)
            }
            MonitorBadge {
                objectName: "memoryBadge"
                icon: "storage"
                label: qsTr("内存")
                text: panel.m.available ? panel.m.memoryText + "% · " + panel.texts.levelLabel(panel.m.memoryLevel) : qsTr("监控不可用")
                tone: panel.texts.loadColor(panel.m.memoryLevel, panel.m.available)
            }
            MonitorBadge {
                objectName: "systemBadge"
                icon: "shield"
                label: qsTr("系统状态")
                text: panel.texts.systemStatusLabel(panel.m.systemStatus)
                tone: panel.texts.systemColor(panel.m.systemStatus)
            }
        }
    }

    Item {
        width: panel.width
        height: Math.max(legend.height, statusText.height)
        Row {
            id: legend
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter
            LegendChip { label: qsTr("CPU 趋势"); tone: AppTheme.colors.primary }
            LegendChip { label: qsTr("内存趋势"); tone: AppTheme.colors.tertiary }
        }
        Text {
            id: statusText
            objectName: "monitorStatusText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(260, implicitWidth, Math.max(80, parent.width - legend.width - 12))
            horizontalAlignment: Text.AlignRight
            text: panel.m.hasSamples ? qsTr("最新采样 %1").arg(panel.m.latestSampleTime)
                                     : panel.m.available ? qsTr("等待采样") : panel.texts.monitorText(panel.m.message)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }

    Item {
        width: panel.width
        height: 200
        LineChart {
            objectName: "monitorChart"
            visible: panel.m.hasSamples
            anchors.fill: parent
            source: panel.screenState.monitorChart
            lineWidth: 2.6
            firstFill: 0.12
            secondFill: 0.12
            gridAlpha: 0.24
            axisBand: 34
            bottomBand: 0
        }
        StatsEmptyState {
            objectName: "monitorEmpty"
            visible: !panel.m.hasSamples
            anchors.fill: parent
            icon: panel.m.available ? "heart_monitor" : "monitor"
            title: panel.m.available ? qsTr("监控数据采集中") : qsTr("系统监控暂不可用")
            body: panel.m.available ? qsTr("系统监控会每 5 秒补充一次采样点，稍后这里会显示趋势。")
                                    : panel.texts.monitorText(panel.m.message)
        }
    }

    Flow {
        width: panel.width
        spacing: 12
        MetricCard {
            objectName: "cpuAverage"
            label: qsTr("CPU 均值")
            value: panel.m.cpuAverage
            caption: panel.m.hasSamples ? qsTr("当前窗口内采样均值") : qsTr("暂无有效采样")
        }
        MetricCard {
            objectName: "memoryAverage"
            label: qsTr("内存均值")
            value: panel.m.memoryAverage
            caption: panel.m.hasSamples ? qsTr("当前窗口内采样均值") : qsTr("暂无有效采样")
        }
        MetricCard {
            objectName: "sampleCount"
            label: qsTr("采样点数")
            value: String(panel.m.sampleCount)
            caption: qsTr("默认每 5 秒写入一次")
        }
    }

    component MonitorBadge: Rectangle {
        id: badge
        property string icon: ""
        property string label: ""
        property string text: ""
        property color tone: AppTheme.colors.primary
        width: Math.min(240, Math.max(badgeLabel.implicitWidth, badgeText.implicitWidth) + 52)
        height: 52
        radius: 14
        color: AppTheme.withAlpha(tone, 0.12)
        StatsGlyph { x: 12; anchors.verticalCenter: parent.verticalCenter; name: badge.icon; size: 16; color: badge.tone }
        Column {
            x: 36
            width: badge.width - 46
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                id: badgeLabel
                width: parent.width
                text: badge.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 11
                font.weight: Font.Bold
                color: badge.tone
            }
            Text {
                id: badgeText
                objectName: "badgeText"
                width: parent.width
                text: badge.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                color: AppTheme.colors.onSurface
            }
        }
    }
}
