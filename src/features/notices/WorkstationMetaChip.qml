import QtQuick
import Ravovod

// A pill of the workstation notice panel: a 13 px icon and a one-line label (at most 132 px,
// cut with an ellipsis), both in the foreground colour, on the given background.
Rectangle {
    id: chip
    property string label: ""
    property string icon: ""
    property color background: AppTheme.colors.surfaceContainerHigh
    property color foreground: AppTheme.colors.onSurfaceVariant

    implicitWidth: chipRow.implicitWidth + 14
    implicitHeight: 22
    radius: height / 2
    color: chip.background

    Row {
        id: chipRow
        anchors.centerIn: parent
        spacing: 4
        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.icon
            size: 13
            color: chip.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 132)
            text: chip.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: chip.foreground
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
        }
    }
}
