pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// The quick-replies panel's content while its first load runs: a header box (title, a
// circle, a line and a chip, a search field), then four reply cards that do not scroll,
// each under the list's one sweep.
Item {
    id: skeleton
    objectName: "quickReplyPanelSkeleton"
    clip: true

    WorkstationSkeleton {
        id: headerSweep
        x: 12
        y: 10
        width: Math.max(0, skeleton.width - 24)
        height: headerBox.height
        Rectangle {
            id: headerBox
            width: parent.width
            height: 12 + headerColumn.height + 12
            radius: 16
            color: AppTheme.over(AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.12 : 0.06),
                                 AppTheme.colors.surfaceContainerHighest)
            Column {
                id: headerColumn
                x: 12
                y: 12
                width: headerBox.width - 24
                Item {
                    width: parent.width
                    height: 28
                    SkeletonLine { anchors.verticalCenter: parent.verticalCenter; width: (parent.width - 38) * 0.44; height: 16 }
                    SkeletonCircle { x: parent.width - width; size: 28 }
                }
                Item { width: 1; height: 12 }
                Item {
                    width: parent.width
                    height: 24
                    SkeletonLine { anchors.verticalCenter: parent.verticalCenter; width: (parent.width - 82) * 0.58; height: 12 }
                    SkeletonLine { x: parent.width - width; width: 74; height: 24 }
                }
                Item { width: 1; height: 14 }
                SkeletonLine { width: parent.width; height: 42 }
            }
        }
    }

    WorkstationSkeleton {
        x: 12
        y: headerSweep.y + headerSweep.height + 8
        width: Math.max(0, skeleton.width - 24)
        height: Math.max(0, skeleton.height - y - 12)
        Column {
            id: cards
            width: parent.width
            spacing: 10
            Repeater {
                model: 4
                delegate: SkeletonFrame {
                    id: card
                    required property int index
                    readonly property bool wideBadge: index === 0 || index === 2
                    readonly property bool longText: index === 1 || index === 3
                    objectName: "quickReplySkeletonCard" + index
                    width: cards.width
                    height: 12 + cardColumn.height + 12
                    radius: 18
                    borderAlpha: 0.18
                    color: AppTheme.colors.surface
                    Column {
                        id: cardColumn
                        x: 12
                        y: 12
                        width: card.width - 24
                        Item {
                            width: parent.width
                            height: Math.max(titleLines.height, card.wideBadge ? 24 : 28)
                            Column {
                                id: titleLines
                                width: parent.width - 10 - (card.wideBadge ? 68 : 28)
                                spacing: 8
                                SkeletonLine { widthFactor: card.longText ? 0.52 : 0.36; height: 14 }
                                SkeletonLine { widthFactor: card.longText ? 0.74 : 0.58; height: 11 }
                            }
                            SkeletonLine {
                                x: parent.width - width
                                width: card.wideBadge ? 68 : 28
                                height: card.wideBadge ? 24 : 28
                            }
                        }
                        Item { width: 1; height: 12 }
                        SkeletonLine { widthFactor: card.longText ? 0.92 : 0.86; height: 12 }
                        Item { width: 1; height: 8 }
                        SkeletonLine { widthFactor: card.longText ? 0.80 : 0.68; height: 12 }
                        Item { width: 1; height: 12 }
                        Item {
                            width: parent.width
                            height: 34
                            SkeletonLine { width: parent.width - 8 - 42; height: 34 }
                            SkeletonLine { x: parent.width - width; width: 42; height: 34 }
                        }
                    }
                }
            }
        }
    }
}
