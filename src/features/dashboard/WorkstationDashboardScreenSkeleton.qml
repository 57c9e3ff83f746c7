import QtQuick
import Ravovod

// The overview while the first account list loads: a top bar and the page's sections as
// grey shapes under the sweep.
Rectangle {
    id: skeleton
    objectName: "dashboardSkeleton"
    color: AppTheme.colors.surfaceContainerLowest

    WorkstationSkeleton {
        anchors.fill: parent
        anchors.margins: 24
        Column {
            width: parent.width
            spacing: 16
            SkeletonLine { width: parent.width; height: 150; radius: 24 }
            SkeletonLine { width: parent.width; height: 80; radius: 20 }
            SkeletonLine { width: parent.width; height: 64; radius: 20 }
            Row {
                width: parent.width
                spacing: 12
                Repeater {
                    model: 4
                    delegate: SkeletonLine { width: (parent.width - 36) / 4; height: 120; radius: 20 }
                }
            }
            Row {
                width: parent.width
                spacing: 16
                SkeletonLine { width: (parent.width - 16) * 7 / 12; height: 320; radius: 20 }
                SkeletonLine { width: (parent.width - 16) * 5 / 12; height: 320; radius: 20 }
            }
        }
    }
}
