import QtQuick
import Ravovod

// A status band of the update dialog: the icon, the title in bold and the text below it
// (at most `maxLines`), on a pale band of its tone.
Rectangle {
    id: band

    property string icon: ""
    property string title: ""
    property string text: ""
    property color tone: AppTheme.colors.primary
    property int maxLines: 2

    implicitHeight: Math.max(44, texts.implicitHeight + 20)
    radius: 12
    color: AppTheme.withAlpha(band.tone, 0.1)
    border.width: 1
    border.color: AppTheme.withAlpha(band.tone, 0.22)

    ShellGlyph {
        id: glyph
        x: 12
        y: 12
        name: band.icon
        size: 20
        color: band.tone
    }
    Column {
        id: texts
        x: 44
        y: 10
        width: band.width - 56
        spacing: 2
        Text {
            objectName: "bandTitle"
            width: parent.width
            text: band.title
            color: band.tone
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            objectName: "bandText"
            width: parent.width
            visible: text !== ""
            text: band.text
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
            maximumLineCount: band.maxLines
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
}
