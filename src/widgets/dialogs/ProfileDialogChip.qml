import QtQuick
import Ravovod

// A small rounded button with an icon (the avatar section's View and Change).
Rectangle {
    id: chip
    property string text: ""
    property string iconName: ""
    property bool primary: false
    property bool enabled: true
    signal clicked()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 32
    radius: 16
    opacity: enabled ? 1 : 0.5
    color: primary ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.18 : 0.1)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        ProfileDialogIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.iconName
            size: 16
            color: chip.primary ? AppTheme.colors.onPrimary : AppTheme.colors.primary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            color: chip.primary ? AppTheme.colors.onPrimary : AppTheme.colors.primary
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: "white"
        opacity: area.pressed ? 0.16 : area.containsMouse ? 0.08 : 0
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: chip.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.clicked()
    }
}
