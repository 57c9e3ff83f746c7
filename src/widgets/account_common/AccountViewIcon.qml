import QtQuick
import Ravovod

// Line icons of the account views (popover, menu, editor) and the chat rows' delivery line,
// drawn on a 24 × 24 grid and scaled to `size`, as a picture of the stroked path (PathGlyph):
// a shape would stroke its path again wherever it moves, and Qt's software renderer does not
// clip a shape where its clips meet nowhere (a row in a list's cache beyond its view drew its
// icons over what lies there). The message rows' and media rows' icons build on this one.
PathGlyph {
    id: icon

    property string name: ""
    property real size: 18

    color: AppTheme.colors.onSurface
    implicitWidth: size
    implicitHeight: size
    path: icon._pathOf(icon.name)

    // The path of an icon by name. A function, not a table: a table would be built anew for
    // every icon made (a chat row makes several); this builds only the one asked for.
    function _pathOf(name: string): string {
        switch (name) {
        case "person": return "M12 4 A3.8 3.8 0 1 0 12 11.6 A3.8 3.8 0 1 0 12 4 Z M4.5 20 C4.5 15.9 7.9 13.8 12 13.8 C16.1 13.8 19.5 15.9 19.5 20";
        case "person_off": return "M12 4 A3.8 3.8 0 1 0 12 11.6 A3.8 3.8 0 1 0 12 4 Z M4.5 20 C4.5 15.9 7.9 13.8 12 13.8 C16.1 13.8 19.5 15.9 19.5 20 M3.5 3.5 L20.5 20.5";
        case "verified": return "M12 2.8 L14.3 4.6 L17.2 4.4 L18.1 7.2 L20.6 8.8 L19.6 11.6 L20.6 14.4 L18.1 16 L17.2 18.8 L14.3 18.6 L12 20.4 L9.7 18.6 L6.8 18.8 L5.9 16 L3.4 14.4 L4.4 11.6 L3.4 8.8 L5.9 7.2 L6.8 4.4 L9.7 4.6 Z M8.6 11.8 L11 14.2 L15.6 9.4";
        case "copy": return "M9 9 L19 9 L19 19.5 L9 19.5 Z M15 9 L15 5 A0.5 0.5 0 0 0 14.5 4.5 L5 4.5 L5 15 L9 15";
        case "lock": return "M6 10.5 L18 10.5 L18 20 L6 20 Z M8.5 10.5 L8.5 7.5 A3.5 3.5 0 0 1 15.5 7.5 L15.5 10.5 M12 14 L12 16.5";
        case "pin": return "M9 3.8 L15 3.8 M10 3.8 L10 9.5 L6.8 13.3 L17.2 13.3 L14 9.5 L14 3.8 M12 13.3 L12 20.5";
        case "pin_filled": return "M9 3.8 L15 3.8 L14 4.8 L14 9.5 L17.2 13.3 L6.8 13.3 L10 9.5 L10 4.8 Z M12 13.3 L12 20.5";
        case "check_circle": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8 12.4 L11 15.4 L16.4 9.4";
        case "clock": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7 L12 12 L15.5 14";
        case "block": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M5.6 5.6 L18.4 18.4";
        case "power": return "M12 3.5 L12 11.5 M7.2 6.4 A7.6 7.6 0 1 0 16.8 6.4";
        case "group": return "M9 5 A3 3 0 1 0 9 11 A3 3 0 1 0 9 5 Z M3 19 C3 15.6 5.7 13.6 9 13.6 C12.3 13.6 15 15.6 15 19 M15.5 5.3 A2.8 2.8 0 0 1 15.5 10.7 M17.3 13.9 C19.5 14.5 21 16.2 21 19";
        case "group_add": return "M9 5 A3 3 0 1 0 9 11 A3 3 0 1 0 9 5 Z M3 19 C3 15.6 5.7 13.6 9 13.6 C12.3 13.6 15 15.6 15 19 M18.5 7 L18.5 13 M15.5 10 L21.5 10";
        case "video": return "M4 6 L15 6 L15 18 L4 18 Z M15 10.5 L20 7.5 L20 16.5 L15 13.5";
        case "heart": return "M12 19.5 C6 15.3 3.5 12.5 3.5 9.1 A4.3 4.3 0 0 1 12 7.4 A4.3 4.3 0 0 1 20.5 9.1 C20.5 12.5 18 15.3 12 19.5 Z";
        case "thumb_up": return "M7.5 10.5 L7.5 20 L4 20 L4 10.5 Z M7.5 10.5 L11.2 4 A1.8 1.8 0 0 1 14.3 5.6 L13.4 9.5 L18.6 9.5 A1.7 1.7 0 0 1 20.2 11.6 L18.6 18.6 A1.8 1.8 0 0 1 16.9 20 L7.5 20";
        case "send": return "M4 11.5 L20 4 L13.5 20 L11 13 Z M11 13 L20 4";
        case "comment": return "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 L6.5 16.5 A2 2 0 0 1 4.5 14.5 Z M8 9 L16 9 M8 12.3 L13 12.3";
        case "eye": return "M2.5 12 C5 7.3 8.3 5.5 12 5.5 C15.7 5.5 19 7.3 21.5 12 C19 16.7 15.7 18.5 12 18.5 C8.3 18.5 5 16.7 2.5 12 Z M12 9 A3 3 0 1 0 12 15 A3 3 0 1 0 12 9 Z";
        case "bookmark": return "M6.5 4 L17.5 4 L17.5 20 L12 16 L6.5 20 Z";
        case "open_in_new": return "M13.5 4.5 L19.5 4.5 L19.5 10.5 M19.5 4.5 L11 13 M17 14 L17 19.5 L4.5 19.5 L4.5 7 L10 7";
        case "refresh": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7";
        case "restart": return "M5 12 A7 7 0 1 0 7.05 7.05 M6.4 3.6 L6.4 7.7 L10.5 7.7 M10.5 9.5 L14.5 12 L10.5 14.5 Z";
        case "document": return "M6 3.5 L14 3.5 L18.5 8 L18.5 20.5 L6 20.5 Z M14 3.5 L14 8 L18.5 8 M9 12.5 L15.5 12.5 M9 16 L15.5 16";
        case "edit_note": return "M4 6.5 L13 6.5 M4 10.5 L11 10.5 M4 14.5 L8 14.5 M12 19.5 L12.6 16.6 L18.6 10.6 L21 13 L15 19 Z";
        case "sync": return "M5 10.5 A7.2 7.2 0 0 1 18 8 M18.6 4.5 L18.6 8.5 L14.6 8.5 M19 13.5 A7.2 7.2 0 0 1 6 16 M5.4 19.5 L5.4 15.5 L9.4 15.5";
        case "tag": return "M4 4 L11.5 4 L20 12.5 L12.5 20 L4 11.5 Z M8.2 7.2 L8.2 7.3";
        case "camera": return "M3.5 8 L7.5 8 L9 5.5 L15 5.5 L16.5 8 L20.5 8 L20.5 19 L3.5 19 Z M12 10 A3.3 3.3 0 1 0 12 16.6 A3.3 3.3 0 1 0 12 10 Z";
        case "save": return "M5 4.5 L16.5 4.5 L19.5 7.5 L19.5 19.5 L5 19.5 Z M8 4.5 L8 9 L15 9 L15 4.5 M8 19.5 L8 14 L16.5 14 L16.5 19.5";
        case "manage_accounts": return "M10 4.5 A3.5 3.5 0 1 0 10 11.5 A3.5 3.5 0 1 0 10 4.5 Z M3.5 19.5 C3.5 15.8 6.4 13.8 10 13.8 C11 13.8 11.9 14 12.7 14.3 M17.5 13.5 A2.5 2.5 0 1 0 17.5 18.5 A2.5 2.5 0 1 0 17.5 13.5 Z M17.5 11.8 L17.5 13.5 M17.5 18.5 L17.5 20.2 M14.6 16 L15 16 M20 16 L20.4 16";
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        case "public": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M3 12 L21 12 M12 3 C9.2 6 8.3 9 8.3 12 C8.3 15 9.2 18 12 21 C14.8 18 15.7 15 15.7 12 C15.7 9 14.8 6 12 3";
        case "vpn": return "M12 3 L19 5.8 L19 11.5 C19 15.6 16.2 19 12 20.8 C7.8 19 5 15.6 5 11.5 L5 5.8 Z M9.5 11.5 L14.5 11.5 L14.5 15 L9.5 15 Z M10.5 11.5 L10.5 10 A1.5 1.5 0 0 1 13.5 10 L13.5 11.5";
        case "fingerprint": return "M6.5 8 A6.5 6.5 0 0 1 18 9.5 M5 12.5 C5 11 5.3 10 5.8 9.3 M18.6 13 L18.6 14.5 M8.5 18.5 C7.5 17 7.2 15.2 7.2 12.8 A4.8 4.8 0 0 1 16.8 12.8 L16.8 16 M11.2 20 C10.2 18.2 9.8 16 9.8 13 A2.2 2.2 0 0 1 14.2 13 L14.2 16.5 A4 4 0 0 0 15 19.2 M12 13 L12 15.5 C12 17.3 12.6 18.8 13.5 20";
        case "history": return "M4.5 12 A7.5 7.5 0 1 0 6.7 6.7 M6.7 3.5 L6.7 6.7 L9.9 6.7 M12 8 L12 12.3 L15 14";
        case "mail": return "M3.5 6 L20.5 6 L20.5 18 L3.5 18 Z M3.5 6.5 L12 13 L20.5 6.5";
        case "label": return "M4 7 L15.5 7 L20 12 L15.5 17 L4 17 Z";
        case "notes": return "M5 5 L19 5 M5 9.5 L19 9.5 M5 14 L15 14 M5 18.5 L12 18.5";
        case "badge": return "M4 6 L20 6 L20 19 L4 19 Z M9.5 10 A2 2 0 1 0 9.5 14 A2 2 0 1 0 9.5 10 Z M6.5 17 C6.8 15.5 8 14.8 9.5 14.8 C11 14.8 12.2 15.5 12.5 17 M14.5 11 L17.5 11 M14.5 14 L17.5 14";
        case "notifications": return "M6 16.5 L6 11 A6 6 0 0 1 18 11 L18 16.5 L19.5 18 L4.5 18 Z M10 20.3 A2.2 2.2 0 0 0 14 20.3";
        case "chat": return "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 L6.5 16.5 A2 2 0 0 1 4.5 14.5 Z";
        case "warning": return "M12 3.8 L21.2 19.8 L2.8 19.8 Z M12 9.6 L12 14 M12 16.9 L12 17";
        case "info": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 11 L12 16.5 M12 7.7 L12 7.8";
        case "link": return "M10 14 L14 10 M8.5 11.5 L6.5 13.5 A3.5 3.5 0 0 0 11.5 18.5 L13.5 16.5 M15.5 12.5 L17.5 10.5 A3.5 3.5 0 0 0 12.5 5.5 L10.5 7.5";
        case "at": return "M15.5 12 A3.5 3.5 0 1 0 15.5 12.1 M15.5 8.5 L15.5 13.5 A2.5 2.5 0 0 0 20.5 13.5 L20.5 12 A8.5 8.5 0 1 0 17 18.8";
        case "check": return "M5 12.5 L10 17.5 L19.5 7";
        case "done_all": return "M1.8 12.8 L6.3 17.3 L15.5 7.5 M8.6 15.3 L10.6 17.3 L20.8 7.5";
        case "error_outline": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7.2 L12 13.2 M12 16.2 L12 16.9";
        case "help_outline": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M9.4 9.6 A2.7 2.7 0 1 1 12.9 12.2 C12.2 12.6 12 13.1 12 13.9 M12 16.6 L12 17.2";
        case "hourglass": return "M6.5 3.5 L17.5 3.5 M6.5 20.5 L17.5 20.5 M8 3.5 C8 8.5 12 9.5 12 12 C12 14.5 8 15.5 8 20.5 M16 3.5 C16 8.5 12 9.5 12 12 C12 14.5 16 15.5 16 20.5";
        case "policy": return "M12 3 L19 6 L19 11.5 C19 16 16 19.2 12 21 C8 19.2 5 16 5 11.5 L5 6 Z M9 12 L11.2 14.2 L15.2 10";
        }
        return "";
    }
}
