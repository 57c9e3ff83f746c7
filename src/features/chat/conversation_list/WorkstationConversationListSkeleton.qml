pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// The conversation list's loading placeholder, under one sweep: `itemCount` tiles that do
// not scroll, at the real list's insets. A full tile is an avatar and two lines (the first
// and fourth with an unread badge); a compact tile is the avatar alone (the first and fourth
// with the small unread dot).
Item {
    id: skeleton
    objectName: "conversationListSkeleton"
    property bool compact: false
    property int itemCount: 7
    clip: true

    WorkstationSkeleton {
        x: skeleton.compact ? 6 : 8
        y: 8
        width: skeleton.width - 2 * x
        height: skeleton.height - y - 12

        Column {
            id: rows
            width: parent.width
            spacing: skeleton.compact ? 8 : 10
            Repeater {
                model: skeleton.itemCount
                delegate: SkeletonFrame {
                    id: tile
                    required property int index
                    readonly property bool showUnread: index === 0 || index === 3
                    objectName: "conversationSkeletonTile" + index
                    width: rows.width
                    height: skeleton.compact ? 58 : 78
                    radius: skeleton.compact ? 18 : 16
                    borderAlpha: 0.16

                    // Compact: the avatar centred, the dot 6 below the top and 10 in from the right.
                    SkeletonCircle {
                        visible: skeleton.compact
                        anchors.centerIn: parent
                        size: 36
                    }
                    SkeletonCircle {
                        objectName: "unreadDot"
                        visible: skeleton.compact && tile.showUnread
                        x: tile.width - 10 - width
                        y: 8 + 6
                        size: 10
                    }

                    // Full: avatar, two lines, the unread badge.
                    SkeletonCircle {
                        id: avatar
                        visible: !skeleton.compact
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        size: 42
                    }
                    Column {
                        visible: !skeleton.compact
                        x: avatar.x + avatar.width + 12
                        width: (tile.showUnread ? badge.x - 10 : tile.width - 12) - x
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        SkeletonLine { widthFactor: 0.58; height: 13 }
                        SkeletonLine { widthFactor: 0.88; height: 11 }
                    }
                    SkeletonLine {
                        id: badge
                        visible: !skeleton.compact && tile.showUnread
                        x: tile.width - 12 - width
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                    }
                }
            }
        }
    }
}
