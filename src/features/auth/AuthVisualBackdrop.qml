import QtQuick
import Ravovod

// The static backdrop of the splash and sign-in screens: the theme's page gradient, a
// vertical wash, two glows, a centred halo and a soft highlight, all still and ignoring the
// pointer, drawn once in a layer of their own so the screens above repaint without it. The
// gradient boxes are soft (no edge shows): painted at a quarter of the pixels, stretched.
// Alignments run from -1 to 1 across the area.
Item {
    id: backdrop

    property point primaryGlowAlignment: Qt.point(-0.92, -0.88)
    property real primaryGlowSize: 420
    property point secondaryGlowAlignment: Qt.point(0.94, 0.94)
    property real secondaryGlowSize: 520
    default property alias child: content.data

    readonly property bool dark: AppTheme.isDark

    function _placeX(alignmentX, w) { return (alignmentX + 1) / 2 * (backdrop.width - w); }
    function _placeY(alignmentY, h) { return (alignmentY + 1) / 2 * (backdrop.height - h); }

    Item {
        id: layers
        anchors.fill: parent
        clip: true
        layer.enabled: backdrop.width > 0 && backdrop.height > 0
        // Shown as it is, through no effect: the picture needs no mirroring, which the software
        // renderer would do in a second window-sized copy.
        layer.textureMirroring: ShaderEffectSource.NoMirroring

        GradientBox {
            pictureScale: 0.25
            anchors.fill: parent
            gradient: AppTheme.workstation.backdropGradient
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, backdrop.dark ? 0.02 : 0.22) }
                GradientStop { position: 0.42; color: Qt.rgba(1, 1, 1, 0) }
                GradientStop { position: 0.4201; color: Qt.rgba(0, 0, 0, 0) }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, backdrop.dark ? 0.12 : 0.03) }
            }
        }
        GradientBox {
            pictureScale: 0.25
            objectName: "primaryGlow"
            width: backdrop.primaryGlowSize
            height: width
            x: backdrop._placeX(backdrop.primaryGlowAlignment.x, width)
            y: backdrop._placeY(backdrop.primaryGlowAlignment.y, height)
            radius: width / 2
            gradient: AppTheme.workstation.brandGlow
        }
        GradientBox {
            pictureScale: 0.25
            objectName: "secondaryGlow"
            width: backdrop.secondaryGlowSize
            height: width
            x: backdrop._placeX(backdrop.secondaryGlowAlignment.x, width)
            y: backdrop._placeY(backdrop.secondaryGlowAlignment.y, height)
            radius: width / 2
            gradient: AppTheme.workstation.secondaryGlow
        }
        GradientBox {
            pictureScale: 0.25
            width: 760
            height: 760
            anchors.centerIn: parent
            radius: 380
            gradient: ({ kind: "radial",
                         colors: [AppTheme.withAlpha(AppTheme.colors.surface, backdrop.dark ? 0.08 : 0.34),
                                  AppTheme.withAlpha(AppTheme.colors.surface, 0)],
                         stops: [0, 1] })
        }
        Rectangle {
            width: 420
            height: 180
            radius: 90
            x: backdrop._placeX(0.15, width)
            y: backdrop._placeY(-0.6, height)
            rotation: 0
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, backdrop.dark ? 0.035 : 0.16) }
                GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
    }

    Item {
        id: content
        anchors.fill: parent
    }
}
