import QtQuick
import Ravovod

// The statistics screen while its figures load: the header, the toolbar, five summary
// cards and two rows of panels as grey shapes under the sweep.
Rectangle {
    id: skeleton
    objectName: "statsSkeleton"
    color: AppTheme.colors.surfaceContainerLowest

    WorkstationSkeleton {
        anchors.fill: parent
        anchors.margins: 24
        Column {
            width: parent.width
            spacing: 16
            SkeletonLine { width: parent.width; height: 180; radius: 24 }
            SkeletonLine { width: parent.width; height: 96; radius: 20 }
            Row {
                width: parent.width
                spacing: 16
                Repeater {
                    model: 5
                    delegate: SkeletonLine { width: (parent.width - 64) / 5; height: 150; radius: 20 }
                }
            }
            Row {
                width: parent.width
                spacing: 16
                SkeletonLine { width: (parent.width - 16) * 0.55; height: 320; radius: 20 }
                SkeletonLine { width: (parent.width - 16) * 0.45; height: 320; radius: 20 }
            }
        }
    }
}
