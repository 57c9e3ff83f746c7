import QtQuick
import Ravovod

// The desktop workspace's relationship panel while the workspace loads, in the real
// section's frame: the counts row and the member list (each with its own sweep), and between
// them a still search field and a still tab strip.
SkeletonFrame {
    id: panel
    objectName: "relationshipPanelSkeleton"
    property bool compact: false
    radius: 20
    borderAlpha: 0.26
    clip: true

    Column {
        id: column
        x: 12
        y: 12
        width: panel.width - 24
        height: panel.height - 24
        spacing: 12
        WorkstationRelationshipSummarySkeleton {
            width: column.width
            compact: panel.compact
        }
        SkeletonLine { objectName: "relationshipSearchSkeleton"; width: column.width; height: 44 }
        Row {
            objectName: "relationshipTabsSkeleton"
            spacing: 8
            SkeletonPill { width: 72 }
            SkeletonPill { width: 66 }
            SkeletonPill { width: 66 }
            SkeletonPill { width: 74 }
            SkeletonPill { width: 68 }
        }
        WorkstationRelationshipListSkeleton {
            width: column.width
            height: Math.max(0, column.height - y)
            compact: panel.compact
            itemCount: 5
        }
    }
}
