import QtQuick
import Ravovod

// The placeholder of one result card while a first page loads: a 48 px round avatar, a
// name and a handle line beside an action-button block, two text lines and three chips.
// Every shape carries its own sweep: a horizontal gradient (base, base, light, base, base
// at 0, 0.34, 0.5, 0.66, 1) moved by 2.4 t − 1.2 box widths, t running 0 → 1 every 1350 ms.
Rectangle {
    id: skeleton
    objectName: "conversationSearchCandidateSkeleton"
    // The animation value (0 to 1); runs while the placeholder is shown.
    property real t
    readonly property real slidePercent: 2.4 * t - 1.2
    readonly property color base: AppTheme.colors.surfaceContainerHighest
    readonly property color light: Qt.tint(base, AppTheme.withAlpha(AppTheme.colors.surface, 0.42))

    implicitHeight: 150
    radius: 18
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)

    NumberAnimation on t {
        from: 0
        to: 1
        duration: 1350
        loops: Animation.Infinite
        running: skeleton.visible
    }

    Item {
        anchors.fill: parent
        anchors.margins: 16
        ConversationSearchSkeletonBox { slidePercent: skeleton.slidePercent; base: skeleton.base; light: skeleton.light; id: avatar; width: 48; height: 48; radius: 24 }
        ConversationSearchSkeletonBox { slidePercent: skeleton.slidePercent; base: skeleton.base; light: skeleton.light; id: action; anchors.right: parent.right; width: 96; height: 34; radius: 12 }
        ConversationSearchSkeletonBox { slidePercent: skeleton.slidePercent; base: skeleton.base; light: skeleton.light;
            id: nameLine
            anchors.left: avatar.right; anchors.leftMargin: 12
            anchors.right: action.left; anchors.rightMargin: 40
            y: 4; height: 16
        }
        ConversationSearchSkeletonBox { slidePercent: skeleton.slidePercent; base: skeleton.base; light: skeleton.light;
            anchors.left: nameLine.left
            width: nameLine.width * 0.6
            y: 28; height: 12
        }
        ConversationSearchSkeletonBox { slidePercent: skeleton.slidePercent; base: skeleton.base; light: skeleton.light; id: text1; y: 62; width: parent.width; height: 12 }
        ConversationSearchSkeletonBox { slidePercent: skeleton.slidePercent; base: skeleton.base; light: skeleton.light; y: 82; width: parent.width * 0.7; height: 12 }
        Row {
            y: 104
            spacing: 8
            ConversationSearchSkeletonBox { slidePercent: skeleton.slidePercent; base: skeleton.base; light: skeleton.light; width: 64; height: 20; radius: 10 }
            ConversationSearchSkeletonBox { slidePercent: skeleton.slidePercent; base: skeleton.base; light: skeleton.light; width: 76; height: 20; radius: 10 }
            ConversationSearchSkeletonBox { slidePercent: skeleton.slidePercent; base: skeleton.base; light: skeleton.light; width: 56; height: 20; radius: 10 }
        }
    }
}
