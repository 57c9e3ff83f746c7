import QtQuick
import Ravovod

// The media rows' line icons (cards, pictures, voice) on a 24 × 24 grid; every other name
// comes from MessageGlyph.
Item {
    id: glyph

    property string name: ""
    property color color: AppTheme.colors.onSurface
    property real size: 18
    property real strokeWidth: 1.9
    property bool filled: false

    implicitWidth: size
    implicitHeight: size

    readonly property var _paths: ({
        "shopping_bag": "M5 8 L19 8 L18 20 L6 20 Z M9 8 L9 6.5 A3 3 0 0 1 15 6.5 L15 8",
        "live_tv": "M3.5 7 L20.5 7 L20.5 18.5 L3.5 18.5 Z M8.5 3 L12 6.5 L15.5 3",
        "music_note": "M11.5 17 L11.5 4.5 L18 3.5 L18 7 L11.5 8 M11.5 17 A2.5 2.5 0 1 1 6.5 17 A2.5 2.5 0 1 1 11.5 17",
        "play_circle": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M10 8.5 L15.5 12 L10 15.5 Z",
        "play": "M8 5.5 L18.5 12 L8 18.5 Z",
        "pause": "M8.5 5.5 L8.5 18.5 M15.5 5.5 L15.5 18.5",
        "mic": "M12 3.5 A3 3 0 0 1 15 6.5 L15 11.5 A3 3 0 0 1 9 11.5 L9 6.5 A3 3 0 0 1 12 3.5 Z M5.5 11 A6.5 6.5 0 0 0 18.5 11 M12 17.5 L12 20.5",
        "image": "M4 5 L20 5 L20 19 L4 19 Z M4 16 L9 11 L13 15 L15.5 12.5 L20 17 M15.5 7.3 A1.2 1.2 0 1 0 15.5 9.7 A1.2 1.2 0 1 0 15.5 7.3",
        "broken_image": "M4 5 L20 5 L20 11 L16 13 L12 10.5 L8 13.5 L4 11.5 Z M4 15 L8 17 L12 14.5 L16 17 L20 15 L20 19 L4 19 Z",
        "sticker": "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M8.5 14 A4 4 0 0 0 15.5 14 M9 9.5 L9 10 M15 9.5 L15 10"
    })
    readonly property bool _own: _paths[name] !== undefined

    MessageGlyph {
        visible: !glyph._own
        anchors.centerIn: parent
        name: glyph.name
        color: glyph.color
        size: glyph.size
        strokeWidth: glyph.strokeWidth
    }
    // A picture of the stroked path, as AccountViewIcon's.
    PathGlyph {
        visible: glyph._own
        width: glyph.size
        height: glyph.size
        path: glyph._own ? glyph._paths[glyph.name] : ""
        color: glyph.color
        filled: glyph.filled
        strokeWidth: glyph.strokeWidth
    }
}
