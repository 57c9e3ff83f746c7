import QtQuick
import Ravovod

// A button of the chat dialogs: a filled one (`filled`) or a text one, with an optional
// glyph or spinner before its label; disabled buttons dim and ignore clicks.
Item {
    id: button

    property string label: ""
    property string glyph: ""
    property bool filled: false
    property bool busy: false
    signal clicked()

    implicitWidth: content.implicitWidth + (filled ? 40 : 28)
    implicitHeight: 40
    opacity: enabled ? 1 : 0.5

    Rectangle {
        anchors.fill: parent
        radius: 12
        visible: button.filled
        color: AppTheme.colors.primary
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: button.filled ? "white" : AppTheme.colors.primary
        opacity: !button.enabled ? 0 : area.pressed ? 0.14 : (area.containsMouse ? 0.08 : 0)
    }
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8
        Spinner {
            visible: button.busy
            width: 16
            height: 16
            strokeWidth: 2
            color: button.filled ? AppTheme.colors.onPrimary : AppTheme.colors.primary
            anchors.verticalCenter: parent.verticalCenter
        }
        ChatGlyph {
            visible: !button.busy && button.glyph !== ""
            name: button.glyph
            size: 18
            color: button.filled ? AppTheme.colors.onPrimary : AppTheme.colors.primary
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            color: button.filled ? AppTheme.colors.onPrimary : AppTheme.colors.primary
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Medium
            textFormat: Text.PlainText
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
