import QtQuick
import Qt5Compat.GraphicalEffects
import Ravovod

// The sweep over a loading placeholder: the shapes inside take the colour of a band that
// runs from left to right once every 1.5 s (base, highlight, base over a box three widths
// wide); when the window system asks for no animations the shapes stand still in their
// own colours.
Item {
    id: skeleton

    default property alias content: shapes.data
    readonly property bool animationsDisabled: support.animationsDisabled
    readonly property bool dark: AppTheme.isDark
    property real progress

    implicitWidth: shapes.childrenRect.width
    implicitHeight: shapes.childrenRect.height

    SkeletonSupport { id: support }

    readonly property color baseColor: AppTheme.over(AppTheme.withAlpha(AppTheme.colors.onSurface, support.sweepBaseAlpha(dark)),
                                                     AppTheme.colors.surfaceContainerHighest)
    readonly property color highlightColor: AppTheme.over(AppTheme.withAlpha(AppTheme.colors.onSurface, support.sweepHighlightAlpha(dark)),
                                                          AppTheme.colors.surface)

    Item {
        id: shapes
        objectName: "skeletonShapes"
        anchors.fill: parent
        visible: skeleton.animationsDisabled
    }

    Item {
        id: band
        anchors.fill: parent
        visible: false
        Rectangle {
            x: 2 * skeleton.width * skeleton.progress - 2 * skeleton.width
            width: 3 * skeleton.width
            height: parent.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: skeleton.baseColor }
                GradientStop { position: 0.35; color: skeleton.baseColor }
                GradientStop { position: 0.5; color: skeleton.highlightColor }
                GradientStop { position: 0.65; color: skeleton.baseColor }
                GradientStop { position: 1.0; color: skeleton.baseColor }
            }
        }
    }

    OpacityMask {
        objectName: "skeletonSweep"
        anchors.fill: parent
        visible: !skeleton.animationsDisabled
        source: band
        maskSource: shapes
    }

    NumberAnimation on progress {
        objectName: "skeletonSweepAnimation"
        running: !skeleton.animationsDisabled && skeleton.visible
        from: 0
        to: 1
        duration: 1500
        loops: Animation.Infinite
    }
}
