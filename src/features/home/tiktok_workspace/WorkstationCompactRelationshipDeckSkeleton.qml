import QtQuick
import Ravovod

// The compact relationship deck while its counts load and none is held: the deck's panel
// (surface at 0.78, radius 18) and, under the sweep, its title line, three pills and the
// open button.
Rectangle {
    id: deck
    objectName: "compactRelationshipDeckSkeleton"
    implicitHeight: 10 + 34 + 10
    radius: 18
    color: AppTheme.withAlpha(AppTheme.colors.surface, 0.78)

    WorkstationSkeleton {
        x: 12
        y: 10
        width: Math.max(0, deck.width - 24)
        height: 34
        Item {
            id: title
            width: 84
            height: 34
            SkeletonLine { anchors.verticalCenter: parent.verticalCenter; widthFactor: 0.92; height: 14 }
        }
        Item {
            x: title.width + 10
            width: Math.max(0, parent.width - x - 10 - 68)
            height: 34
            clip: true
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                SkeletonPill { width: 78 }
                SkeletonPill { width: 84 }
                SkeletonPill { width: 82 }
            }
        }
        SkeletonLine { x: parent.width - 68; width: 68; height: 34 }
    }
}
