pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// One shimmering shape of the search placeholder. The light band's centre sits at
// 0.5 + slidePercent of the width and fades to the base colour 0.16 widths either
// side: the gradient base, base, light, base, base at 0, 0.34, 0.5, 0.66, 1, shifted.
Rectangle {
    id: box
    // The sweep and the colours, from the placeholder card.
    property real slidePercent: -1.2
    property color base: "transparent"
    property color light: "transparent"
    readonly property real centre: 0.5 + slidePercent
    function colorAt(x) {
        const k = Math.max(0, 1 - Math.abs(x - centre) / 0.16);
        return Qt.rgba(base.r + (light.r - base.r) * k, base.g + (light.g - base.g) * k,
                       base.b + (light.b - base.b) * k, 1);
    }
    function clamp(x) { return Math.max(0, Math.min(1, x)); }
    radius: 8
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: box.colorAt(0) }
        GradientStop { position: box.clamp(box.centre - 0.16); color: box.colorAt(box.clamp(box.centre - 0.16)) }
        GradientStop { position: box.clamp(box.centre); color: box.colorAt(box.clamp(box.centre)) }
        GradientStop { position: box.clamp(box.centre + 0.16); color: box.colorAt(box.clamp(box.centre + 0.16)) }
        GradientStop { position: 1; color: box.colorAt(1) }
    }
}
