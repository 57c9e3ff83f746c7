import QtQuick
import Ravovod

// One action of a comment row: an icon, a label or both, on a tap area with rounded corners.
Rectangle {
    id: action

    property string icon: ""
    property color iconColor: AppTheme.colors.onSurfaceVariant
    property string label: ""
    property string tip: ""
    property bool active: true
    signal tapped()

    implicitWidth: row.implicitWidth + 12
    implicitHeight: 26
    radius: 8
    color: area.containsMouse && active ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        PlayerGlyph {
            visible: action.icon !== ""
            name: action.icon
            size: 15
            color: action.iconColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            visible: action.label !== ""
            text: action.label
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: action.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (action.active) action.tapped()
    }
    HoverTip { text: action.tip }
}
