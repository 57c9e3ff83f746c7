import QtQuick
import Ravovod

// A delivery line icon: a line icon by name, or "spinner", a turning arc (three quarters of
// a circle, 2 px wide, 1 px inside the icon's edge). One picture item either way: a delivery
// line holds two of these in every own message's row.
AccountViewIcon {
    id: icon

    readonly property bool spinning: name === "spinner"

    path: spinning ? _arcPath(size) : _pathOf(name)
    strokeWidth: spinning ? 2 * 24 / Math.max(size, 1) : 1.9

    // The arc on the 24-unit grid the picture is drawn on: from three o'clock, clockwise to
    // twelve.
    function _arcPath(side: real): string {
        const r = (side - 2) / 2 * 24 / Math.max(side, 1);
        return "M" + (12 + r) + " 12 A" + r + " " + r + " 0 1 1 12 " + (12 - r);
    }

    // The turn is the spinner's alone: any other icon stands upright.
    onSpinningChanged: if (!spinning) rotation = 0
    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: icon.spinning && icon.visible
    }
}
