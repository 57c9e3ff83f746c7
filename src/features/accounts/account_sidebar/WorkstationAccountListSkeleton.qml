pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// The account list's loading placeholder, under one sweep: `itemCount` cards 10 apart that
// do not scroll, the second one highlighted. Expanded: avatar, two lines and a row of a
// short line and a chip; the rail form: the avatar alone, centred.
Item {
    id: skeleton
    objectName: "accountListSkeleton"
    property bool expanded: true
    property int itemCount: 6
    clip: true

    WorkstationSkeleton {
        x: skeleton.expanded ? 10 : 8
        y: 10
        width: skeleton.width - 2 * x
        height: skeleton.height - y - 14

        Column {
            id: rows
            width: parent.width
            spacing: 10
            Repeater {
                model: skeleton.itemCount
                delegate: SkeletonFrame {
                    id: card
                    required property int index
                    objectName: "accountSkeletonCard" + index
                    width: rows.width
                    height: skeleton.expanded ? 92 : 70
                    radius: skeleton.expanded ? 18 : 20
                    borderAlpha: 0.18
                    color: index === 1 ? AppTheme.colors.surfaceContainerHigh : AppTheme.colors.surfaceContainerLow

                    SkeletonCircle {
                        id: avatar
                        x: skeleton.expanded ? 12 : (card.width - width) / 2
                        anchors.verticalCenter: parent.verticalCenter
                        size: skeleton.expanded ? 44 : 38
                    }
                    Column {
                        visible: skeleton.expanded
                        x: avatar.x + avatar.width + 12
                        width: card.width - 12 - x
                        anchors.verticalCenter: parent.verticalCenter
                        SkeletonLine { widthFactor: 0.62; height: 14 }
                        Item { width: 1; height: 10 }
                        SkeletonLine { widthFactor: 0.84; height: 11 }
                        Item { width: 1; height: 8 }
                        Item {
                            width: parent.width
                            height: 22
                            SkeletonLine {
                                anchors.verticalCenter: parent.verticalCenter
                                width: (parent.width - 10 - 52) * 0.46
                                height: 10
                            }
                            SkeletonLine { x: parent.width - width; width: 52; height: 22 }
                        }
                    }
                }
            }
        }
    }
}
