import QtQuick
import Ravovod

// A titled panel of the dashboard and statistics placeholders: a frame (surface, border
// 0.5; radius 18 below `breakpoint`, else 20; a shadow 3 down, blurred 12; inset 24) holding, under the sweep, the
// title line (a share of the outer width), the trailing line when given (below the title
// when narrow, at the end of its row otherwise) and, after a gap of 18 or 24, the body.
Item {
    id: panel
    property real titleWidthFactor: 0.3
    property real breakpoint: 560
    // The trailing element, a line: 0 wide for none.
    property real trailingWidth: 0
    property real trailingHeight: 26
    default property alias body: bodyBox.data
    readonly property var frame: support.panelFrame(panel.width, panel.breakpoint, panel.titleWidthFactor)
    readonly property bool narrow: panel.frame.narrow
    readonly property real innerWidth: Math.max(0, panel.width - 48)

    implicitHeight: 24 + header.height + panel.frame.bodyGap + bodyBox.childrenRect.height + 24

    SkeletonSupport { id: support }

    SoftShadow {
        objectName: "skeletonShadow"
        anchors.fill: parent
        radius: panel.frame.radius
        color: AppTheme.colors.shadow
        strength: 0.05
        blur: 12
        offsetY: 3
    }
    Rectangle {
        anchors.fill: parent
        radius: panel.frame.radius
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
    }
    WorkstationSkeleton {
        x: 24
        y: 24
        width: panel.innerWidth
        height: Math.max(0, panel.height - 48)
        Item {
            id: header
            width: parent.width
            height: panel.narrow && panel.trailingWidth > 0 ? 20 + 10 + panel.trailingHeight
                                                            : Math.max(20, panel.trailingWidth > 0 ? panel.trailingHeight : 0)
            SkeletonLine {
                objectName: "skeletonPanelTitle"
                width: panel.frame.titleWidth
                height: 20
            }
            SkeletonLine {
                visible: panel.trailingWidth > 0
                x: panel.narrow ? 0 : parent.width - width
                y: panel.narrow ? 30 : 0
                width: panel.trailingWidth
                height: panel.trailingHeight
            }
        }
        Item {
            id: bodyBox
            y: header.height + panel.frame.bodyGap
            width: parent.width
            height: childrenRect.height
        }
    }
}
