import QtQuick
import Ravovod

// The conversation list's loading placeholder: `rows` still rows (avatar and two lines, or
// the avatar alone in the collapsed pane). It does not animate, so an idle window stays idle.
Item {
    id: skeleton
    objectName: "conversationListSkeleton"
    property bool collapsed: false
    property int rows: 7
    clip: true

    readonly property color shape: AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.10 : 0.07)

    Column {
        x: skeleton.collapsed ? 0 : 12
        y: 10
        width: skeleton.width - (skeleton.collapsed ? 0 : 24)
        spacing: 8
        Repeater {
            model: skeleton.rows
            Item {
                width: parent.width
                height: skeleton.collapsed ? 48 : 56
                Rectangle {
                    x: skeleton.collapsed ? (parent.width - 40) / 2 : 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: skeleton.collapsed ? 40 : 36
                    height: width
                    radius: width / 2
                    color: skeleton.shape
                }
                Column {
                    visible: !skeleton.collapsed
                    x: 54
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Rectangle { width: (parent.parent.width - 80) * (index % 2 ? 0.55 : 0.72); height: 11; radius: 5; color: skeleton.shape }
                    Rectangle { width: (parent.parent.width - 80) * 0.85; height: 9; radius: 4; color: skeleton.shape }
                }
            }
        }
    }
}
