import QtQuick
import QtQuick.Shapes
import Ravovod

// A chat bubble's surface: a rounded box whose four corners have their own radii, filled
// with one colour or with one of the theme's gradient maps (see GradientBox), with an
// optional outline. Its path is one PathSvg made by BubbleOutline: a list row carries one
// path element, not eight.
Shape {
    id: box

    property real topLeft: 20
    property real topRight: 20
    property real bottomRight: 20
    property real bottomLeft: 20
    property color fillColor: "transparent"
    property var gradient: null
    property color borderColor: "transparent"
    property real borderWidth: 0

    readonly property var _colors: gradient ? gradient.colors : [fillColor, fillColor]

    antialiasing: true

    // The outline, traced half the border in from the box's edges.
    BubbleOutline {
        id: outlinePath
        width: box.width
        height: box.height
        topLeft: box.topLeft
        topRight: box.topRight
        bottomRight: box.bottomRight
        bottomLeft: box.bottomLeft
        inset: box.borderWidth / 2
    }
    ShapePath {
        strokeColor: box.borderWidth > 0 ? box.borderColor : "transparent"
        strokeWidth: box.borderWidth > 0 ? box.borderWidth : -1
        fillColor: box.fillColor
        fillGradient: box.gradient ? linear : null
        PathSvg { path: outlinePath.path }
    }
    LinearGradient {
        id: linear
        x1: box.gradient ? (box.gradient.x1 + 1) / 2 * box.width : 0
        y1: box.gradient ? (box.gradient.y1 + 1) / 2 * box.height : 0
        x2: box.gradient ? (box.gradient.x2 + 1) / 2 * box.width : box.width
        y2: box.gradient ? (box.gradient.y2 + 1) / 2 * box.height : box.height
        GradientStop { position: 0; color: box._colors[0] }
        GradientStop { position: 1; color: box._colors[box._colors.length - 1] }
    }
}
