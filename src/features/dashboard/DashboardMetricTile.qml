import QtQuick
import Ravovod

// One figure of the metric grid (120 px tall): a symbol in the metric's colour beside the
// label, then at the bottom the value (large, bold) over the caption.
Rectangle {
    id: tile
    property string label: ""
    property string value: ""
    property string caption: ""
    property string icon: ""
    property color tint: AppTheme.colors.primary

    height: 120
    radius: 18
    color: AppTheme.colors.surfaceContainerLow

    Row {
        x: 16
        y: 16
        width: tile.width - 32
        spacing: 8
        OverviewGlyph { objectName: "metricIcon"; size: 20; name: tile.icon; color: tile.tint }
        Text {
            objectName: "metricLabel"
            width: parent.width - 28
            anchors.verticalCenter: parent.verticalCenter
            text: tile.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.Medium
            color: AppTheme.colors.onSurface
        }
    }
    Column {
        x: 16
        width: tile.width - 32
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        spacing: 2
        Text {
            objectName: "metricValue"
            width: parent.width
            text: tile.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 28
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
        Text {
            objectName: "metricCaption"
            width: parent.width
            text: tile.caption
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
