import QtQuick
import Ravovod

// What the peer profile card shows inside its frame while the profile loads, under one
// sweep: the avatar and two name lines (with the refresh button's shape when the card offers
// it), a row of three chips (cut off at the card's edge), and two equal stat blocks.
Item {
    id: skeleton
    objectName: "profileCardSkeleton"
    property bool showActions: false
    implicitHeight: 44 + 12 + chips.height + 12 + 34
    height: implicitHeight
    clip: true

    WorkstationSkeleton {
        anchors.fill: parent
        Item {
            id: content
            width: parent.width
            height: parent.height
            SkeletonCircle { id: avatar; size: 44 }
            Column {
                x: avatar.width + 10
                width: (skeleton.showActions ? refresh.x - 8 : content.width) - x
                anchors.verticalCenter: avatar.verticalCenter
                spacing: 8
                SkeletonLine { widthFactor: 0.54; height: 14 }
                SkeletonLine { widthFactor: 0.34; height: 11 }
            }
            SkeletonLine {
                id: refresh
                objectName: "profileCardSkeletonRefresh"
                visible: skeleton.showActions
                x: content.width - width
                anchors.verticalCenter: avatar.verticalCenter
                width: 68
                height: 34
            }
            Row {
                id: chips
                y: avatar.height + 12
                spacing: 8
                SkeletonPill { width: 88 }
                SkeletonPill { width: 92 }
                SkeletonPill { width: 86 }
            }
            Row {
                y: chips.y + chips.height + 12
                width: content.width
                spacing: 8
                SkeletonLine { width: (content.width - 8) / 2; height: 34 }
                SkeletonLine { width: (content.width - 8) / 2; height: 34 }
            }
        }
    }
}
