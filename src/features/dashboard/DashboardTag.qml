import QtQuick
import Ravovod

// A small chip tinted in its colour: a symbol in the colour and one line of text.
Rectangle {
    id: tag
    property string icon: ""
    property string text: ""
    property color tint: AppTheme.colors.primary
    property real maxWidth: 10000

    implicitWidth: Math.min(maxWidth, row.implicitWidth + 20)
    implicitHeight: 28
    width: implicitWidth
    height: implicitHeight
    radius: 14
    color: AppTheme.withAlpha(tint, 0.12)
    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        OverviewGlyph { anchors.verticalCenter: parent.verticalCenter; size: 15; name: tag.icon; color: tag.tint }
        Text {
            objectName: "tagText"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, tag.maxWidth - 41)
            text: tag.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: Font.Medium
            color: tag.tint
        }
    }
}
