import QtQuick
import QtQuick.Controls
import Ravovod

// A 40 × 40 button of the sign-in title bar: grows a little and takes a tint while hovered
// (the close style turns red with a white icon); tooltip after 500 ms of hover.
Item {
    id: button

    property string icon: ""
    property string tooltip: ""
    property bool isClose: false
    signal clicked()

    readonly property bool hovered: area.containsMouse
    width: 40
    height: 40
    scale: hovered ? 1.03 : 1.0
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: !button.hovered ? "transparent"
               : AppTheme.over(button.isClose ? AppTheme.withAlpha(AppTheme.colors.error, 0.78)
                                              : AppTheme.withAlpha(AppTheme.colors.primary, 0.08),
                               AppTheme.workstation.surfaceColor)
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    AuthIcon {
        anchors.centerIn: parent
        name: button.icon
        size: 20
        color: button.isClose && button.hovered ? "white" : AppTheme.colors.onSurfaceVariant
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
    HoverTip {
        objectName: "titleButtonTip"
        text: button.tooltip
    }
}
