import QtQuick
import QtQuick.Shapes
import Ravovod

// The icons of the add-conversation search that the chat glyph set lacks (people,
// person outline, person with a plus, question mark, place, verified, person search);
// any other name draws the chat glyph of that name.
Item {
    id: glyph
    property string name: ""
    property color color: AppTheme.colors.onSurface
    property real size: 16
    implicitWidth: size
    implicitHeight: size

    readonly property string _circle: "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12"
    readonly property var _paths: ({
        "person": "M12 4.5 A3.5 3.5 0 1 1 11.99 4.5 M5 19.5 A7 6 0 0 1 19 19.5",
        "people": "M9 5 A3 3 0 1 1 8.99 5 M3 19 A6 5.5 0 0 1 15 19 M16 5.2 A2.6 2.6 0 1 1 15.99 5.2 M16.5 13.5 A5 5 0 0 1 21 19",
        "person_add": "M10 4.5 A3.5 3.5 0 1 1 9.99 4.5 M3 19.5 A7 6 0 0 1 16 18 M19 9 L19 15 M16 12 L22 12",
        "help": _circle + " M9.5 9.5 A2.5 2.5 0 1 1 12.8 11.9 C12.2 12.2 12 12.7 12 13.5 M12 16.8 L12 16.9",
        "place": "M12 21 C8 16.5 5.5 13 5.5 9.5 A6.5 6.5 0 0 1 18.5 9.5 C18.5 13 16 16.5 12 21 Z M12 7.3 A2.2 2.2 0 1 1 11.99 7.3",
        "verified": "M12 3 L14.4 5 L17.5 4.8 L18.2 7.8 L20.8 9.5 L19.6 12.3 L20.8 15 L18.2 16.7 L17.5 19.7 L14.4 19.5 L12 21.5 L9.6 19.5 L6.5 19.7 L5.8 16.7 L3.2 15 L4.4 12.3 L3.2 9.5 L5.8 7.8 L6.5 4.8 L9.6 5 Z M8.6 12.3 L11 14.6 L15.6 10",
        "person_search": "M9 4.5 A3.5 3.5 0 1 1 8.99 4.5 M2.5 19.5 A6.5 6 0 0 1 12 14.2 M14 15.5 A3 3 0 1 0 20 15.5 A3 3 0 1 0 14 15.5 M19.2 17.7 L21.5 20",
        "chat_add": "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 A2 2 0 0 1 4.5 14.5 Z M12 7.5 L12 13.5 M9 10.5 L15 10.5"
    })
    readonly property bool _own: _paths[name] !== undefined

    Shape {
        visible: glyph._own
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
            strokeWidth: 1.9
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: glyph._paths[glyph.name] || "" }
        }
    }
    ChatGlyph {
        visible: !glyph._own
        name: glyph._own ? "" : glyph.name
        color: glyph.color
        size: glyph.size
    }
}
