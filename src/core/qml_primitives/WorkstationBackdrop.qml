import QtQuick
import Ravovod

// The branded page backdrop: the theme's backdrop gradient with a brand-pink glow and a
// teal glow. Glow centres are alignment coordinates (-1..1 over the page). The fill and the
// glows are soft (no edge; the glows fade out before theirs): each is painted at a quarter of
// the pixels and drawn stretched, a sixteenth of the memory of a window-sized picture.
Item {
    id: backdrop

    property point brandGlowCenter: Qt.point(-0.92, -0.88)
    property real brandGlowSize: 420
    property point secondaryGlowCenter: Qt.point(0.94, 0.94)
    property real secondaryGlowSize: 520

    clip: true

    GradientBox {
        pictureScale: 0.25
        anchors.fill: parent
        gradient: AppTheme.workstation.backdropGradient
    }
    GradientBox {
        pictureScale: 0.25
        width: backdrop.brandGlowSize
        height: width
        x: (backdrop.brandGlowCenter.x + 1) / 2 * backdrop.width - width / 2
        y: (backdrop.brandGlowCenter.y + 1) / 2 * backdrop.height - height / 2
        gradient: AppTheme.workstation.brandGlow
    }
    GradientBox {
        pictureScale: 0.25
        width: backdrop.secondaryGlowSize
        height: width
        x: (backdrop.secondaryGlowCenter.x + 1) / 2 * backdrop.width - width / 2
        y: (backdrop.secondaryGlowCenter.y + 1) / 2 * backdrop.height - height / 2
        gradient: AppTheme.workstation.secondaryGlow
    }
}
