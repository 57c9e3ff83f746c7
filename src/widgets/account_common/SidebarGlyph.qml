import QtQuick
import Ravovod

// The account views' and the conversation list's line icons on a 24 × 24 grid, as a picture
// of the stroked path (PathGlyph, 1.9 units wide unless set): one plain item per icon, its
// picture shared per window, path, size and colour, and no SVG text built for every icon a
// list row makes.
PathGlyph {
    id: glyph

    property string name: ""
    property real size: 16

    color: AppTheme.colors.onSurface

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size
    path: glyph._pathOf(glyph.name)

    // The path of a glyph by name. A function, not a table: a table would be built anew for
    // every glyph made (a card makes a dozen); this builds only the one asked for.
    function _pathOf(name: string): string {
        var _circle = "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 ";
        var _cloud = "M7.2 18.5 L17.3 18.5 A3.9 3.9 0 0 0 17.6 10.7 A5.6 5.6 0 0 0 6.9 11.6 A3.5 3.5 0 0 0 7.2 18.5 Z ";
        var _person = "M12 11.5 A3.6 3.6 0 1 0 12 4.3 A3.6 3.6 0 1 0 12 11.5 M5 19.6 A7 7 0 0 1 19 19.6 ";
        switch (name) {
        case "account": return _circle + "M12 12.6 A3 3 0 1 0 12 6.6 A3 3 0 1 0 12 12.6 M6.6 18.3 A6.3 6.3 0 0 1 17.4 18.3";
        case "person": return _person;
        case "person_off": return _person + "M3.5 3.5 L20.5 20.5";
        case "business": return "M4 8 L20 8 L20 19 L4 19 Z M9 8 L9 5.5 L15 5.5 L15 8 M4 13 L20 13";
        case "sort": return "M4 6.5 L20 6.5 M6.5 12 L17.5 12 M9.5 17.5 L14.5 17.5";
        case "swap": return "M8 19.5 L8 4.5 M4.5 8 L8 4.5 L11.5 8 M16 4.5 L16 19.5 M12.5 16 L16 19.5 L19.5 16";
        case "swap_h": return "M4 8 L20 8 M16.5 4.5 L20 8 L16.5 11.5 M20 16 L4 16 M7.5 12.5 L4 16 L7.5 19.5";
        case "filter": return "M4 5 L20 5 L14 12.3 L14 19 L10 17.2 L10 12.3 Z";
        case "search": return "M10.5 16.8 A6.3 6.3 0 1 0 10.5 4.2 A6.3 6.3 0 1 0 10.5 16.8 M15.2 15.2 L20 20";
        case "search_off": return "M10.5 16.8 A6.3 6.3 0 1 0 10.5 4.2 A6.3 6.3 0 1 0 10.5 16.8 M15.2 15.2 L20 20 M8 8 L13 13 M13 8 L8 13";
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        case "clear_all": return "M5 7 L19 7 M7.5 12 L19 12 M10 17 L19 17";
        case "pin": return "M9 4.5 L15 4.5 M10 4.5 L10 10 L7 13.5 L17 13.5 L14 10 L14 4.5 M12 13.5 L12 20";
        case "drag": return "M9 6 L9 6.05 M15 6 L15 6.05 M9 12 L9 12.05 M15 12 L15 12.05 M9 18 L9 18.05 M15 18 L15 18.05";
        case "check": return "M5 12.5 L10 17.3 L19 7.5";
        case "check_circle": return _circle + "M8 12.4 L11 15.4 L16.4 9.4";
        case "cancel": return _circle + "M9 9 L15 15 M15 9 L9 15";
        case "clock": return _circle + "M12 7.2 L12 12 L15.4 14";
        case "warning": return "M12 3.8 L21.2 19.8 L2.8 19.8 Z M12 9.6 L12 14 M12 16.9 L12 17";
        case "error": return _circle + "M12 7.6 L12 13 M12 16.3 L12 16.4";
        case "help": return _circle + "M9.6 9.6 A2.45 2.45 0 1 1 12 12.1 L12 13.4 M12 16.4 L12 16.5";
        case "block": return _circle + "M5.7 5.7 L18.3 18.3";
        case "refresh": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7";
        case "sync": return "M5 12 A7 7 0 0 1 17.2 7.3 M17.6 3.6 L17.6 7.6 L13.6 7.6 M19 12 A7 7 0 0 1 6.8 16.7 M6.4 20.4 L6.4 16.4 L10.4 16.4";
        case "wifi": return "M3 10.2 A12.8 12.8 0 0 1 21 10.2 M6.2 13.5 A8.2 8.2 0 0 1 17.8 13.5 M9.3 16.6 A3.9 3.9 0 0 1 14.7 16.6 M12 19.6 L12 19.7";
        case "wifi_off": return "M3 10.2 A12.8 12.8 0 0 1 21 10.2 M6.2 13.5 A8.2 8.2 0 0 1 17.8 13.5 M9.3 16.6 A3.9 3.9 0 0 1 14.7 16.6 M12 19.6 L12 19.7 M3.5 3.5 L20.5 20.5";
        case "cloud_done": return _cloud + "M9.6 14.6 L11.3 16.2 L14.7 12.8";
        case "cloud_off": return _cloud + "M3.5 3.5 L20.5 20.5";
        case "cloud_queue": return _cloud;
        case "cloud_sync": return _cloud + "M9.5 15 L14.5 15";
        case "fingerprint": return "M6.5 9.5 A6.3 6.3 0 0 1 17.5 9.5 M5.5 14 A7 7 0 0 1 8 8.6 M9 19.5 A9 9 0 0 0 9.8 14 A2.2 2.2 0 0 1 14.2 14 A12 12 0 0 1 13.5 19.8 M16.8 18.5 A14 14 0 0 0 17.6 13.5 M12 14 L12 16.5";
        case "open_in_new": return "M13 5 L19 5 L19 11 M19 5 L11 13 M17 14 L17 19 L5 19 L5 7 L10 7";
        case "label": return "M4 12 L11.5 4.5 L19.5 4.5 L19.5 12.5 L12 20 Z M15.5 8.5 L15.5 8.55";
        case "send": return "M4 11.5 L20 4 L13.5 20 L11 13 Z M11 13 L20 4";
        case "vpn_lock": return "M6 11 L18 11 L18 20 L6 20 Z M8.6 11 L8.6 8 A3.4 3.4 0 0 1 15.4 8 L15.4 11 M12 14.5 L12 16.5";
        case "star": return "M12 3.8 L14.5 9 L20.2 9.6 L15.9 13.4 L17.1 19.1 L12 16.2 L6.9 19.1 L8.1 13.4 L3.8 9.6 L9.5 9 Z";
        case "robot": return "M6 9 L18 9 L18 18.5 L6 18.5 Z M12 9 L12 6.2 M12 5 L12 5.05 M9.5 13.2 L9.5 13.25 M14.5 13.2 L14.5 13.25 M3.5 12.5 L3.5 15 M20.5 12.5 L20.5 15";
        case "image": return "M4 5 L20 5 L20 19 L4 19 Z M4 16 L9 11 L13 15 L15.5 12.5 L20 17 M15.5 8.6 L15.5 8.65";
        case "chat": return "M4 5 L20 5 L20 15.5 L10 15.5 L6 19.5 L6 15.5 L4 15.5 Z M8 9 L16 9 M8 12 L13 12";
        case "inbox": return "M4 13 L8.2 13 L9.6 15.8 L14.4 15.8 L15.8 13 L20 13 M4 13 L6.5 5 L17.5 5 L20 13 L20 19 L4 19 Z";
        case "flag": return "M6 20.5 L6 4 M6 4.5 L18 4.5 L15.2 8.5 L18 12.5 L6 12.5";
        case "verified": return _circle + "M8 12.4 L11 15.4 L16.4 9.4";
        }
        return "";
    }
}
