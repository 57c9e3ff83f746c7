import QtQuick
import Ravovod

// One row of the status details: the label in an 88 px column, the value in bold in the
// row's tone on one line.
Row {
    id: row
    property string label: ""
    property string value: ""
    property string tone: "grey"
    spacing: 8

    StatusTone { id: tones }
    Text {
        width: 88
        text: row.label
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 13
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    Text {
        objectName: "statusDetailValue"
        width: row.width - 96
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
