import QtQuick
import QtQuick.Shapes
import Ravovod

// The relationship section's line icons: people, eye and envelope of its own, the rest from
// the chat workspace's set.
Item {
    id: glyph

    property string name: ""
    property color color: AppTheme.colors.onSurface
    property real size: 16

    implicitWidth: size
    implicitHeight: size

    readonly property var _paths: ({
        "people": "M9 11 A3.2 3.2 0 1 1 8.99 11 M3 20 A6 5 0 0 1 15 20 M16 5.5 A3 3 0 1 1 15.99 5.5 M16.5 14 A5 4.5 0 0 1 21 18.5",
        "eye": "M2.5 12 C5 6.5 19 6.5 21.5 12 C19 17.5 5 17.5 2.5 12 Z M12 9.2 A2.8 2.8 0 1 1 11.99 9.2",
        "mail": "M3.5 6 L20.5 6 L20.5 18 L3.5 18 Z M3.5 6.5 L12 13 L20.5 6.5",
        "unreadMail": "M3.5 7 L16 7 M20.5 11 L20.5 18 L3.5 18 L3.5 7 M3.5 7.5 L12 13.5 L16.5 10 M19.5 4 A2.2 2.2 0 1 1 19.49 4",
        "chat": "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 A2 2 0 0 1 4.5 14.5 Z"
    })

    Shape {
        visible: glyph._paths[glyph.name] !== undefined
        width: 24
        height: 24
        antialiasing: true
        scale: glyph.size / 24
        transformOrigin: Item.TopLeft
        ShapePath {
            strokeColor: glyph.color
            strokeWidth: 1.9
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: glyph._paths[glyph.name] || "" }
        }
    }
    ChatGlyph {
        visible: glyph._paths[glyph.name] === undefined
        name: glyph._paths[glyph.name] === undefined ? glyph.name : ""
        color: glyph.color
        size: glyph.size
    }
}
