import QtQuick
import Ravovod

// The chat pane while it loads: an optional header, six bubble rows (odd rows outgoing,
// rows 0 and 3 with a second bubble) and the composer, under one sweep.
Item {
    id: pane
    objectName: "chatPanelSkeleton"

    property bool showHeader: true
    SkeletonSupport { id: geometry }

    Rectangle {
        id: header
        visible: pane.showHeader
        width: parent.width
        height: pane.showHeader ? 58 : 0
        color: AppTheme.colors.surfaceContainerLow
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            SkeletonCircle { size: 36 }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                SkeletonLine { width: header.width * 0.2; height: 14 }
                SkeletonLine { width: header.width * 0.3; height: 10 }
            }
        }
    }

    WorkstationSkeleton {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 14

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
}
