import QtQuick
import Ravovod

// One entry of the title-bar user menu: an 18 px icon and its text (error colour for the
// sign-out).
Item {
    id: entry
    property string text: ""
    property string iconName: ""
    property bool danger: false
    signal clicked()

    implicitWidth: row.implicitWidth + 32
    implicitHeight: 40
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        radius: 8
        color: entry.danger ? AppTheme.colors.error : AppTheme.colors.onSurface
        opacity: area.pressed ? 0.12 : area.containsMouse ? 0.07 : 0
    }
    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        ProfileDialogIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: entry.iconName
            size: 18
            color: entry.danger ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: entry.text
            color: entry.danger ? AppTheme.colors.error : AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            textFormat: Text.PlainText
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: entry.clicked()
    }
}
