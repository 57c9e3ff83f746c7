import QtQuick
import Ravovod

// A button of the update dialog and banner: filled (primary) or tonal, an icon and a label.
Item {
    id: button

    property string text: ""
    property string icon: ""
    property bool primary: false
    property bool busy: false
    property bool enabled: true
    property color accent: AppTheme.colors.primary
    property int minWidth: 120
    property int minHeight: 40
    signal clicked()

    implicitWidth: Math.max(minWidth, row.implicitWidth + 32)
    implicitHeight: minHeight
    opacity: enabled ? 1 : 0.5

    // White on a dark accent, black on a light one.
    readonly property color _onAccent: (0.299 * accent.r + 0.587 * accent.g + 0.114 * accent.b) > 0.6 ? "black" : "white"

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: button.primary ? button.accent : AppTheme.withAlpha(button.accent, 0.1)
        border.width: button.primary ? 0 : 1
        border.color: AppTheme.withAlpha(button.accent, 0.3)
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: button.primary ? "white" : AppTheme.colors.onSurface
        opacity: !button.enabled ? 0 : area.pressed ? 0.14 : (area.containsMouse ? 0.07 : 0)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Spinner {
            visible: button.busy
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
        }
        ShellGlyph {
            visible: !button.busy && button.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: 16
            color: button.primary ? button._onAccent : button.accent
        }
        Text {
            objectName: "buttonLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.primary ? button._onAccent : button.accent
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
