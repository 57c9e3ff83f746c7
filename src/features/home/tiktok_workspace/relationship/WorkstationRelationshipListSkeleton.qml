pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The member list of a relationship tab while its first page loads: `itemCount` member rows
// 10 apart (circle 42, name and meta lines, two chip pills, the action box), under the sweep.
WorkstationSkeleton {
    id: skeleton
    objectName: "relationshipListSkeleton"

    property bool compact: false
    property int itemCount: 5

    Column {
        width: skeleton.width
        spacing: 10
        Repeater {
            objectName: "relationshipListSkeletonRows"
            model: skeleton.itemCount
            Rectangle {
                width: skeleton.width
                height: row.implicitHeight + 2 * (skeleton.compact ? 10 : 12)
                radius: 16
                color: "black"
                Row {
                    id: row
                    x: skeleton.compact ? 10 : 12
                    y: x
                    width: parent.width - 2 * x
                    spacing: 12
                    SkeletonCircle { size: 42 }
                    Column {
                        id: lines
                        width: row.width - 42 - 12 - 10 - (skeleton.compact ? 62 : 74)
                        spacing: 10
                        SkeletonLine { width: lines.width * 0.46; height: 14 }
                        SkeletonLine { width: lines.width * 0.7; height: 11 }
                        Row {
                            spacing: 6
                            SkeletonLine { width: 66; height: 24 }
                            SkeletonLine { width: 72; height: 24 }
                        }
                    }
                    SkeletonLine { width: skeleton.compact ? 62 : 74; height: 34 }
                }
            }
        }
    }
}
