import QtQuick
import QtQuick.Controls
import Ravovod

// The statistics view of the home screen: header, toolbar, warning banner, summary cards,
// the overview and analysis rows and the priority list, in one scrolling column that can
// be pulled down to refresh. While the figures load, the loading placeholder instead.
Item {
    id: screen
    objectName: "statisticsScreen"

    // "Open chat" of the priority list: the home screen selects the account.
    signal openAccountChat(string accountId)
    readonly property StatisticsScreenState screenState: statisticsState

    StatisticsScreenState {
        id: statisticsState
        onOpenAccountChat: (accountId) => screen.openAccountChat(accountId)
    }
    StatsTexts { id: statsTexts }

    Loader {
        anchors.fill: parent
        active: statisticsState.loading
        sourceComponent: Component { WorkstationStatsScreenSkeleton {} }
    }

    Flickable {
        id: page
        objectName: "statsPage"
        visible: !statisticsState.loading
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 48
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        onDragEnded: if (contentY < -72) statisticsState.refresh()
        ScrollBar.vertical: ThemedScrollBar {}

        Column {
            id: column
            x: 24
            y: 24
            width: page.width - 48
            spacing: 16
            StatsHeader { width: column.width; screenState: statisticsState; texts: statsTexts }
            StatsToolbar { width: column.width; screenState: statisticsState; texts: statsTexts }
            StatsWarningBanner {
                visible: statisticsState.errorText !== ""
                width: column.width
                height: visible ? implicitHeight : 0
                errorText: statisticsState.errorText
                hasOverview: statisticsState.figures.hasOverview
            }
            StatsSummarySection { width: column.width; screenState: statisticsState; texts: statsTexts }
            StatsOverviewRow { width: column.width; height: implicitHeight; screenState: statisticsState; texts: statsTexts }
            StatsAnalysisRow { width: column.width; height: implicitHeight; screenState: statisticsState; texts: statsTexts }
            PriorityCard { width: column.width; screenState: statisticsState; texts: statsTexts }
        }
    }

    // The refresh's failure: a floating bar 420 px wide for a few seconds.
    Rectangle {
        id: snack
        objectName: "statsSnack"
        visible: false
        width: Math.min(420, screen.width - 32)
        height: snackText.height + 24
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        radius: 12
        color: AppTheme.colors.inverseSurface
        Text {
            id: snackText
            objectName: "statsSnackText"
            x: 16
            y: 12
            width: snack.width - 32
            text: statisticsState.snackText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: AppTheme.colors.onInverseSurface
        }
        Timer { id: snackTimer; interval: 4000; onTriggered: snack.visible = false }
        Connections {
            target: statisticsState
            function onSnackChanged() {
                snack.visible = true
                snackTimer.restart()
            }
        }
    }
}
