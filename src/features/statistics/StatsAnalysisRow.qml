pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The account profile card beside (from 1100 px, equal halves) or above the resource monitor card.
Item {
    id: row
    required property StatisticsScreenState screenState
    required property StatsTexts texts
    readonly property bool sideBySide: width >= 1100
    readonly property real cardWidth: sideBySide ? (width - 16) / 2 : width
    implicitHeight: sideBySide ? Math.max(profileCard.height, monitorCard.height)
                               : profileCard.height + 16 + monitorCard.height

    ChartCard {
        id: profileCard
        objectName: "profileCard"
        width: row.cardWidth
        height: implicitHeight
        title: qsTr("账号画像与分层")
        trailing: Component { PanelBadge { icon: "insights"; label: qsTr("经营画像"); tone: AppTheme.colors.tertiary } }
        ProfilePanel {
            width: profileCard.bodyWidth
            screenState: row.screenState
        }
    }
    ChartCard {
        id: monitorCard
        objectName: "monitorCard"
        x: row.sideBySide ? row.cardWidth + 16 : 0
        y: row.sideBySide ? 0 : profileCard.height + 16
        width: row.cardWidth
        height: implicitHeight
        title: qsTr("实时资源监控")
        trailing: Component {
            PanelBadge { icon: "timeline"; label: row.texts.windowLabel(row.screenState.observationWindow) }
        }
        MonitorPanel {
            width: monitorCard.bodyWidth
            screenState: row.screenState
            texts: row.texts
        }
    }
}
