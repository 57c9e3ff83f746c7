pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// Five placeholder rows while the first page loads, swept by a light band every 1250 ms.
Item {
    id: skeleton
    objectName: "commentSkeleton"
    clip: true

    property real centre: -1.3
    NumberAnimation {
        target: skeleton
        property: "centre"
        from: -1.3
        to: 1.3
        duration: 1250
        loops: Animation.Infinite
        running: skeleton.visible
    }
    readonly property int margin: 14
    readonly property color base: AppTheme.withAlpha(AppTheme.colors.surfaceContainerHighest, 0.55)
    readonly property color highlight: Qt.tint(base, AppTheme.withAlpha(AppTheme.colors.onSurface, 0.10))

    // Widths from the skeleton itself, not from a parent: a row's parent is gone first while
    // the skeleton is taken down.
    Column {
        anchors.fill: parent
        anchors.margins: skeleton.margin
        spacing: 18
        Repeater {
            model: 5
            delegate: Row {
                id: placeholder
                required property int index
                width: skeleton.width - 2 * skeleton.margin
                spacing: 10
                Rectangle {
                    width: 36
                    height: 36
                    radius: 18
                    color: skeleton.base
                }
                Column {
                    width: placeholder.width - 46
                    spacing: 7
                    Repeater {
                        model: [96, 1.0, placeholder.index % 2 === 1 ? 0.75 : 0.55]
                        delegate: Rectangle {
                            required property var modelData
                            width: modelData > 1 ? modelData : (skeleton.width - 2 * skeleton.margin - 46) * modelData
                            height: 11
                            radius: 4
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: Math.max(0, Math.min(1, (skeleton.centre - 0.6 * 0.6 + 1) / 2)); color: skeleton.base }
                                GradientStop { position: Math.max(0, Math.min(1, (skeleton.centre + 1) / 2)); color: skeleton.highlight }
                                GradientStop { position: Math.max(0, Math.min(1, (skeleton.centre + 0.6 * 0.6 + 1) / 2)); color: skeleton.base }
                            }
                        }
                    }
                }
            }
        }
    }
}
