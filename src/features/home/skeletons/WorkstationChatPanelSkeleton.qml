pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// The chat pane while it loads: an optional still header (avatar, name lines, two action
// circles), then under one sweep six bubble rows (odd rows outgoing, rows 0 and 3 with a
// second bubble; what does not fit is cut off) and the composer.
Item {
    id: pane
    objectName: "chatPanelSkeleton"

    property bool showHeader: true
    SkeletonSupport { id: geometry }

    Rectangle {
        id: header
        objectName: "chatPanelSkeletonHeader"
        visible: pane.showHeader
        width: parent.width
        height: pane.showHeader ? 58 : 0
        color: AppTheme.colors.surfaceContainerLow
        SkeletonCircle {
            id: headerAvatar
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            size: 36
        }
        Column {
            x: headerAvatar.x + headerAvatar.width + 10
            width: headerActions.x - x
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            SkeletonLine { widthFactor: 0.32; height: 14 }
            SkeletonLine { widthFactor: 0.5; height: 10 }
        }
        Row {
            id: headerActions
            x: header.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            SkeletonCircle { size: 32 }
            SkeletonCircle { size: 32 }
        }
    }

    WorkstationSkeleton {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 14
        anchors.bottomMargin: 10

        Item {
            id: messages
            width: parent.width
            height: Math.max(0, parent.height - composer.height - 12)
            clip: true
            Column {
                id: rows
                width: parent.width
                spacing: 14
                Repeater {
                    model: 6
                    delegate: Item {
                        id: row
                        required property int index
                        readonly property var geo: geometry.bubbleRow(index, rows.width)
                        objectName: "bubbleRow" + index
                        width: rows.width
                        height: bubbles.height
                        SkeletonCircle {
                            visible: !row.geo.outgoing
                            size: 30
                            anchors.bottom: parent.bottom
                        }
                        Column {
                            id: bubbles
                            spacing: 8
                            x: row.geo.outgoing ? row.width - width : 40
                            width: Math.max(row.geo.mainWidth, row.geo.secondWidth)
                            SkeletonLine {
                                objectName: "mainBubble"
                                width: row.geo.mainWidth
                                height: 16
                                radius: 16
                                anchors.right: row.geo.outgoing ? parent.right : undefined
                            }
                            SkeletonLine {
                                objectName: "secondBubble"
                                visible: row.geo.secondWidth > 0
                                width: row.geo.secondWidth
                                height: 12
                                radius: 12
                                anchors.right: row.geo.outgoing ? parent.right : undefined
                            }
                        }
                    }
                }
            }
        }

        SkeletonFrame {
            id: composer
            objectName: "chatPanelSkeletonComposer"
            y: messages.height + 12
            width: parent.width
            height: 12 + composerFields.height + 14
            radius: 20
            borderAlpha: 0.18
            color: AppTheme.colors.surface
            Column {
                id: composerFields
                x: 14
                y: 12
                width: composerButtons.x - 12 - x
                spacing: 10
                SkeletonLine { widthFactor: 0.24; height: 12 }
                SkeletonLine { width: parent.width; height: 42 }
            }
            Row {
                id: composerButtons
                x: composer.width - 14 - width
                y: composerFields.y + (composerFields.height - height) / 2
                spacing: 8
                SkeletonCircle { size: 42 }
                SkeletonCircle { size: 42 }
            }
        }
    }
}
