pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The line icons of the overview and the session list on the 24 × 24 grid of AppIcon;
// names drawn here are filled when `filled` is set (the pin); other names go to AppIcon.
// Drawn as a picture kept per window, path, size and colour (PathGlyph): a list of cards
// shows several of these per card, and a shape per icon parsed its path and built its
// geometry again for every card made or rebound.
PathGlyph {
    id: glyph

    property string name: ""
    property real size: 20

    color: AppTheme.colors.onSurface
    implicitWidth: size
    implicitHeight: size
    path: glyph._pathOf(glyph.name)

    function _pathOf(name: string): string {
        switch (name) {
        case "dashboard": return "M4 4 L11 4 L11 13 L4 13 Z M13 4 L20 4 L20 9 L13 9 Z M13 11 L20 11 L20 20 L13 20 Z M4 15 L11 15 L11 20 L4 20 Z"
        case "grid": return "M4.5 4.5 L10.5 4.5 L10.5 10.5 L4.5 10.5 Z M13.5 4.5 L19.5 4.5 L19.5 10.5 L13.5 10.5 Z M4.5 13.5 L10.5 13.5 L10.5 19.5 L4.5 19.5 Z M13.5 13.5 L19.5 13.5 L19.5 19.5 L13.5 19.5 Z"
        case "filter": return "M4 5 L20 5 L14 12.5 L14 19 L10 17 L10 12.5 Z"
        case "tree": return "M9 3.5 L15 3.5 L15 8 L9 8 Z M3.5 16 L9 16 L9 20.5 L3.5 20.5 Z M15 16 L20.5 16 L20.5 20.5 L15 20.5 Z M12 8 L12 12 M6.2 16 L6.2 12 L17.8 12 L17.8 16"
        case "sync": return "M5 11 A7 7 0 0 1 17.5 7.5 M17.8 3.8 L17.8 7.8 L13.8 7.8 M19 13 A7 7 0 0 1 6.5 16.5 M6.2 20.2 L6.2 16.2 L10.2 16.2"
        case "signal": return "M5 19.5 L5 16 M9.5 19.5 L9.5 12.5 M14 19.5 L14 9 M18.5 19.5 L18.5 5"
        case "account_circle": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M9 10 A3 3 0 1 0 15 10 A3 3 0 1 0 9 10 M6.5 18.3 A6.5 6.5 0 0 1 17.5 18.3"
        case "priority": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7 L12 13 M12 16.4 L12 16.5"
        case "shield": return "M12 3.5 L19 6.5 L19 11.5 C19 16 16 19 12 20.5 C8 19 5 16 5 11.5 L5 6.5 Z"
        case "calendar": return "M4.5 6 L19.5 6 L19.5 19.5 L4.5 19.5 Z M4.5 10 L19.5 10 M8.5 3.5 L8.5 7.5 M15.5 3.5 L15.5 7.5"
        case "read_mail": return "M3.5 10 L12 4.5 L20.5 10 L20.5 19.5 L3.5 19.5 Z M3.8 10.3 L12 15.5 L20.2 10.3"
        case "fingerprint": return "M7 18 A9 9 0 0 1 5 12 A7 7 0 0 1 19 12 L19 14 M9 20 A11 11 0 0 1 8.5 12 A3.5 3.5 0 0 1 15.5 12 L15.5 15 A6 6 0 0 1 14 19.5 M12 12 L12 16.5"
        case "tune": return "M4 7 L14 7 M18 7 L20 7 M14 4.5 L14 9.5 M4 17 L8 17 M12 17 L20 17 M8 14.5 L8 19.5 M10 12 L20 12 M4 12 L6 12 M10 9.5 L10 14.5"
        case "chevron_right": return "M9.5 6 L15.5 12 L9.5 18"
        case "cloud_done": return "M7.2 18.5 L17.3 18.5 A3.9 3.9 0 0 0 17.6 10.7 A5.6 5.6 0 0 0 6.9 11.6 A3.5 3.5 0 0 0 7.2 18.5 Z M9.3 14.3 L11.3 16.2 L14.8 12.6"
        case "cloud_queue": return "M7.2 18.5 L17.3 18.5 A3.9 3.9 0 0 0 17.6 10.7 A5.6 5.6 0 0 0 6.9 11.6 A3.5 3.5 0 0 0 7.2 18.5 Z M9 15 L9.1 15 M12 15 L12.1 15 M15 15 L15.1 15"
        case "inbox": return "M4 13 L4 19 L20 19 L20 13 L16 13 L15 15.5 L9 15.5 L8 13 Z M4 13 L6.5 5 L17.5 5 L20 13"
        case "pin": return "M9 4 L15 4 L14 10 L17 13 L17 14.5 L7 14.5 L7 13 L10 10 Z M12 14.5 L12 20.5"
        case "business": return "M4 20 L4 6 L12 6 L12 20 M12 10 L20 10 L20 20 M2.5 20 L21.5 20 M7 9 L9 9 M7 12.5 L9 12.5 M7 16 L9 16 M15 13.5 L17 13.5 M15 17 L17 17"
        case "person": return "M8 8 A4 4 0 1 0 16 8 A4 4 0 1 0 8 8 M4.5 20 A7.5 7.5 0 0 1 19.5 20"
        case "tag": return "M4 4 L11.5 4 L20 12.5 L12.5 20 L4 11.5 Z M7.5 7.5 L7.6 7.5"
        case "search": return "M4.5 10.5 A6 6 0 1 0 16.5 10.5 A6 6 0 1 0 4.5 10.5 M15 15 L20 20"
        case "open_in_new": return "M13.5 4.5 L19.5 4.5 L19.5 10.5 M19.5 4.5 L11 13 M17 13.5 L17 19.5 L4.5 19.5 L4.5 7 L10.5 7"
        case "arrow_back": return "M19.5 12 L5 12 M11 6 L5 12 L11 18"
        }
        return ""
    }

    // Names this set lacks are AppIcon's: made only for those.
    BoundLoader {
        active: glyph.path === "" && glyph.name !== ""
        anchors.fill: parent
        sourceComponent: AppIcon {
            size: glyph.size
            name: glyph.name
            color: glyph.color
        }
    }
}
