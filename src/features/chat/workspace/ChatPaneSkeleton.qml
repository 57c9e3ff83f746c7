import QtQuick
import Ravovod

// The chat pane's still placeholder while a list or a history loads: grey message shapes
// and a composer shape, with a header bar when asked.
Item {
    id: skeleton
    property bool showHeader: false
    readonly property color shape: AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.08 : 0.06)

    Rectangle {
        visible: skeleton.showHeader
        anchors.left: parent.left
        anchors.right: parent.right
        height: 58
        color: "transparent"
        Rectangle { x: 16; y: 11; width: 36; height: 36; radius: 18; color: skeleton.shape }
        Rectangle { x: 62; y: 15; width: 140; height: 12; radius: 6; color: skeleton.shape }
        Rectangle { x: 62; y: 35; width: 220; height: 9; radius: 4.5; color: skeleton.shape }
    }
    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: skeleton.showHeader ? 78 : 20
        anchors.margins: 18
        spacing: 14
        Repeater {
            model: 5
            Rectangle {
                required property int index
                x: index % 2 === 1 ? parent.width - width : 0
                width: Math.min(parent.width * 0.55, 160 + (index * 37) % 120)
                height: 34 + (index % 3) * 10
                radius: 14
                color: skeleton.shape
            }
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 14
        height: 44
        radius: 12
        color: skeleton.shape
    }
}
