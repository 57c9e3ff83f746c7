pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The review panel while it loads: a header box (margin 12, 10, 12, 0; the fill colour,
// radius 12; a title and a subtitle line) under the sweep, then four section cards that do
// not scroll, their lines under the list's one sweep.
Item {
    id: skeleton
    objectName: "autoReplyPanelSkeleton"
    clip: true

    // titleWidthFactor, subtitleWidthFactor, lineCount, showActions of each card.
    readonly property var cards: [[0.34, 0.62, 3, false], [0.28, 0.74, 4, false], [0.22, 0.58, 5, false],
                                  [0.30, 0.68, 3, true]]
    readonly property color fill: AppTheme.over(AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.12 : 0.06),
                                                AppTheme.colors.surfaceContainerHighest)

    WorkstationSkeleton {
        id: header
        objectName: "autoReplyPanelSkeletonHeader"
        x: 12
        y: 10
        width: Math.max(0, skeleton.width - 24)
        height: headerBox.height
        Rectangle {
            id: headerBox
            width: parent.width
            height: 10 + 14 + 8 + 11 + 10
            radius: 12
            color: skeleton.fill
            Column {
                x: 12
                y: 10
                width: headerBox.width - 24
                spacing: 8
                SkeletonLine { widthFactor: 0.46; height: 14 }
                SkeletonLine { widthFactor: 0.88; height: 11 }
            }
        }
    }

    // The cards' frames stand still; their lines sweep together.
    Column {
        id: frames
        x: 12
        y: header.y + header.height + 8
        width: Math.max(0, skeleton.width - 24)
        spacing: 10
        Repeater {
            model: skeleton.cards
            delegate: Rectangle {
                id: frame
                required property var modelData
                objectName: "autoReplySectionSkeleton"
                readonly property int lineCount: frame.modelData[2]
                readonly property bool showActions: frame.modelData[3]
                width: frames.width
                height: 12 + 14 + 8 + 11 + 12 + frame.lineCount * 40 + (frame.lineCount - 1) * 10
                        + (frame.showActions ? 12 + 38 : 0) + 12
                radius: 16
                color: AppTheme.colors.surface
                border.width: 1
                border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.18)
            }
        }
    }
    WorkstationSkeleton {
        x: frames.x + 12
        y: frames.y + 12
        width: Math.max(0, frames.width - 24)
        height: Math.max(0, frames.height - 24)
        Column {
            width: parent.width
            spacing: 10 + 24
            Repeater {
                model: skeleton.cards
                delegate: Column {
                    id: section
                    required property var modelData
                    width: parent.width
                    SkeletonLine { widthFactor: section.modelData[0]; height: 14 }
                    Item { width: 1; height: 8 }
                    SkeletonLine { widthFactor: section.modelData[1]; height: 11 }
                    Item { width: 1; height: 12 }
                    Repeater {
                        model: section.modelData[2]
                        delegate: Column {
                            id: lineBox
                            required property int index
                            width: section.width
                            SkeletonLine { width: lineBox.width; height: 40 }
                            Item { width: 1; height: lineBox.index < section.modelData[2] - 1 ? 10 : 0 }
                        }
                    }
                    Item { width: 1; height: section.modelData[3] ? 12 : 0 }
                    Row {
                        visible: section.modelData[3]
                        spacing: 8
                        SkeletonLine { width: (section.width - 8) / 2; height: 38 }
                        SkeletonLine { width: (section.width - 8) / 2; height: 38 }
                    }
                }
            }
        }
    }
}
