import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The theme's vertical scroll bar: nothing is drawn while the content fits or while the
// operator neither scrolls nor points at the list; then a rounded thumb (6 px, 8 px under
// the pointer) over a faint track, coloured by the theme's scroll-bar tokens.
Basic.ScrollBar {
    id: bar

    readonly property var tokens: AppTheme.components.scrollbar
    // Shown: the content overflows and the list is being scrolled, dragged or pointed at.
    readonly property bool shown: policy !== Basic.ScrollBar.AlwaysOff && size < 1.0
                                  && (active || hovered || pressed || pointerOver)
    // Set by the owner when the pointer is over the list the bar belongs to.
    property bool pointerOver: false
    readonly property real thickness: hovered || pressed ? tokens.hoverThickness : tokens.thickness

    policy: Basic.ScrollBar.AsNeeded
    hoverEnabled: true
    minimumSize: height > 0 ? Math.min(1, tokens.minThumbLength / height) : 0
    topPadding: tokens.mainAxisMargin
    bottomPadding: tokens.mainAxisMargin
    leftPadding: tokens.crossAxisMargin
    rightPadding: tokens.crossAxisMargin
    implicitWidth: thickness + leftPadding + rightPadding

    background: Item {
        Rectangle {
            objectName: "scrollBarTrack"
            anchors.fill: parent
            anchors.leftMargin: bar.leftPadding
            anchors.rightMargin: bar.rightPadding
            visible: bar.shown && (bar.hovered || bar.pressed)
            radius: bar.tokens.thumbRadius
            color: bar.tokens.trackColor
            border.color: bar.tokens.trackBorderColor
        }
    }
    contentItem: Rectangle {
        objectName: "scrollBarThumb"
        implicitWidth: bar.thickness
        implicitHeight: bar.tokens.minThumbLength
        radius: bar.tokens.thumbRadius
        color: bar.pressed ? bar.tokens.thumbDragged : bar.hovered ? bar.tokens.thumbHovered : bar.tokens.thumb
        opacity: bar.shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
}
