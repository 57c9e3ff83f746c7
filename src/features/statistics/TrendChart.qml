import QtQuick
import Ravovod

// The message trend: inbound and outbound per day over the overview's range, with a
// tooltip for the point under the pointer (within 10 px).
LineChart {
    id: trend
    objectName: "trendChart"
    lineWidth: 3
    firstFill: 0.12
    secondFill: 0.10
    gridAlpha: 0.18
    axisBand: 42
    bottomBand: 26
    property int hovered: -1

    function showAt(px) {
        hovered = source.hitIndex(px)
    }

    HoverHandler {
        onPointChanged: trend.showAt(point.position.x)
        onHoveredChanged: if (!hovered) trend.hovered = -1
    }
    TapHandler {
        onTapped: (eventPoint) => trend.showAt(eventPoint.position.x)
    }

    Rectangle {
        id: tip
        objectName: "trendTooltip"
        visible: trend.hovered >= 0
        readonly property real spotY: trend.hovered >= 0 ? Math.min(trend.source.firstY(trend.hovered), trend.source.secondY(trend.hovered)) : 0
        width: Math.min(120, tipText.implicitWidth + 32)
        height: tipText.implicitHeight + 16
        x: Math.max(-trend.plotX, Math.min(trend.plotWidth - width, (trend.hovered >= 0 ? trend.source.pointX(trend.hovered) : 0) - width / 2))
        y: Math.max(-4, spotY - 16 - height)
        radius: 4
        color: AppTheme.colors.inverseSurface
        Text {
            id: tipText
            objectName: "trendTooltipText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 88)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: trend.hovered < 0 ? ""
                  : trend.source.pointLabel(trend.hovered) + "\n" + qsTr("入站") + " " + trend.source.firstValue(trend.hovered)
                    + "\n" + trend.source.pointLabel(trend.hovered) + "\n" + qsTr("出站") + " " + trend.source.secondValue(trend.hovered)
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: AppTheme.colors.onInverseSurface
        }
    }
}
