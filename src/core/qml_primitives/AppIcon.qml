import QtQuick
import Ravovod

// The workstation's line icons, drawn on a 24 × 24 grid and scaled to `size`, as a picture of
// the stroked path kept per window, path, size and colour (PathGlyph): one plain item per icon.
// A shape needs a multisampled layer of its own to look smooth on a GPU, and Qt's software
// renderer draws a layer again in every frame the window draws, with all that lies under it;
// without one, a shape strokes its path again wherever it is painted.
PathGlyph {
    id: icon

    property string name: ""
    property real size: 20

    color: AppTheme.colors.onSurface
    implicitWidth: size
    implicitHeight: size
    path: icon._pathOf(icon.name)

    // The path of an icon by name. A function, not a table: a table would be built anew for
    // every icon made; this builds only the one asked for.
    function _pathOf(name: string): string {
        switch (name) {
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        case "minimize": return "M6 12.5 L18 12.5";
        case "maximize": return "M6 6 L18 6 L18 18 L6 18 Z";
        case "restore": return "M9 6 L18 6 L18 15 M6 9 L15 9 L15 18 L6 18 Z";
        case "info": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 11 L12 16.5 M12 7.7 L12 7.8";
        case "check_circle": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8 12.4 L11 15.4 L16.4 9.4";
        case "warning": return "M12 3.8 L21.2 19.8 L2.8 19.8 Z M12 9.6 L12 14 M12 16.9 L12 17";
        case "error": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7.6 L12 13 M12 16.3 L12 16.4";
        case "help": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M9.6 9.6 A2.45 2.45 0 1 1 12 12.1 L12 13.4 M12 16.4 L12 16.5";
        case "wifi_off": return "M3 10.2 A12.8 12.8 0 0 1 21 10.2 M6.2 13.5 A8.2 8.2 0 0 1 17.8 13.5 M9.3 16.6 A3.9 3.9 0 0 1 14.7 16.6 M12 19.6 L12 19.7 M3.5 3.5 L20.5 20.5";
        case "cloud_off": return "M7.2 18.5 L17.3 18.5 A3.9 3.9 0 0 0 17.6 10.7 A5.6 5.6 0 0 0 6.9 11.6 A3.5 3.5 0 0 0 7.2 18.5 Z M3.5 3.5 L20.5 20.5";
        case "refresh": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7";
        case "logout": return "M10 4.5 L6.5 4.5 A2 2 0 0 0 4.5 6.5 L4.5 17.5 A2 2 0 0 0 6.5 19.5 L10 19.5 M14.5 8 L18.5 12 L14.5 16 M18.5 12 L9.5 12";
        case "chat": return "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 L6.5 16.5 A2 2 0 0 1 4.5 14.5 Z";
        case "home": return "M4 11 L12 4.2 L20 11 M6.2 9.4 L6.2 19.5 L10 19.5 L10 14.2 L14 14.2 L14 19.5 L17.8 19.5 L17.8 9.4";
        case "tiktok": return "M13.2 4 L13.2 15.2 A3.2 3.2 0 1 1 10 12 M13.2 4 A4.6 4.6 0 0 0 17.8 8.6";
        case "bar_chart": return "M4.5 19.5 L19.5 19.5 M7 19.5 L7 12 M12 19.5 L12 6 M17 19.5 L17 9.5";
        case "globe": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M3 12 L21 12 M12 3 A13 13 0 0 1 12 21 M12 3 A13 13 0 0 0 12 21";
        case "translate": return "M3.5 6 L12 6 M7.7 4 L7.7 6 M10.4 6 A9 9 0 0 1 4.2 14.6 M6 9.2 A8 8 0 0 0 11.6 13.8 M12.6 20 L16.3 11 L20 20 M13.9 17 L18.7 17";
        case "sun": return "M8.5 12 A3.5 3.5 0 1 0 15.5 12 A3.5 3.5 0 1 0 8.5 12 M12 3 L12 5 M12 19 L12 21 M3 12 L5 12 M19 12 L21 12 M5.6 5.6 L7 7 M17 17 L18.4 18.4 M5.6 18.4 L7 17 M17 7 L18.4 5.6";
        case "moon": return "M19.5 14.6 A8 8 0 1 1 9.4 4.5 A6.3 6.3 0 0 0 19.5 14.6 Z";
        case "brightness_auto": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8.6 16 L12 7.6 L15.4 16 M9.8 13.2 L14.2 13.2";
        case "settings": return "M9 12 A3 3 0 1 0 15 12 A3 3 0 1 0 9 12 M12 2.8 L12 5.2 M12 18.8 L12 21.2 M2.8 12 L5.2 12 M18.8 12 L21.2 12 M5.5 5.5 L7.2 7.2 M16.8 16.8 L18.5 18.5 M5.5 18.5 L7.2 16.8 M16.8 7.2 L18.5 5.5 M6.3 12 A5.7 5.7 0 1 0 17.7 12 A5.7 5.7 0 1 0 6.3 12";
        case "chevron_left": return "M14.5 6 L8.5 12 L14.5 18";
        case "id_card": return "M3.5 6.5 A1.5 1.5 0 0 1 5 5 L19 5 A1.5 1.5 0 0 1 20.5 6.5 L20.5 17.5 A1.5 1.5 0 0 1 19 19 L5 19 A1.5 1.5 0 0 1 3.5 17.5 Z M6.5 10.5 A2 2 0 1 0 10.5 10.5 A2 2 0 1 0 6.5 10.5 M5.8 16 A2.9 2.9 0 0 1 11.2 16 M13.5 10 L17.5 10 M13.5 13.5 L17.5 13.5";
        case "sparkles": return "M10 3.5 L11.6 8.4 L16.5 10 L11.6 11.6 L10 16.5 L8.4 11.6 L3.5 10 L8.4 8.4 Z M17.5 14 L18.3 16.2 L20.5 17 L18.3 17.8 L17.5 20 L16.7 17.8 L14.5 17 L16.7 16.2 Z";
        case "person_add": return "M6 8 A4 4 0 1 0 14 8 A4 4 0 1 0 6 8 M3 20 A7 7 0 0 1 17 20 M19 8 L19 14 M16 11 L22 11";
        case "bell": return "M6 16.5 L6 11 A6 6 0 0 1 18 11 L18 16.5 L19.5 18 L4.5 18 Z M10 20.5 A2.1 2.1 0 0 0 14 20.5";
        case "bell_ring": return "M6 16.5 L6 11 A6 6 0 0 1 18 11 L18 16.5 L19.5 18 L4.5 18 Z M10 20.5 A2.1 2.1 0 0 0 14 20.5 M3.2 9 A9 9 0 0 1 5.5 4.5 M20.8 9 A9 9 0 0 0 18.5 4.5";
        case "mail": return "M3.5 6.5 L20.5 6.5 L20.5 18 L3.5 18 Z M3.8 7 L12 13 L20.2 7";
        case "mail_unread": return "M3.5 6.5 L15 6.5 M20.5 11 L20.5 18 L3.5 18 L3.5 6.5 M3.8 7 L12 13 L15.2 10.6 M17 5.5 A2.2 2.2 0 1 0 21.4 5.5 A2.2 2.2 0 1 0 17 5.5";
        case "send": return "M4 12 L20 4.5 L16 20 L11.5 13.5 Z M11.5 13.5 L20 4.5";
        case "lock": return "M6 11 L18 11 L18 20 L6 20 Z M8.5 11 L8.5 8 A3.5 3.5 0 0 1 15.5 8 L15.5 11 M12 14.5 L12 16.5";
        case "check": return "M5.5 12.5 L10 17 L18.5 7.5";
        case "play": return "M8 5.5 L18.5 12 L8 18.5 Z";
        // The notice screens' icons.
        case "heart": return "M12 19.5 L4.9 12.6 A4.2 4.2 0 0 1 12 7.2 A4.2 4.2 0 0 1 19.1 12.6 Z";
        case "comment": return "M4.5 11.5 A7.5 6.5 0 1 1 8.6 17.3 L4.8 19.2 L5.9 15.4 A6.3 6.3 0 0 1 4.5 11.5 Z";
        case "at": return "M15.5 12 A3.5 3.5 0 1 1 8.5 12 A3.5 3.5 0 1 1 15.5 12 M15.5 9 L15.5 13.6 A2.2 2.2 0 0 0 19.9 13.6 L19.9 12 A7.9 7.9 0 1 0 16.7 18.4";
        case "eye": return "M2.8 12 Q12 3.8 21.2 12 Q12 20.2 2.8 12 Z M9.4 12 A2.6 2.6 0 1 0 14.6 12 A2.6 2.6 0 1 0 9.4 12";
        case "bookmark": return "M6.5 4.5 L17.5 4.5 L17.5 20 L12 15.8 L6.5 20 Z";
        case "megaphone": return "M4 10 L4 14.5 L7.5 14.5 L16.5 19 L16.5 5.5 L7.5 10 Z M7.5 14.5 L9 19.5 M19 10 L19 14.5";
        case "rocket": return "M12 3.5 Q17 7.5 15.5 15.5 L8.5 15.5 Q7 7.5 12 3.5 Z M8.5 12.5 L5.5 16 L8.8 16 M15.5 12.5 L18.5 16 L15.2 16 M10.5 18 L10.5 20.5 M13.5 18 L13.5 20.5 M10.6 9.5 A1.4 1.4 0 1 0 13.4 9.5 A1.4 1.4 0 1 0 10.6 9.5";
        case "inbox": return "M4 13.5 L6.8 5.5 L17.2 5.5 L20 13.5 L20 18.5 L4 18.5 Z M4 13.5 L9 13.5 L10 15.5 L14 15.5 L15 13.5 L20 13.5";
        case "delete": return "M5 7 L19 7 M9.5 7 L9.5 4.8 L14.5 4.8 L14.5 7 M7 7 L8 19.5 L16 19.5 L17 7 M10.5 10.5 L10.5 16 M13.5 10.5 L13.5 16";
        case "open_in_new": return "M13.5 4.5 L19.5 4.5 L19.5 10.5 M19.5 4.5 L11 13 M17.5 14 L17.5 19.5 L4.5 19.5 L4.5 6.5 L10 6.5";
        case "expand_more": return "M6.5 9.5 L12 15 L17.5 9.5";
        case "expand_less": return "M6.5 14.5 L12 9 L17.5 14.5";
        case "reply": return "M10 6 L4.5 11.5 L10 17 M4.5 11.5 L13.5 11.5 A6 6 0 0 1 19.5 17.5 L19.5 19";
        case "tune": return "M4 7 L13 7 M17 7 L20 7 M13 5 L13 9 M4 17 L7 17 M11 17 L20 17 M11 15 L11 19 M4 12 L16 12 M20 12 L20 12.1 M16 10 L16 14";
        case "done_all": return "M2.8 12.8 L6.8 16.8 L14.6 8.2 M10.6 16.2 L11.3 16.8 L19.2 8.2";
        case "filter_off": return "M4.5 5.5 L19.5 5.5 L14 12.5 L14 19 L10 17 L10 12.5 Z M3.5 3.5 L20.5 20.5";
        case "person": return "M8.4 8 A3.6 3.6 0 1 0 15.6 8 A3.6 3.6 0 1 0 8.4 8 M5 19.5 A7 6.3 0 0 1 19 19.5";
        case "grid": return "M4.5 4.5 L10.5 4.5 L10.5 10.5 L4.5 10.5 Z M13.5 4.5 L19.5 4.5 L19.5 10.5 L13.5 10.5 Z M4.5 13.5 L10.5 13.5 L10.5 19.5 L4.5 19.5 Z M13.5 13.5 L19.5 13.5 L19.5 19.5 L13.5 19.5 Z";
        case "touch": return "M9.5 11 L9.5 5.5 A1.5 1.5 0 0 1 12.5 5.5 L12.5 11.5 L16.6 12.3 A2 2 0 0 1 18.2 14.6 L17.4 19.5 L10.5 19.5 L6.3 14.8 A1.4 1.4 0 0 1 8.4 13 L9.5 14";
        case "edit": return "M4.5 19.5 L5.3 15.7 L15.5 5.5 L18.5 8.5 L8.3 18.7 Z M13.5 7.5 L16.5 10.5";
        case "clock": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7 L12 12 L15.5 14";
        case "shop": return "M4 9.5 L5.5 4.5 L18.5 4.5 L20 9.5 A2.7 2.7 0 0 1 14.7 9.5 A2.7 2.7 0 0 1 9.3 9.5 A2.7 2.7 0 0 1 4 9.5 Z M5.5 11.5 L5.5 19.5 L18.5 19.5 L18.5 11.5 M10 19.5 L10 15 L14 15 L14 19.5";
        case "flag": return "M5.5 20.5 L5.5 4 M5.5 4.5 L18.5 4.5 L15.5 8.8 L18.5 13 L5.5 13";
        case "supervisor": return "M5.6 8.5 A2.9 2.9 0 1 0 11.4 8.5 A2.9 2.9 0 1 0 5.6 8.5 M2.8 19 A5.7 5.2 0 0 1 14.2 19 M13.8 6.2 A2.6 2.6 0 1 1 15.8 11 M16.2 13.8 A5.2 5 0 0 1 21.2 18.5";
        case "sync": return "M4.5 12 A7.5 7.5 0 0 1 17.6 7 M19.5 12 A7.5 7.5 0 0 1 6.4 17 M17.8 3.6 L17.8 7.2 L14.2 7.2 M6.2 20.4 L6.2 16.8 L9.8 16.8";
        case "copy": return "M8.5 8.5 L19.5 8.5 L19.5 19.5 L8.5 19.5 Z M15.5 8.5 L15.5 4.5 L4.5 4.5 L4.5 15.5 L8.5 15.5";
        }
        return "";
    }
}
