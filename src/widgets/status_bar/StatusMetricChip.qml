import QtQuick
import Ravovod

// One figure of the status bar: the icon in the tone, "label: " muted, the value in bold in
// the tone; its tooltip shows after the pointer rests 420 ms. Not tappable.
Item {
    id: chip

    property string icon: ""
    property string label: ""
    property string value: ""
    property color tone: AppTheme.colors.primary
    property string tooltip: ""

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 26

    Rectangle {
        anchors.fill: parent
        radius: 13
        color: AppTheme.withAlpha(chip.tone, 0.06)
        border.width: 1
        border.color: AppTheme.withAlpha(chip.tone, 0.16)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        ShellGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.icon
            size: 14
            color: chip.tone
        }
        Text {
            objectName: "chipLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label + ": "
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            textFormat: Text.PlainText
        }
        Text {
            objectName: "chipValue"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.value
            color: chip.tone
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Bold
            textFormat: Text.PlainText
        }
    }
    HoverTip {
        text: chip.tooltip
        delayMs: 420
    }
}
