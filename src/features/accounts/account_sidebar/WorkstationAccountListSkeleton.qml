import QtQuick
import Ravovod

// The account list's loading placeholder: six shimmering rows 10 px apart that do not
// scroll, in the full form (avatar and two lines) or the compact rail form (avatar only).
Item {
    id: skeleton
    objectName: "accountListSkeleton"
    property bool compact: false
    clip: true

    readonly property color shape: AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.10 : 0.07)

    Column {
        id: rows
        x: skeleton.compact ? 0 : 12
        y: 12
        width: skeleton.width - (skeleton.compact ? 0 : 24)
        spacing: 10
        Repeater {
            model: 6
            Item {
                width: rows.width
                height: skeleton.compact ? 48 : 60
                Rectangle {
                    x: skeleton.compact ? (parent.width - 40) / 2 : 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    radius: 20
                    color: skeleton.shape
                }
                Column {
                    visible: !skeleton.compact
                    x: 60
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Rectangle { width: (rows.width - 80) * (index % 2 ? 0.62 : 0.78); height: 11; radius: 5; color: skeleton.shape }
                    Rectangle { width: (rows.width - 80) * 0.45; height: 9; radius: 4; color: skeleton.shape }
                    Row {
                        spacing: 4
                        Rectangle { width: 34; height: 14; radius: 5; color: skeleton.shape }
                        Rectangle { width: 46; height: 14; radius: 5; color: skeleton.shape }
                    }
                }
            }
        }
    }
    // The light band sweeping over the shapes.
    Rectangle {
        id: band
        width: skeleton.width * 0.6
        height: skeleton.height
        rotation: 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: AppTheme.withAlpha(AppTheme.colors.surface, AppTheme.isDark ? 0.10 : 0.55) }
            GradientStop { position: 1; color: "transparent" }
        }
        NumberAnimation on x {
            from: -band.width
            to: skeleton.width
            duration: 1400
            loops: Animation.Infinite
            running: skeleton.visible
        }
    }
}
