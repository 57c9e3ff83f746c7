import QtQuick
import Ravovod

// A full-width box in a tone: icon and bold title, then the message on at most 3 (compact)
// or 4 lines.
Rectangle {
    id: banner
    property string icon: "warning"
    property string tone: "neutral"
    property string title: ""
    property string message: ""
    property bool compact: false
    // The message's line limit (compact, normal).
    property int lines: compact ? 3 : 4

    AIReviewToneColors { id: colors; tone: banner.tone }

    implicitHeight: column.implicitHeight + (compact ? 20 : 24)
    radius: compact ? 12 : 14
    color: colors.background
    border.width: 1
    border.color: colors.border

    Column {
        id: column
        x: banner.compact ? 10 : 12
        y: banner.compact ? 10 : 12
        width: banner.width - x * 2
        spacing: 6
        Row {
            width: parent.width
            spacing: 8
            AIReviewGlyph { id: glyph; name: banner.icon; size: banner.compact ? 16 : 18; color: colors.foreground }
            Text {
                objectName: "bannerTitle"
                width: parent.width - glyph.width - 8
                anchors.verticalCenter: glyph.verticalCenter
                text: banner.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: colors.foreground
                font.family: AppTheme.fontFamily
                font.pixelSize: banner.compact ? 12 : 13
                font.weight: Font.Bold
            }
        }
        Text {
            objectName: "bannerMessage"
            width: parent.width
            text: banner.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: banner.lines
            elide: Text.ElideRight
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: banner.compact ? 11 : 12
        }
    }
}
