import QtQuick
import QtQuick.Shapes
import Ravovod

// The voice panel's line icons on a 24 × 24 grid, scaled to `size`; other names come from
// the composer's set. `filled` paints the inside too (the play and pause symbols).
Item {
    id: glyph

    property string name: ""
    property color color: AppTheme.colors.onSurface
    property real size: 20
    property real strokeWidth: 1.9
    property bool filled: false

    implicitWidth: size
    implicitHeight: size

    // The path of an icon by name. A function, not a table: a table would be built anew for
    // every icon made; this builds only the one asked for.
    function _pathOf(name: string): string {
        switch (name) {
        case "pause": return "M8 5.5 L10 5.5 L10 18.5 L8 18.5 Z M14 5.5 L16 5.5 L16 18.5 L14 18.5 Z";
        case "play": return "M8 5 L19 12 L8 19 Z";
        case "check": return "M5 12.5 L10 17.5 L19 7";
        case "check_circle": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8 12.4 L11 15.4 L16.4 9.4";
        case "refresh": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7";
        case "audio_file": return "M6 3 L14 3 L19 8 L19 21 L6 21 Z M14 3 L14 8 L19 8 M11 17.5 A1.5 1.5 0 1 1 10.99 17.5 M12.5 17.5 L12.5 11 L15.5 12";
        case "error": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7.5 L12 13 M12 16.3 L12 16.4";
        }
        return "";
    }
    readonly property string _path: _pathOf(name)

    Shape {
        visible: glyph._path.length > 0
        width: 24
        height: 24
        scale: glyph.size / 24
        transformOrigin: Item.TopLeft
        antialiasing: true
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true
        layer.textureSize.width: Math.ceil(glyph.size * 2)
        layer.textureSize.height: Math.ceil(glyph.size * 2)
        ShapePath {
            strokeColor: glyph.color
            strokeWidth: glyph.strokeWidth
            fillColor: glyph.filled ? glyph.color : "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: glyph._path }
        }
    }
    ComposerGlyph {
        visible: glyph._path.length === 0
        anchors.fill: parent
        name: glyph._path.length === 0 ? glyph.name : ""
        color: glyph.color
        size: glyph.size
    }
}
