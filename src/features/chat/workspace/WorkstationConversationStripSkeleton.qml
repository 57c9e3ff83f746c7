pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// The compact conversation strip's loading placeholder, under one sweep: `itemCount` cards
// side by side (38 % of the width each, 96 to 188) that do not scroll; what does not fit is
// cut off at the right.
Item {
    id: skeleton
    objectName: "conversationStripSkeleton"
    property int itemCount: 5
    clip: true
    SkeletonSupport { id: geometry }
    readonly property real cardWidth: geometry.stripCardWidth(width)

    WorkstationSkeleton {
        x: 12
        y: 6
        width: Math.max(0, skeleton.width - 24)
        height: Math.max(0, skeleton.height - 14)

        Row {
            spacing: 10
            height: parent.height
            Repeater {
                model: skeleton.itemCount
                delegate: SkeletonFrame {
                    id: card
                    required property int index
                    objectName: "stripSkeletonCard" + index
                    width: skeleton.cardWidth
                    height: parent.height
                    radius: 18
                    borderAlpha: 0.16
                    Item {
                        id: body
                        anchors.fill: parent
                        anchors.margins: 12
                        SkeletonCircle { id: avatar; size: 30 }
                        SkeletonLine {
                            x: avatar.width + 8
                            anchors.verticalCenter: avatar.verticalCenter
                            width: (body.width - x) * 0.7
                            height: 12
                        }
                        Column {
                            width: body.width
                            anchors.bottom: parent.bottom
                            spacing: 8
                            SkeletonLine { widthFactor: 0.92; height: 11 }
                            SkeletonLine { widthFactor: 0.52; height: 10 }
                        }
                    }
                }
            }
        }
    }
}
