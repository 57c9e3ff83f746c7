import QtQuick
import Ravovod

// A small rounded pill with a glyph and a bold one-line label, no wider than `maxWidth`.
Rectangle {
    id: chip
    property string icon: ""
    property string text: ""
    property bool dense: false
    property real maxWidth: 96
    property color tone: AppTheme.colors.secondaryContainer
    property color ink: AppTheme.colors.onSecondaryContainer

    height: dense ? 18 : 20
    radius: height / 2
    width: Math.min(maxWidth, row.implicitWidth + 12)
    color: tone
    clip: true
    Row {
        id: row
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        ChatGlyph { name: chip.icon; size: 11; color: chip.ink; anchors.verticalCenter: parent.verticalCenter }
        Text {
            width: Math.min(implicitWidth, chip.maxWidth - 26)
            text: chip.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: chip.ink
            font.family: AppTheme.fontFamily
            font.pixelSize: chip.dense ? 10 : 11
            font.weight: Font.Bold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
