import QtQuick
import Ravovod

// The contact card's line icons on a 24 × 24 grid, scaled to `size`. Drawn as a picture kept
// per window, path, size and colour (PathGlyph): every row of the conversation list shows
// one in its contact-card badge, and a shape per icon parsed its path and built its geometry
// again for every row made or rebound.
PathGlyph {
    id: glyph

    property string name: ""
    property real size: 20

    color: AppTheme.colors.onSurface
    strokeWidth: 2
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    path: glyph._pathOf(glyph.name)

    function _pathOf(name: string): string {
        switch (name) {
        case "sync": return "M19 12 A7 7 0 0 0 6.2 8 M5 12 A7 7 0 0 0 17.8 16 M6 4.5 L6 8.2 L9.7 8.2 M18 19.5 L18 15.8 L14.3 15.8";
        case "flag": return "M6 21 L6 4 M6 4.5 L18 4.5 L15.5 8.5 L18 12.5 L6 12.5";
        case "badge": return "M4 6.5 L20 6.5 L20 19 L4 19 Z M10 4 L14 4 L14 8 L10 8 Z M9 11.5 A1.7 1.7 0 1 1 8.99 11.5 M6.5 16.5 A2.5 2 0 0 1 11.5 16.5 M13.5 12 L17.5 12 M13.5 15 L17.5 15";
        case "edit_note": return "M4 7 L14 7 M4 11.5 L12 11.5 M4 16 L8 16 M11 20 L11.6 17.2 L18.4 10.4 A1.6 1.6 0 0 1 20.6 12.6 L13.8 19.4 Z";
        case "lock": return "M6.5 11 L17.5 11 L17.5 20 L6.5 20 Z M8.5 11 L8.5 8 A3.5 3.5 0 0 1 15.5 8 L15.5 11 M12 14.5 L12 16.5";
        case "error": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7.6 L12 13 M12 16.3 L12 16.4";
        case "check_circle": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8 12.4 L11 15.4 L16.4 9.4";
        case "check_circle_outline": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8.5 12.4 L11 14.9 L15.8 10";
        case "warning": return "M12 3.8 L21.2 19.8 L2.8 19.8 Z M12 9.6 L12 14 M12 16.9 L12 17";
        case "cloud_upload": return "M7 18.5 A4.5 4.5 0 0 1 6.6 9.6 A6 6 0 0 1 18 10.5 A4 4 0 0 1 17.5 18.5 Z M12 16 L12 11 M9.8 13 L12 10.8 L14.2 13";
        case "refresh": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7";
        case "save": return "M5 4.5 L16.5 4.5 L19.5 7.5 L19.5 19.5 L5 19.5 Z M8 4.5 L8 9 L15 9 L15 4.5 M8.5 19.5 L8.5 14 L16 14 L16 19.5";
        case "person": return "M12 4.5 A3.5 3.5 0 1 1 11.99 4.5 M5 19.5 A7 6 0 0 1 19 19.5";
        case "clock": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7 L12 12 L15.5 14";
        case "link": return "M10 14 L14 10 M8.5 11 L6.5 13 A3.2 3.2 0 0 0 11 17.5 L13 15.5 M15.5 13 L17.5 11 A3.2 3.2 0 0 0 13 6.5 L11 8.5";
        case "eye": return "M2.5 12 Q12 3 21.5 12 Q12 21 2.5 12 Z M12 9.5 A2.5 2.5 0 1 1 11.99 9.5";
        case "person_lock": return "M10 4.5 A3.5 3.5 0 1 1 9.99 4.5 M3.5 19.5 A6.5 5.5 0 0 1 12 14.4 M14.5 16 L20.5 16 L20.5 20.5 L14.5 20.5 Z M15.8 16 L15.8 14.6 A1.7 1.7 0 0 1 19.2 14.6 L19.2 16";
        case "announcement": return "M4 9.5 L4 14.5 L8 14.5 L15 18.5 L15 5.5 L8 9.5 Z M8 14.5 L9.5 19.5 M18 9.5 A3 3 0 0 1 18 14.5";
        case "contact_phone": return "M3.5 5.5 L20.5 5.5 L20.5 18.5 L3.5 18.5 Z M8.5 9 A1.8 1.8 0 1 1 8.49 9 M5.8 15.5 A2.7 2.2 0 0 1 11.2 15.5 M14 9.5 L18 9.5 M14 13 L18 13";
        case "insights": return "M4 19.5 L20 19.5 M6.5 16 L10 11 L13.5 14 L18.5 7 M6.5 16 L6.6 16 M18.5 7 L18.6 7";
        case "event_note": return "M4.5 6 L19.5 6 L19.5 20 L4.5 20 Z M4.5 10 L19.5 10 M8.5 3.8 L8.5 7.5 M15.5 3.8 L15.5 7.5 M8 13.5 L16 13.5 M8 16.8 L13 16.8";
        case "add": return "M12 5.5 L12 18.5 M5.5 12 L18.5 12";
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        case "info": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 11 L12 16.5 M12 7.7 L12 7.8";
        default: return "";
        }
    }
}
