import QtQuick
import Ravovod

// One of the title bar's window buttons (minimise, maximise/restore, close).
Item {
    id: control

    property string iconName: ""
    property bool danger: false
    property color iconColor: AppTheme.colors.onSurfaceVariant
    signal clicked()

    implicitWidth: 46
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        color: control.danger ? "#E81123" : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08)
        opacity: area.containsMouse ? (area.pressed ? 0.8 : 1) : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
    AppIcon {
        anchors.centerIn: parent
        name: control.iconName
        size: 16
        strokeWidth: 1.6
        color: control.danger && area.containsMouse ? "white" : control.iconColor
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: control.clicked()
    }
}
