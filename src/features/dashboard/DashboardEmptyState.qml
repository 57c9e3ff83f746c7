import QtQuick
import Ravovod

// A section with nothing to show: a symbol beside the title (bold, one line) over the
// message (up to two lines).
Row {
    id: empty
    property string icon: ""
    property string title: ""
    property string message: ""
    spacing: 12
    OverviewGlyph { size: 24; name: empty.icon; color: AppTheme.colors.onSurfaceVariant }
    Column {
        width: empty.width - 36
        spacing: 4
        Text {
            objectName: "emptyTitle"
            width: parent.width
            text: empty.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 14
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
        Text {
            width: parent.width
            text: empty.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
