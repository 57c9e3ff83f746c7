import QtQuick
import Ravovod

// A chip of a session card: filled with its colour at 10 %, outlined at 30 %, an optional
// 12 px symbol and the text in its colour (11 px, medium).
Rectangle {
    id: chip
    property color tint: "#2196F3"
    property string text: ""
    property string icon: ""
    width: row.implicitWidth + 12
    height: 22
    radius: 6
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.10)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.30)
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3
        OverviewGlyph {
            visible: chip.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            size: 12
            name: chip.icon
            color: chip.tint
        }
        Text {
            objectName: "chipText"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: chip.tint
        }
    }
}
