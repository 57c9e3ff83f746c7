import QtQuick
import Ravovod

// A pill at most 260 px wide with an 8 px dot and a one-line label in the chip colour.
Rectangle {
    id: chip
    property string label: ""
    property color tone: AppTheme.colors.primary
    width: Math.min(260, labelText.implicitWidth + 36)
    height: 26
    radius: 13
    color: AppTheme.withAlpha(tone, 0.12)
    Rectangle {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: 8
        radius: 4
        color: chip.tone
    }
    Text {
        id: labelText
        objectName: "legendLabel"
        x: 24
        width: chip.width - 34
        anchors.verticalCenter: parent.verticalCenter
        text: chip.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: chip.tone
    }
}
