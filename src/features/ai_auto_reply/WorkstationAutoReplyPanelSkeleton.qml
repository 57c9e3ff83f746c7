pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The review panel while its first load runs: the overview card (account row, badges, six
// tiles), the focused run (title, two boxes, two buttons) and two recent tiles, under one sweep.
Item {
    id: skeleton
    objectName: "autoReplyPanelSkeleton"
    property bool compact: width < 380

    WorkstationSkeleton {
        anchors.fill: parent
        anchors.margins: skeleton.compact ? 12 : 16

        Column {
            id: shapes
            width: parent.width
            spacing: 14
            Row {
                spacing: 12
                SkeletonCircle { size: skeleton.compact ? 40 : 48 }
                Column {
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    SkeletonLine { width: shapes.width * 0.4; height: 14 }
                    SkeletonLine { width: shapes.width * 0.55; height: 10 }
                }
            }
            Row {
                spacing: 8
                Repeater {
                    model: 3
                    SkeletonLine { width: shapes.width * 0.24; height: 22 }
                }
            }
            Grid {
                columns: shapes.width >= 250 ? 2 : 1
                columnSpacing: 8
                rowSpacing: 8
                Repeater {
                    model: 6
                    SkeletonLine { width: shapes.width >= 250 ? (shapes.width - 8) / 2 : shapes.width; height: 50; radius: 12 }
                }
            }
            SkeletonLine { width: shapes.width * 0.5; height: 16 }
            SkeletonLine { width: shapes.width; height: 76; radius: 12 }
            SkeletonLine { width: shapes.width; height: 96; radius: 12 }
            Row {
                spacing: 8
                SkeletonLine { width: (shapes.width - 8) / 2; height: 40 }
                SkeletonLine { width: (shapes.width - 8) / 2; height: 40 }
            }
            Repeater {
                model: 2
                SkeletonLine { width: shapes.width; height: 70; radius: 12 }
            }
        }
    }
}
