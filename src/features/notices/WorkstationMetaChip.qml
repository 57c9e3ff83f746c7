import QtQuick
import Ravovod

// A pill of the workstation notice panel: a 13 px icon and a one-line label (at most 132 px,
// cut with an ellipsis), both in the foreground colour, on the given background. The two are
// placed by hand (7 px in, 4 px apart, centred on the pill's height): a timeline card shows
// up to three pills, and a row positioner in each cost a layout pass of its own.
Rectangle {
    id: chip
    property string label: ""
    property string icon: ""
    property color background: AppTheme.colors.surfaceContainerHigh
    property color foreground: AppTheme.colors.onSurfaceVariant

    implicitWidth: labelText.x + labelText.width + 7
    implicitHeight: 22
    radius: height / 2
    color: chip.background

    NoticeGlyph {
        x: 7
        anchors.verticalCenter: parent.verticalCenter
        name: chip.icon
        size: 13
        color: chip.foreground
    }
    Text {
        id: labelText
        x: 24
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
