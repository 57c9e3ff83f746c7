import QtQuick
import Ravovod

// A labelled bar: the label and its value text on one line from 280 px (else the value
// under the label), then an 8 px bar filled to the fraction (clamped to 0…1) over a
// muted track, and an optional footer.
Column {
    id: row
    property string label: ""
    property string valueText: ""
    property real fraction: 0
    property color tone: AppTheme.colors.primary
    property string footerText: ""
    readonly property bool oneLine: width >= 280
    readonly property real clamped: Math.max(0, Math.min(1, isNaN(fraction) ? 0 : fraction))
    spacing: 6

    // The two texts' natural widths, read apart from the texts themselves (a text whose
    // width follows its own implicit width re-lays itself out in a loop).
    TextMetrics { id: labelMetrics; font: labelText.font; text: row.label }
    TextMetrics { id: valueMetrics; font: valueLabel.font; text: row.valueText }

    Item {
        width: row.width
        height: row.oneLine ? Math.max(labelText.height, valueLabel.height) : labelText.height + 2 + valueLabel.height
        Text {
            id: labelText
            objectName: "progressLabel"
            width: row.oneLine ? Math.max(0, Math.min(Math.ceil(labelMetrics.advanceWidth) + 1,
                                                      row.width - Math.min(Math.ceil(valueMetrics.advanceWidth) + 1, row.width / 2) - 8))
                               : row.width
            text: row.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
        Text {
            id: valueLabel
            objectName: "progressValue"
            x: row.oneLine ? labelText.width + 8 : 0
            y: row.oneLine ? (labelText.height - height) / 2 : labelText.height + 2
            width: row.oneLine ? Math.max(0, row.width - x) : row.width
            text: row.valueText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }
    Rectangle {
        width: row.width
        height: 8
        radius: 4
        color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerHighest, 0.65)
        Rectangle {
            objectName: "progressFill"
            width: parent.width * row.clamped
            height: parent.height
            radius: 4
            color: row.tone
        }
    }
    Text {
        visible: row.footerText !== ""
        objectName: "progressFooter"
        width: row.width
        text: row.footerText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: AppTheme.colors.onSurfaceVariant
    }
}
