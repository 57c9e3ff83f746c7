pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// A soft drop shadow behind a rounded box: a few translucent rounded layers spreading out
// from the box's outline (no shader effects, so it draws on every scene-graph backend).
// Place it as a sibling behind the box, filling the same geometry.
Item {
    id: shadow

    property real radius: 16
    property color color: "#000000"
    property real strength: 0.16
    property real blur: 18
    property real offsetY: 6
    readonly property int _layers: 6

    Repeater {
        model: shadow._layers
        Rectangle {
            id: shadowLayer
            required property int index
            readonly property real grow: (shadowLayer.index + 1) / shadow._layers * shadow.blur
            x: -grow / 2
            y: -grow / 2 + shadow.offsetY
            width: shadow.width + grow
            height: shadow.height + grow
            radius: shadow.radius + grow / 2
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b,
                           shadow.strength / shadow._layers * (1 - shadowLayer.index / (shadow._layers + 1)))
        }
    }
}
