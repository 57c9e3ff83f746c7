import QtQuick
import Ravovod

// A pill-shaped filter chip of the compact layout: bold in the full text colour on the
// selected-list fill when selected, muted otherwise; `pulse` scales it up a little.
Rectangle {
    id: chip
    property string text: ""
    property bool selected: false
    property bool pulse: false
    property string tooltip: ""
    signal tapped()

    implicitWidth: Math.min(220, label.implicitWidth + 24)
    width: implicitWidth
    height: 30
    radius: 15
    color: selected ? AppTheme.helpers.selectedListControlFillColor : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.03)
    border.width: 1
    border.color: selected ? AppTheme.helpers.selectedListCardOutlineColor : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    scale: pulse ? 1.06 : 1.0
    Behavior on scale { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    Behavior on color { ColorAnimation { duration: 180 } }
    Text {
        id: label
        objectName: "filterChipLabel"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 24)
        text: chip.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: chip.selected ? AppTheme.colors.onSurface : AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        font.weight: chip.selected ? Font.Bold : Font.DemiBold
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.tapped()
    }
    HoverTip { text: chip.tooltip; delayMs: 400; visible: chip.tooltip !== "" }
}
