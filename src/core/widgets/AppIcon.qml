import QtQuick
import QtQuick.Shapes
import Ravovod

// The workstation's line icons, drawn on a 24 × 24 grid and scaled to `size`.
Item {
    id: icon

    property string name: ""
    property color color: AppTheme.colors.onSurface
    property real size: 20
    property real strokeWidth: 1.9

    implicitWidth: size
    implicitHeight: size

    readonly property string _circle: "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12"
    readonly property var _paths: ({
        "close": "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5",
        "minimize": "M6 12.5 L18 12.5",
        "maximize": "M6 6 L18 6 L18 18 L6 18 Z",
        "restore": "M9 6 L18 6 L18 15 M6 9 L15 9 L15 18 L6 18 Z",
        "info": _circle + " M12 11 L12 16.5 M12 7.7 L12 7.8",
        "check_circle": _circle + " M8 12.4 L11 15.4 L16.4 9.4",
        "warning": "M12 3.8 L21.2 19.8 L2.8 19.8 Z M12 9.6 L12 14 M12 16.9 L12 17",
        "error": _circle + " M12 7.6 L12 13 M12 16.3 L12 16.4",
        "help": _circle + " M9.6 9.6 A2.45 2.45 0 1 1 12 12.1 L12 13.4 M12 16.4 L12 16.5",
        "wifi_off": "M3 10.2 A12.8 12.8 0 0 1 21 10.2 M6.2 13.5 A8.2 8.2 0 0 1 17.8 13.5 M9.3 16.6 A3.9 3.9 0 0 1 14.7 16.6 M12 19.6 L12 19.7 M3.5 3.5 L20.5 20.5",
        "cloud_off": "M7.2 18.5 L17.3 18.5 A3.9 3.9 0 0 0 17.6 10.7 A5.6 5.6 0 0 0 6.9 11.6 A3.5 3.5 0 0 0 7.2 18.5 Z M3.5 3.5 L20.5 20.5",
        "refresh": "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7",
        "logout": "M10 4.5 L6.5 4.5 A2 2 0 0 0 4.5 6.5 L4.5 17.5 A2 2 0 0 0 6.5 19.5 L10 19.5 M14.5 8 L18.5 12 L14.5 16 M18.5 12 L9.5 12",
        "chat": "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 L6.5 16.5 A2 2 0 0 1 4.5 14.5 Z"
    })

    Shape {
        width: 24
        height: 24
        scale: icon.size / 24
        transformOrigin: Item.TopLeft
        antialiasing: true
        // Curved strokes need multisampling to look smooth on every backend.
        layer.enabled: true
        layer.samples: 4
        layer.smooth: true
        layer.textureSize: Qt.size(Math.ceil(icon.size * 2), Math.ceil(icon.size * 2))

        ShapePath {
            strokeColor: icon.color
            strokeWidth: icon.strokeWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon._paths[icon.name] || "" }
        }
    }
}
