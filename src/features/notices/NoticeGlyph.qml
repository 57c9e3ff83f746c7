pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The notice screens' line icons on AppIcon's 24 × 24 grid, in AppIcon's strokes, drawn as a
// picture kept per window, path, size and colour (PathGlyph): the notice cards show several
// icons each, and a shape per icon parsed its path and set up its geometry again for every
// card made, and stroked it again in every frame. Names this set lacks are AppIcon's.
PathGlyph {
    id: glyph

    property string name: ""
    property real size: 20

    color: AppTheme.colors.onSurface
    implicitWidth: size
    implicitHeight: size
    path: glyph._pathOf(glyph.name)

    // A function, not a table: a table would be built anew for every icon made.
    function _pathOf(name: string): string {
        switch (name) {
        case "supervisor": return "M5.6 8.5 A2.9 2.9 0 1 0 11.4 8.5 A2.9 2.9 0 1 0 5.6 8.5 M2.8 19 A5.7 5.2 0 0 1 14.2 19 M13.8 6.2 A2.6 2.6 0 1 1 15.8 11 M16.2 13.8 A5.2 5 0 0 1 21.2 18.5";
        case "megaphone": return "M4 10 L4 14.5 L7.5 14.5 L16.5 19 L16.5 5.5 L7.5 10 Z M7.5 14.5 L9 19.5 M19 10 L19 14.5";
        case "heart": return "M12 19.5 L4.9 12.6 A4.2 4.2 0 0 1 12 7.2 A4.2 4.2 0 0 1 19.1 12.6 Z";
        case "comment": return "M4.5 11.5 A7.5 6.5 0 1 1 8.6 17.3 L4.8 19.2 L5.9 15.4 A6.3 6.3 0 0 1 4.5 11.5 Z";
        case "at": return "M15.5 12 A3.5 3.5 0 1 1 8.5 12 A3.5 3.5 0 1 1 15.5 12 M15.5 9 L15.5 13.6 A2.2 2.2 0 0 0 19.9 13.6 L19.9 12 A7.9 7.9 0 1 0 16.7 18.4";
        case "person_add": return "M6 8 A4 4 0 1 0 14 8 A4 4 0 1 0 6 8 M3 20 A7 7 0 0 1 17 20 M19 8 L19 14 M16 11 L22 11";
        case "eye": return "M2.8 12 Q12 3.8 21.2 12 Q12 20.2 2.8 12 Z M9.4 12 A2.6 2.6 0 1 0 14.6 12 A2.6 2.6 0 1 0 9.4 12";
        case "bookmark": return "M6.5 4.5 L17.5 4.5 L17.5 20 L12 15.8 L6.5 20 Z";
        case "rocket": return "M12 3.5 Q17 7.5 15.5 15.5 L8.5 15.5 Q7 7.5 12 3.5 Z M8.5 12.5 L5.5 16 L8.8 16 M15.5 12.5 L18.5 16 L15.2 16 M10.5 18 L10.5 20.5 M13.5 18 L13.5 20.5 M10.6 9.5 A1.4 1.4 0 1 0 13.4 9.5 A1.4 1.4 0 1 0 10.6 9.5";
        case "bell": return "M6 16.5 L6 11 A6 6 0 0 1 18 11 L18 16.5 L19.5 18 L4.5 18 Z M10 20.5 A2.1 2.1 0 0 0 14 20.5";
        case "bell_ring": return "M6 16.5 L6 11 A6 6 0 0 1 18 11 L18 16.5 L19.5 18 L4.5 18 Z M10 20.5 A2.1 2.1 0 0 0 14 20.5 M3.2 9 A9 9 0 0 1 5.5 4.5 M20.8 9 A9 9 0 0 0 18.5 4.5";
        case "mail": return "M3.5 6.5 L20.5 6.5 L20.5 18 L3.5 18 Z M3.8 7 L12 13 L20.2 7";
        case "mail_unread": return "M3.5 6.5 L15 6.5 M20.5 11 L20.5 18 L3.5 18 L3.5 6.5 M3.8 7 L12 13 L15.2 10.6 M17 5.5 A2.2 2.2 0 1 0 21.4 5.5 A2.2 2.2 0 1 0 17 5.5";
        case "chat": return "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 L6.5 16.5 A2 2 0 0 1 4.5 14.5 Z";
        case "person": return "M8.4 8 A3.6 3.6 0 1 0 15.6 8 A3.6 3.6 0 1 0 8.4 8 M5 19.5 A7 6.3 0 0 1 19 19.5";
        case "id_card": return "M3.5 6.5 A1.5 1.5 0 0 1 5 5 L19 5 A1.5 1.5 0 0 1 20.5 6.5 L20.5 17.5 A1.5 1.5 0 0 1 19 19 L5 19 A1.5 1.5 0 0 1 3.5 17.5 Z M6.5 10.5 A2 2 0 1 0 10.5 10.5 A2 2 0 1 0 6.5 10.5 M5.8 16 A2.9 2.9 0 0 1 11.2 16 M13.5 10 L17.5 10 M13.5 13.5 L17.5 13.5";
        case "flag": return "M5.5 20.5 L5.5 4 M5.5 4.5 L18.5 4.5 L15.5 8.8 L18.5 13 L5.5 13";
        case "delete": return "M5 7 L19 7 M9.5 7 L9.5 4.8 L14.5 4.8 L14.5 7 M7 7 L8 19.5 L16 19.5 L17 7 M10.5 10.5 L10.5 16 M13.5 10.5 L13.5 16";
        case "open_in_new": return "M13.5 4.5 L19.5 4.5 L19.5 10.5 M19.5 4.5 L11 13 M17.5 14 L17.5 19.5 L4.5 19.5 L4.5 6.5 L10 6.5";
        case "expand_more": return "M6.5 9.5 L12 15 L17.5 9.5";
        case "expand_less": return "M6.5 14.5 L12 9 L17.5 14.5";
        case "info": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 11 L12 16.5 M12 7.7 L12 7.8";
        case "error": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7.6 L12 13 M12 16.3 L12 16.4";
        case "clock": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7 L12 12 L15.5 14";
        case "copy": return "M8.5 8.5 L19.5 8.5 L19.5 19.5 L8.5 19.5 Z M15.5 8.5 L15.5 4.5 L4.5 4.5 L4.5 15.5 L8.5 15.5";
        case "touch": return "M9.5 11 L9.5 5.5 A1.5 1.5 0 0 1 12.5 5.5 L12.5 11.5 L16.6 12.3 A2 2 0 0 1 18.2 14.6 L17.4 19.5 L10.5 19.5 L6.3 14.8 A1.4 1.4 0 0 1 8.4 13 L9.5 14";
        case "tune": return "M4 7 L13 7 M17 7 L20 7 M13 5 L13 9 M4 17 L7 17 M11 17 L20 17 M11 15 L11 19 M4 12 L16 12 M20 12 L20 12.1 M16 10 L16 14";
        case "refresh": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7";
        case "done_all": return "M2.8 12.8 L6.8 16.8 L14.6 8.2 M10.6 16.2 L11.3 16.8 L19.2 8.2";
        case "grid": return "M4.5 4.5 L10.5 4.5 L10.5 10.5 L4.5 10.5 Z M13.5 4.5 L19.5 4.5 L19.5 10.5 L13.5 10.5 Z M4.5 13.5 L10.5 13.5 L10.5 19.5 L4.5 19.5 Z M13.5 13.5 L19.5 13.5 L19.5 19.5 L13.5 19.5 Z";
        case "inbox": return "M4 13.5 L6.8 5.5 L17.2 5.5 L20 13.5 L20 18.5 L4 18.5 Z M4 13.5 L9 13.5 L10 15.5 L14 15.5 L15 13.5 L20 13.5";
        case "filter_off": return "M4.5 5.5 L19.5 5.5 L14 12.5 L14 19 L10 17 L10 12.5 Z M3.5 3.5 L20.5 20.5";
        case "reply": return "M10 6 L4.5 11.5 L10 17 M4.5 11.5 L13.5 11.5 A6 6 0 0 1 19.5 17.5 L19.5 19";
        case "check": return "M5.5 12.5 L10 17 L18.5 7.5";
        case "send": return "M4 12 L20 4.5 L16 20 L11.5 13.5 Z M11.5 13.5 L20 4.5";
        case "shop": return "M4 9.5 L5.5 4.5 L18.5 4.5 L20 9.5 A2.7 2.7 0 0 1 14.7 9.5 A2.7 2.7 0 0 1 9.3 9.5 A2.7 2.7 0 0 1 4 9.5 Z M5.5 11.5 L5.5 19.5 L18.5 19.5 L18.5 11.5 M10 19.5 L10 15 L14 15 L14 19.5";
        case "edit": return "M4.5 19.5 L5.3 15.7 L15.5 5.5 L18.5 8.5 L8.3 18.7 Z M13.5 7.5 L16.5 10.5";
        case "sync": return "M4.5 12 A7.5 7.5 0 0 1 17.6 7 M19.5 12 A7.5 7.5 0 0 1 6.4 17 M17.8 3.6 L17.8 7.2 L14.2 7.2 M6.2 20.4 L6.2 16.8 L9.8 16.8";
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        }
        return "";
    }
}
