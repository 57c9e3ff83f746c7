pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// A chip of a session card: filled with its colour at 10 %, outlined at 30 %, an optional
// 12 px symbol and the text in its colour (11 px, medium). Placed by hand rather than in a
// row: a list makes three chips per card it shows.
Rectangle {
    id: chip
    property color tint: "#2196F3"
    property string text: ""
    property string icon: ""
    width: label.x + label.implicitWidth + 6
    height: 22
    radius: 6
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.10)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.30)
    // Most chips have no symbol: it is made only for those that do.
    BoundLoader {
        id: symbol
        x: 6
        active: chip.icon !== ""
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: OverviewGlyph {
            size: 12
            name: chip.icon
            color: chip.tint
        }
    }
    Text {
        id: label
        objectName: "chipText"
        x: symbol.active ? 6 + 12 + 3 : 6
        anchors.verticalCenter: parent.verticalCenter
        text: chip.text
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.Medium
        color: chip.tint
    }
}
