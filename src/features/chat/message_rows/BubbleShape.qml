import QtQuick
import QtQuick.Shapes
import Ravovod

// A chat bubble's surface: a rounded box whose four corners have their own radii, filled
// with one colour or with one of the theme's gradient maps (see GradientBox), with an
// optional outline.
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
    function _r(r) { return Math.max(0.01, Math.min(r, width / 2, height / 2)); }

    antialiasing: true

    ShapePath {
        id: outline
        readonly property real i: box.borderWidth / 2
        strokeColor: box.borderWidth > 0 ? box.borderColor : "transparent"
        strokeWidth: box.borderWidth > 0 ? box.borderWidth : -1
        fillColor: box.fillColor
        fillGradient: box.gradient ? linear : null

        startX: box._r(box.topLeft); startY: outline.i
        PathLine { x: box.width - box._r(box.topRight); y: outline.i }
        PathArc { x: box.width - outline.i; y: box._r(box.topRight); radiusX: box._r(box.topRight); radiusY: radiusX }
        PathLine { x: box.width - outline.i; y: box.height - box._r(box.bottomRight) }
        PathArc { x: box.width - box._r(box.bottomRight); y: box.height - outline.i; radiusX: box._r(box.bottomRight); radiusY: radiusX }
        PathLine { x: box._r(box.bottomLeft); y: box.height - outline.i }
        PathArc { x: outline.i; y: box.height - box._r(box.bottomLeft); radiusX: box._r(box.bottomLeft); radiusY: radiusX }
        PathLine { x: outline.i; y: box._r(box.topLeft) }
        PathArc { x: box._r(box.topLeft); y: outline.i; radiusX: box._r(box.topLeft); radiusY: radiusX }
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
