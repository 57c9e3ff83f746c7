import QtQuick
import Ravovod

// Line icons of the operator's own screens (profile dialog, user menu, settings sheet),
// drawn on a 24 × 24 grid like AppIcon and as AppIcon draws its own (a picture of the path,
// kept per window); a name this set lacks draws nothing.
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
        // The account-card fields of the settings' appearance tab.
        case "at": return "M15.5 12 A3.5 3.5 0 1 1 8.5 12 A3.5 3.5 0 1 1 15.5 12 M15.5 9 L15.5 13.6 A2.2 2.2 0 0 0 19.9 13.6 L19.9 12 A7.9 7.9 0 1 0 16.7 18.4";
        case "building": return "M5 20.5 L5 4.5 L14 4.5 L14 20.5 M14 9.5 L19 9.5 L19 20.5 M3.5 20.5 L20.5 20.5 M8 8 L8.1 8 M11 8 L11.1 8 M8 11.5 L8.1 11.5 M11 11.5 L11.1 11.5 M8 15 L8.1 15 M11 15 L11.1 15 M16.5 13 L16.6 13 M16.5 16.5 L16.6 16.5";
        case "mail_unread": return "M3.5 6.5 L15 6.5 M20.5 11 L20.5 18 L3.5 18 L3.5 6.5 M3.8 7 L12 13 L15.2 10.6 M17 5.5 A2.2 2.2 0 1 0 21.4 5.5 A2.2 2.2 0 1 0 17 5.5";
        case "send": return "M4 12 L20 4.5 L16 20 L11.5 13.5 Z M11.5 13.5 L20 4.5";
        case "open_in_new": return "M13.5 4.5 L19.5 4.5 L19.5 10.5 M19.5 4.5 L11 13 M17.5 14 L17.5 19.5 L4.5 19.5 L4.5 6.5 L10 6.5";
        case "globe": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M3 12 L21 12 M12 3 A13 13 0 0 1 12 21 M12 3 A13 13 0 0 0 12 21";
        case "tag": return "M4 4.5 L11.5 4.5 L20 13 L13 20 L4.5 11.5 Z M8.2 8.2 L8.3 8.2";
        case "dot": return "M7.5 12 A4.5 4.5 0 1 0 16.5 12 A4.5 4.5 0 1 0 7.5 12 M10.5 12 A1.5 1.5 0 1 0 13.5 12 A1.5 1.5 0 1 0 10.5 12";
        case "fingerprint": return "M6.2 9 A6.5 6.5 0 0 1 17.8 9 M5 13 A7 7 0 0 1 6 9.8 M18.6 11.5 A7 7 0 0 1 18.4 16 M8.5 19 A9 9 0 0 1 8 12.5 A4 4 0 0 1 16 12.5 A12 12 0 0 1 15.2 18 M12 12.5 A14 14 0 0 1 11.6 20";
        case "quote": return "M10 6.5 C6.8 7.2 5 9.6 5 13 L5 17.5 L10 17.5 L10 12.5 L6.3 12.5 M19 6.5 C15.8 7.2 14 9.6 14 13 L14 17.5 L19 17.5 L19 12.5 L15.3 12.5";
        case "person": return "M12 4 A4 4 0 1 0 12 12 A4 4 0 1 0 12 4 M4.5 20.5 A7.5 7.5 0 0 1 19.5 20.5";
        case "settings": return "M12 9 A3 3 0 1 0 12 15 A3 3 0 1 0 12 9 M12 5 A7 7 0 1 0 12 19 A7 7 0 1 0 12 5 M12 2.5 L12 5 M12 19 L12 21.5 M2.5 12 L5 12 M19 12 L21.5 12 M5.3 5.3 L7.05 7.05 M16.95 16.95 L18.7 18.7 M5.3 18.7 L7.05 16.95 M16.95 7.05 L18.7 5.3";
        case "camera": return "M4 8.5 A2 2 0 0 1 6 6.5 L8 6.5 L9.5 4.5 L14.5 4.5 L16 6.5 L18 6.5 A2 2 0 0 1 20 8.5 L20 17 A2 2 0 0 1 18 19 L6 19 A2 2 0 0 1 4 17 Z M12 9.3 A3.4 3.4 0 1 0 12 16.1 A3.4 3.4 0 1 0 12 9.3";
        case "zoom": return "M10.5 4 A6.5 6.5 0 1 0 10.5 17 A6.5 6.5 0 1 0 10.5 4 M15.3 15.3 L20 20 M8 10.5 L13 10.5 M10.5 8 L10.5 13";
        case "lock": return "M6 11 L18 11 L18 20 L6 20 Z M8.5 11 L8.5 8 A3.5 3.5 0 0 1 15.5 8 L15.5 11 M12 14.4 L12 16.6";
        case "language": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M3.5 12 L20.5 12 M12 3 A4.6 9 0 0 1 12 21 A4.6 9 0 0 1 12 3";
        case "palette": return "M12 3 A9 9 0 1 0 12 21 C13.6 21 14.1 19.9 13.5 18.8 C12.9 17.5 13.9 16.4 15.3 16.4 L17 16.4 A4 4 0 0 0 21 12.4 A9.2 9 0 0 0 12 3 Z M7.6 12 L7.6 12.1 M9.6 7.9 L9.6 8 M14.4 7.9 L14.4 8";
        case "bell": return "M6 16.5 L6 11 A6 6 0 0 1 18 11 L18 16.5 L19.5 18 L4.5 18 Z M10 20.5 A2 2 0 0 0 14 20.5";
        case "translate": return "M4 5.5 L12 5.5 M8 3.5 L8 5.5 M5.6 5.5 C6.6 9 9 11.6 12 12.6 M10.4 5.5 C9.4 9 7 11.6 4 12.6 M13 20.5 L16.5 11.5 L20 20.5 M14.2 17.5 L18.8 17.5";
        case "chat": return "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 L6.5 16.5 A2 2 0 0 1 4.5 14.5 Z";
        case "list": return "M9 6.5 L20 6.5 M9 12 L20 12 M9 17.5 L20 17.5 M4.5 6.5 L4.6 6.5 M4.5 12 L4.6 12 M4.5 17.5 L4.6 17.5";
        case "arrow_down": return "M7 10 L12 15 L17 10";
        case "arrow_up": return "M7 14 L12 9 L17 14";
        case "shield": return "M12 3 L19 6 L19 11.5 C19 16 16 19.4 12 21 C8 19.4 5 16 5 11.5 L5 6 Z M9 12 L11.2 14.2 L15.2 10";
        case "badge": return "M12 3 L19 6 L19 11.5 C19 16 16 19.4 12 21 C8 19.4 5 16 5 11.5 L5 6 Z";
        case "image": return "M4 6 A2 2 0 0 1 6 4 L18 4 A2 2 0 0 1 20 6 L20 18 A2 2 0 0 1 18 20 L6 20 A2 2 0 0 1 4 18 Z M4.5 16.5 L9 12 L13 16 L15.5 13.5 L19.5 17.5 M15 8.5 L15 8.6";
        case "info": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 11 L12 16.5 M12 7.7 L12 7.8";
        case "check_circle": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8 12.4 L11 15.4 L16.4 9.4";
        case "error": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7.6 L12 13 M12 16.3 L12 16.4";
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        case "edit": return "M4.5 19.5 L4.5 16 L15.6 4.9 A1.8 1.8 0 0 1 18.1 4.9 L19.1 5.9 A1.8 1.8 0 0 1 19.1 8.4 L8 19.5 Z M13.6 6.9 L17.1 10.4";
        case "mail": return "M4 7 A2 2 0 0 1 6 5 L18 5 A2 2 0 0 1 20 7 L20 17 A2 2 0 0 1 18 19 L6 19 A2 2 0 0 1 4 17 Z M4.6 6.6 L12 12.5 L19.4 6.6";
        case "phone": return "M8.5 3 L15.5 3 A1.8 1.8 0 0 1 17.3 4.8 L17.3 19.2 A1.8 1.8 0 0 1 15.5 21 L8.5 21 A1.8 1.8 0 0 1 6.7 19.2 L6.7 4.8 A1.8 1.8 0 0 1 8.5 3 Z M11 17.8 L13 17.8";
        case "logout": return "M10 4.5 L6.5 4.5 A2 2 0 0 0 4.5 6.5 L4.5 17.5 A2 2 0 0 0 6.5 19.5 L10 19.5 M14.5 8 L18.5 12 L14.5 16 M18.5 12 L9.5 12";
        case "monitor": return "M3.5 5 L20.5 5 L20.5 16 L3.5 16 Z M8.5 20 L15.5 20 M12 16 L12 20";
        case "check": return "M6 12.5 L10 16.5 L18 8";
        }
        return "";
    }
}
