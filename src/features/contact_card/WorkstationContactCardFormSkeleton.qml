import QtQuick
import Ravovod

// The contact card form while the card loads: a card (the form's card style, inset 14)
// holding, under the sweep, a title line, a field, a label and field, two fields side by
// side, a label and a tall field, and three chips.
Rectangle {
    id: card
    objectName: "contactCardFormSkeleton"
    // Fixed shapes: the column's height, whether or not it has been laid out yet.
    readonly property real shapesHeight: 14 + 12 + 44 + 14 + 12 + 8 + 40 + 10 + 40 + 14 + 12 + 8 + 84 + 14 + 24
    implicitHeight: 14 + shapesHeight + 14
    radius: 14
    color: AppTheme.colors.surfaceContainerLow
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.24)

    WorkstationSkeleton {
        x: 14
        y: 14
        width: Math.max(0, card.width - 28)
        height: card.shapesHeight
        Column {
            id: shapes
            width: parent.width
            SkeletonLine { widthFactor: 0.42; height: 14 }
            Item { width: 1; height: 12 }
            SkeletonLine { width: parent.width; height: 44 }
            Item { width: 1; height: 14 }
            SkeletonLine { widthFactor: 0.24; height: 12 }
            Item { width: 1; height: 8 }
            SkeletonLine { width: parent.width; height: 40 }
            Item { width: 1; height: 10 }
            Row {
                spacing: 8
                SkeletonLine { width: (shapes.width - 8) / 2; height: 40 }
                SkeletonLine { width: (shapes.width - 8) / 2; height: 40 }
            }
            Item { width: 1; height: 14 }
            SkeletonLine { widthFactor: 0.28; height: 12 }
            Item { width: 1; height: 8 }
            SkeletonLine { width: parent.width; height: 84 }
            Item { width: 1; height: 14 }
            Flow {
                width: parent.width
                spacing: 8
                SkeletonPill { width: 68 }
                SkeletonPill { width: 76 }
                SkeletonPill { width: 72 }
            }
        }
    }
}
