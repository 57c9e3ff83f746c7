pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The counts row of the relationship section while its counts load: pills 96/84/88 high 30
// when compact, else 92/78/76/74/76 high 32, 8 apart, under the sweep.
WorkstationSkeleton {
    id: skeleton
    objectName: "relationshipSummarySkeleton"

    property bool compact: false
    readonly property var widths: compact ? [96, 84, 88] : [92, 78, 76, 74, 76]

    implicitHeight: compact ? 30 : 32
    Row {
        spacing: 8
        Repeater {
            model: skeleton.widths
            SkeletonLine { required property real modelData; width: modelData; height: skeleton.compact ? 30 : 32 }
        }
    }
}
