import QtQuick
import Ravovod

// A small rounded label of the update dialog: an icon and a text that wraps, at most 260 px.
Rectangle {
    id: chip
    property string icon: ""
    property string label: ""

    width: Math.min(260, row.implicitWidth + 20)
    height: labelText.implicitHeight + 10
    radius: 10
    color: AppTheme.colors.surfaceContainerHigh
    Row {
        id: row
        x: 10
        y: 5
        spacing: 6
        ShellGlyph { name: chip.icon; size: 14; color: AppTheme.colors.onSurfaceVariant }
        Text {
            id: labelText
            objectName: "metaChipText"
            width: Math.min(implicitWidth, 260 - 40)
            text: chip.label
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
