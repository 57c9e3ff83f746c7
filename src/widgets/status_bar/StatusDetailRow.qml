import QtQuick
import Ravovod

// One row of the status details: the label in its column (88 px, or as wide as the longest
// label of the dialog needs), the value in bold in the row's tone on one line.
Row {
    id: row
    property string label: ""
    property string value: ""
    property string tone: "grey"
    property real labelWidth: 88
    spacing: 8

    StatusTone { id: tones }
    Text {
        objectName: "statusDetailLabel"
        width: row.labelWidth
        text: row.label
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 13
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    Text {
        objectName: "statusDetailValue"
        width: row.width - row.labelWidth - row.spacing
        text: row.value
        color: tones.color(row.tone)
        font.family: AppTheme.fontFamily
        font.pixelSize: 13
        font.weight: Font.Bold
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
}
