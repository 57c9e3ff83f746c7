pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The account status card beside (from 1100 px, widths 11 : 9) or above the sources card.
Item {
    id: row
    required property StatisticsScreenState screenState
    required property StatsTexts texts
    readonly property StatisticsFigures f: screenState.figures
    readonly property bool sideBySide: width >= 1100
    readonly property real statusWidth: sideBySide ? (width - 16) * 11 / 20 : width
    implicitHeight: sideBySide ? Math.max(statusCard.height, sourcesCard.height)
                               : statusCard.height + 16 + sourcesCard.height

    ChartCard {
        id: statusCard
        objectName: "statusCard"
        width: row.statusWidth
        height: implicitHeight
        title: qsTr("账号状态分布")
        trailing: Component {
            PanelBadge {
                icon: "filter"
                label: row.texts.focusLabel(row.screenState.focusFilter)
                tone: row.texts.tone(row.texts.focusKey(row.screenState.focusFilter))
            }
        }
        StatusPanel {
            width: statusCard.bodyWidth
            screenState: row.screenState
            texts: row.texts
        }
    }
    ChartCard {
        id: sourcesCard
        objectName: "sourcesCard"
        x: row.sideBySide ? statusCard.width + 16 : 0
        y: row.sideBySide ? 0 : statusCard.height + 16
        width: row.sideBySide ? row.width - statusCard.width - 16 : row.width
        height: implicitHeight
        title: qsTr("消息与通知来源")
        trailing: Component { PanelBadge { icon: "sync"; label: qsTr("实时快照") } }
        SourcesPanel {
            width: sourcesCard.bodyWidth
            screenState: row.screenState
            texts: row.texts
        }
    }
}
