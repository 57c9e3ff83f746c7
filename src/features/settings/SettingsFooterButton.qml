import QtQuick
import Ravovod

// A button of the settings sheet's footer: filled (primary) or outlined.
Rectangle {
    id: button
    property string text: ""
    property bool filled: false
    // A check or send on its way: a small spinner before the label.
    property bool busy: false
    signal clicked()

    height: 44
    radius: 12
    color: filled ? AppTheme.colors.primary : "transparent"
    border.width: filled ? 0 : 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.6)
    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: button.filled ? "white" : AppTheme.colors.onSurface
        opacity: area.pressed ? 0.12 : (area.containsMouse ? 0.06 : 0)
    }
    Row {
        anchors.centerIn: parent
        spacing: 6
        Spinner {
            objectName: "buttonSpinner"
            visible: button.busy
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            color: button.filled ? AppTheme.colors.onPrimary : AppTheme.colors.primary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.filled ? AppTheme.colors.onPrimary : AppTheme.colors.primary
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
