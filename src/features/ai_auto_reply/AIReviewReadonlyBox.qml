import QtQuick
import Ravovod

// A bordered box: icon and bold title on one line, then the text on at most 5 (compact) or
// 6 lines; a blank text shows "-".
Rectangle {
    id: box
    property string icon: ""
    property string title: ""
    property string text: ""
    property bool compact: false

    implicitHeight: column.implicitHeight + (compact ? 20 : 24)
    radius: compact ? 10 : 12
    color: AppTheme.colors.surfaceContainerLow
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)

    Column {
        id: column
        x: box.compact ? 10 : 12
        y: box.compact ? 10 : 12
        width: box.width - x * 2
        spacing: 6
        Row {
            width: parent.width
            spacing: 6
            AIReviewGlyph { id: glyph; name: box.icon; size: box.compact ? 14 : 16; color: AppTheme.colors.primary }
            Text {
                objectName: "readonlyBoxTitle"
                width: parent.width - glyph.width - 6
                anchors.verticalCenter: glyph.verticalCenter
                text: box.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: box.compact ? 12 : 13
                font.weight: Font.Bold
            }
        }
        Text {
            objectName: "readonlyBoxText"
            width: parent.width
            text: box.text.trim() === "" ? "-" : box.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: box.compact ? 5 : 6
            elide: Text.ElideRight
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: box.compact ? 12 : 13
            lineHeight: 1.2
        }
    }
}
