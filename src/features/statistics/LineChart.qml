pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Ravovod

// Two curved lines with filled areas over horizontal grid lines and left-axis labels; the
// geometry comes from the chart object, which this item tells its plot size.
Item {
    id: chart
    required property StatisticsLineChart source
    property color firstColor: AppTheme.colors.primary
    property color secondColor: AppTheme.colors.tertiary
    property real firstFill: 0.12
    property real secondFill: 0.12
    property real lineWidth: 3
    property real gridAlpha: 0.18
    property real axisBand: 42
    property real bottomBand: 0
    readonly property real plotX: axisBand
    readonly property real plotWidth: Math.max(0, width - axisBand - 8)
    readonly property real plotHeight: Math.max(0, height - bottomBand - 8)
    default property alias overlay: plot.data

    // Changes of the values move the lines over 150 ms (computed by the chart object).
    property bool animated: true
    Binding { target: chart.source; property: "animates"; value: chart.animated }
    NumberAnimation {
        id: move
        target: chart.source
        property: "progress"
        from: 0
        to: 1
        duration: 150
        easing.type: Easing.Linear
    }
    Connections {
        target: chart.source
        function onTransitionStarted() { move.restart(); }
    }
    Binding { target: chart.source; property: "plotWidth"; value: chart.plotWidth }
    Binding { target: chart.source; property: "plotHeight"; value: chart.plotHeight }

    Repeater {
        model: chart.source.gridLabels.length
        delegate: Item {
            id: gridLine
            required property int index
            Rectangle {
                x: chart.plotX
                y: 4 + chart.source.gridY[gridLine.index]
                width: chart.plotWidth
                height: 1
                color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, chart.gridAlpha)
            }
            Text {
                objectName: "axisLabel"
                x: 0
                width: chart.axisBand - 6
                y: 4 + chart.source.gridY[gridLine.index] - height / 2
                horizontalAlignment: Text.AlignRight
                text: chart.source.gridLabels[gridLine.index]
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }
    Repeater {
        model: chart.source.bottomLabels.length
        delegate: Text {
            required property int index
            objectName: "bottomLabel"
            x: chart.plotX + chart.source.bottomX[index] - width / 2
            y: 4 + chart.plotHeight + 6
            text: chart.source.bottomLabels[index]
            textFormat: Text.PlainText
            font.pixelSize: 10
            color: AppTheme.colors.onSurfaceVariant
        }
    }
    Item {
        id: plot
        x: chart.plotX
        y: 4
        width: chart.plotWidth
        height: chart.plotHeight
        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeWidth: -1
                fillColor: AppTheme.withAlpha(chart.firstColor, chart.firstFill)
                PathSvg { path: chart.source.firstArea }
            }
            ShapePath {
                strokeWidth: -1
                fillColor: AppTheme.withAlpha(chart.secondColor, chart.secondFill)
                PathSvg { path: chart.source.secondArea }
            }
            ShapePath {
                strokeColor: chart.firstColor
                strokeWidth: chart.lineWidth
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                PathSvg { path: chart.source.firstLine }
            }
            ShapePath {
                strokeColor: chart.secondColor
                strokeWidth: chart.lineWidth
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                PathSvg { path: chart.source.secondLine }
            }
        }
    }
}
