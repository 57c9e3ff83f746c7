import QtQuick
import Ravovod

// A round icon button of the player window that never takes the keyboard focus (the
// stage's shortcuts keep working after a click). Dimmed and inert while not `active`.
Item {
    id: button

    property string icon: ""
    property string tip: ""
    property real iconSize: 21
    property color color: "white"
    property bool active: true
    property bool selected: false
    signal clicked()

    implicitWidth: iconSize + 15
    implicitHeight: iconSize + 15

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height)
        height: width
        radius: width / 2
        color: button.selected ? AppTheme.withAlpha(button.color, 0.16)
             : area.containsMouse && button.active ? AppTheme.withAlpha(button.color, 0.12) : "transparent"
    }
    PlayerGlyph {
        anchors.centerIn: parent
        name: button.icon
        size: button.iconSize
        color: button.active ? button.color : AppTheme.withAlpha(button.color, 0.38)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: button.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (button.active) button.clicked()
    }
    HoverTip { text: button.tip }
}
