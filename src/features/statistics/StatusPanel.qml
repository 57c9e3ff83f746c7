pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The status card's body: the ring (or its empty state) beside (from 700 px, 9 : 11) or
// above the details: a summary hint, a legend chip per state, the region ranking and a note.
Item {
    id: panel
    required property StatisticsScreenState screenState
    required property StatsTexts texts
    readonly property StatisticsFigures f: screenState.figures
    readonly property bool sideBySide: width >= 700
    readonly property real chartWidth: sideBySide ? (width - 18) * 9 / 20 : width
    implicitHeight: sideBySide ? Math.max(240, details.height) : 240 + 20 + details.height
    height: implicitHeight

    Item {
        id: chartArea
        width: panel.chartWidth
        height: 240
        StatusRing {
            visible: panel.screenState.statusSections.count > 0
            anchors.centerIn: parent
            sections: panel.screenState.statusSections
            move: panel.screenState.ringMove
            texts: panel.texts
            total: panel.f.focusedTotal
        }
        StatsEmptyState {
            objectName: "statusEmpty"
            visible: panel.screenState.statusSections.count === 0
            anchors.fill: parent
            icon: "pie"
            title: qsTr("暂无状态数据")
            body: qsTr("当账号列表加载完成后，这里会自动显示状态分布。")
        }
    }

    Column {
        id: details
        x: panel.sideBySide ? panel.chartWidth + 18 : 0
        y: panel.sideBySide ? 0 : 260
        width: panel.sideBySide ? panel.width - panel.chartWidth - 18 : panel.width
        spacing: 12
        InlineHint {
            objectName: "statusHint"
            width: parent.width
            text: panel.f.focusedTotal > 0
                  ? qsTr("共 %1 个账号，在线 %2 个，高风险 %3 个").arg(panel.f.focusedTotal).arg(panel.f.focusedOnline).arg(panel.f.focusedDangerous)
                  : qsTr("当前筛选下暂无账号")
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: panel.screenState.statusSections
                delegate: LegendChip {
                    required property string rowKey
                    required property real value
                    required property string percentText
                    objectName: "legend_" + rowKey
                    tone: panel.texts.statusSliceColor(rowKey)
                    label: panel.texts.statusLabel(rowKey) + " " + value + " · " + percentText
                }
            }
        }
        Text {
            text: qsTr("地区分布 Top 6")
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
        Column {
            objectName: "regionRows"
            width: parent.width
            spacing: 10
            Repeater {
                model: panel.screenState.areaRows
                delegate: ProgressRow {
                    required property var model
                    width: details.width
                    label: AccountViewHelpers.areaLabel(model.label, Qt.uiLanguage)
                    fraction: model.fraction
                    valueText: model.value + " · " + model.percentText
                    tone: AppTheme.colors.primary
                }
            }
        }
        InlineHint {
            objectName: "regionEmpty"
            visible: panel.screenState.areaRows.count === 0
            width: parent.width
            text: qsTr("当前筛选下暂无地区信息")
        }
        Text {
            objectName: "statusNote"
            visible: panel.f.focusedCount >= 2
            width: parent.width
            text: qsTr("图表和地区榜单会随着“账号聚焦”条件同步变化，方便快速切换关注视角。")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
