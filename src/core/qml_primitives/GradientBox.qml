import QtQuick
import QtQuick.Shapes
import Ravovod

// A rounded box filled with one of the theme's gradients (the maps AppTheme gives:
// kind, colors, stops, x1/y1/x2/y2 in alignment coordinates, radius) and an optional
// outline. Gradients of two or three stops are drawn exactly.
Item {
    id: box

    property var gradient: null
    property color fallbackColor: "transparent"
    property real radius: 0
    property color borderColor: "transparent"
    property real borderWidth: 0

    readonly property bool _radial: !!gradient && gradient.kind === "radial"
    readonly property var _colors: gradient ? gradient.colors : [fallbackColor, fallbackColor]
    readonly property var _stops: gradient ? gradient.stops : [0, 1]

    function _stopColor(i) {
        const c = box._colors;
        if (c.length >= 3) return c[i];
        if (i === 0) return c[0];
        if (i === 2) return c[c.length - 1];
        return Qt.rgba((c[0].r + c[1].r) / 2, (c[0].g + c[1].g) / 2, (c[0].b + c[1].b) / 2, (c[0].a + c[1].a) / 2);
    }
    function _stopPos(i) {
        const s = box._stops;
        if (s.length >= 3) return s[i];
        return i === 0 ? 0 : (i === 2 ? 1 : 0.5);
    }

    Shape {
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            id: outline
            readonly property real r: Math.max(0, Math.min(box.radius, box.width / 2, box.height / 2))
            readonly property real inset: box.borderWidth / 2
            strokeColor: box.borderWidth > 0 ? box.borderColor : "transparent"
            strokeWidth: box.borderWidth > 0 ? box.borderWidth : -1
            fillGradient: box._radial ? radial : linear

            startX: outline.r; startY: outline.inset
            PathLine { x: box.width - outline.r; y: outline.inset }
            PathArc { x: box.width - outline.inset; y: outline.r; radiusX: Math.max(0.01, outline.r - outline.inset); radiusY: radiusX }
            PathLine { x: box.width - outline.inset; y: box.height - outline.r }
            PathArc { x: box.width - outline.r; y: box.height - outline.inset; radiusX: Math.max(0.01, outline.r - outline.inset); radiusY: radiusX }
            PathLine { x: outline.r; y: box.height - outline.inset }
            PathArc { x: outline.inset; y: box.height - outline.r; radiusX: Math.max(0.01, outline.r - outline.inset); radiusY: radiusX }
            PathLine { x: outline.inset; y: outline.r }
            PathArc { x: outline.r; y: outline.inset; radiusX: Math.max(0.01, outline.r - outline.inset); radiusY: radiusX }
        }
    }

    LinearGradient {
        id: linear
        x1: box.gradient ? (box.gradient.x1 + 1) / 2 * box.width : 0
        y1: box.gradient ? (box.gradient.y1 + 1) / 2 * box.height : 0
        x2: box.gradient ? (box.gradient.x2 + 1) / 2 * box.width : box.width
        y2: box.gradient ? (box.gradient.y2 + 1) / 2 * box.height : box.height
        GradientStop { position: box._stopPos(0); color: box._stopColor(0) }
        GradientStop { position: box._stopPos(1); color: box._stopColor(1) }
        GradientStop { position: box._stopPos(2); color: box._stopColor(2) }
    }
    RadialGradient {
        id: radial
        centerX: box.width / 2
        centerY: box.height / 2
        focalX: centerX
        focalY: centerY
        centerRadius: (box.gradient && box.gradient.radius !== undefined ? box.gradient.radius : 0.5) * Math.min(box.width, box.height)
        focalRadius: 0
        GradientStop { position: box._stopPos(0); color: box._stopColor(0) }
        GradientStop { position: box._stopPos(1); color: box._stopColor(1) }
        GradientStop { position: box._stopPos(2); color: box._stopColor(2) }
    }
}
