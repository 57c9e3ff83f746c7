import QtQuick
import Ravovod

// A small pill button of the chat workspace, filled or outlined in an accent colour.
Rectangle {
    id: button
    property string text: ""
    property bool filled: false
    property color accent: AppTheme.colors.primary
    signal clicked()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 30
    width: implicitWidth
    height: implicitHeight
    radius: 15
    opacity: enabled ? 1 : 0.45
    color: filled ? (mouse.containsMouse ? Qt.darker(accent, 1.08) : accent)
                  : (mouse.containsMouse ? AppTheme.withAlpha(accent, 0.1) : "transparent")
    border.width: filled ? 0 : 1
    border.color: accent

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        color: button.filled ? AppTheme.colors.onPrimary : button.accent
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
