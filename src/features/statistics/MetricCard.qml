import QtQuick
import Ravovod

// A bordered figure between 132 and 180 px wide: label, value and a caption of up to two lines.
Rectangle {
    id: card
    property string label: ""
    property string value: ""
    property string caption: ""
    width: 156
    implicitHeight: column.height + 24
    height: implicitHeight
    radius: 14
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
    Column {
        id: column
        x: 12
        y: 12
        width: card.width - 24
        spacing: 4
        Text {
            width: parent.width
            text: card.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurfaceVariant
        }
        Text {
            objectName: "metricValue"
            width: parent.width
            text: card.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 20
            font.weight: Font.ExtraBold
            color: AppTheme.colors.onSurface
        }
        Text {
            width: parent.width
            text: card.caption
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 11
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
