import QtQuick
import Ravovod

// One tab of the settings sheet's tab bar: its label, underlined in the primary colour
// while it is the current tab.
Rectangle {
    id: tab
    property string label: ""
    property bool current: false
    signal clicked()

    width: tabLabel.implicitWidth + 32
    height: 38
    radius: 10
    color: current ? AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
                   : (tabArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.05) : "transparent")
    Text {
        id: tabLabel
        anchors.centerIn: parent
        text: tab.label
        color: tab.current ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 14
        font.weight: tab.current ? Font.DemiBold : Font.Normal
    }
    Rectangle {
        visible: tab.current
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 20
        height: 2
        color: AppTheme.colors.primary
    }
    MouseArea {
        id: tabArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tab.clicked()
    }
}
