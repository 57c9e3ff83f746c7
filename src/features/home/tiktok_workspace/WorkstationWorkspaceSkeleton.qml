pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The TikTok workspace while the account list loads, on the lowest surface colour. Wide: a
// 360 px overview column (account card and relationship panel shapes) beside the chat pane
// placeholder. Compact: the compact card and the relationship deck shapes above the chat
// pane placeholder.
Rectangle {
    id: skeleton
    objectName: "workspaceSkeleton"

    property bool compact: false
    color: AppTheme.colors.surfaceContainerLowest

    // Wide form.
    Rectangle {
        id: column
        visible: !skeleton.compact
        width: 360
        height: parent.height
        color: AppTheme.colors.surface
        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.28)
        }
        Item {
            x: 16
            y: 16
            width: parent.width - 32
            height: parent.height - 36
            WorkstationSkeleton {
                id: heroSweep
                width: parent.width
                height: 250
                Rectangle {
                    width: parent.width
                    height: 250
                    radius: 24
                    color: AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.82)
                    Column {
                        anchors.fill: parent
                        anchors.margins: 18
                        spacing: 16
                        Row {
                            spacing: 14
                            SkeletonCircle { size: 62 }
                            Column {
                                spacing: 10
                                SkeletonLine { width: 150; height: 18 }
                                SkeletonLine { width: 100; height: 12 }
                                Row { spacing: 8; SkeletonLine { width: 84; height: 22 } SkeletonLine { width: 76; height: 22 } }
                            }
                        }
                        Row { spacing: 8; SkeletonLine { width: 92; height: 26 } SkeletonLine { width: 102; height: 26 } }
                        Row {
                            id: tiles
                            width: parent.width
                            spacing: 10
                            Repeater {
                                model: 3
                                SkeletonLine { width: (tiles.width - 20) / 3; height: 56; radius: 14 }
                            }
                        }
                    }
                }
            }
            WorkstationRelationshipPanelSkeleton {
                y: heroSweep.height + 16
                width: parent.width
                height: Math.max(0, parent.height - y)
            }
        }
    }

    // Compact form.
    WorkstationSkeleton {
        id: compactTop
        visible: skeleton.compact
        x: 14
        y: 14
        width: parent.width - 28
        height: 150
        Column {
            width: parent.width
            spacing: 12
            Rectangle {
                width: parent.width
                height: 96
                radius: 20
                color: AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.82)
                Row {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 14
                    spacing: 12
                    SkeletonCircle { size: 48 }
                    Column {
                        spacing: 8
                        SkeletonLine { width: 140; height: 14 }
                        SkeletonLine { width: 96; height: 10 }
                    }
                }
            }
            SkeletonLine { width: parent.width; height: 40; radius: 14 }
        }
    }

    WorkstationChatPanelSkeleton {
        showHeader: true
        x: skeleton.compact ? 14 : 360
        y: skeleton.compact ? compactTop.y + compactTop.height + 12 : 0
        width: skeleton.compact ? parent.width - 28 : parent.width - 360
        height: skeleton.compact ? parent.height - y - 16 : parent.height
    }
}
