import QtQuick
import Ravovod

// The TikTok workspace's line icons, drawn on a 24 × 24 grid and scaled to `size`, as a
// picture kept per window, path, size and colour (PathGlyph), as AppIcon draws its own.
PathGlyph {
    id: icon

    property string name: ""
    property real size: 18

    color: AppTheme.colors.onSurface
    implicitWidth: size
    implicitHeight: size
    path: icon._pathOf(icon.name)

    // The path of an icon by name. A function, not a table: a table would be built anew for
    // every icon made; this builds only the one asked for.
    function _pathOf(name: string): string {
        switch (name) {
        case "shield_check": return "M12 3 L19.5 6 L19.5 11.5 C19.5 16 16.2 19.4 12 21 C7.8 19.4 4.5 16 4.5 11.5 L4.5 6 Z M8.6 12 L11 14.4 L15.6 9.6";
        case "lock": return "M6 11 L18 11 L18 20 L6 20 Z M8.5 11 L8.5 8 A3.5 3.5 0 0 1 15.5 8 L15.5 11 M12 14.5 L12 16.5";
        case "key_off": return "M7.5 10.5 A3.5 3.5 0 1 0 7.5 17.5 A3.5 3.5 0 1 0 7.5 10.5 M11 14 L20 14 M17 14 L17 17 M20 14 L20 16.5 M3.5 3.5 L20.5 20.5";
        case "error": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7.6 L12 13 M12 16.3 L12 16.4";
        case "broadcast": return "M12 12 L12 12.1 M8.5 8.5 A5 5 0 0 0 8.5 15.5 M15.5 8.5 A5 5 0 0 1 15.5 15.5 M5.6 5.6 A9 9 0 0 0 5.6 18.4 M18.4 5.6 A9 9 0 0 1 18.4 18.4";
        case "sync": return "M19 12 A7 7 0 0 1 6.5 16.3 M5 12 A7 7 0 0 1 17.5 7.7 M17.6 3.8 L17.6 7.8 L13.6 7.8 M6.4 20.2 L6.4 16.2 L10.4 16.2";
        case "hourglass": return "M7 3.5 L17 3.5 M7 20.5 L17 20.5 M8 3.5 C8 8.5 16 8.5 16 12 C16 15.5 8 15.5 8 20.5 M16 3.5 C16 8.5 8 8.5 8 12 C8 15.5 16 15.5 16 20.5";
        case "chevron_left": return "M14.5 6 L8.5 12 L14.5 18";
        case "chevron_right": return "M9.5 6 L15.5 12 L9.5 18";
        case "arrow_up": return "M12 19 L12 5.5 M6.5 11 L12 5.5 L17.5 11";
        case "person_add": return "M9.5 11 A3.6 3.6 0 1 0 9.5 3.8 A3.6 3.6 0 1 0 9.5 11 M3 20 C3 15.8 6 13.8 9.5 13.8 C11.4 13.8 13 14.3 14.2 15.3 M18.5 13 L18.5 20 M15 16.5 L22 16.5";
        case "refresh": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7";
        case "place": return "M12 21 C12 21 5.5 14.8 5.5 10 A6.5 6.5 0 0 1 18.5 10 C18.5 14.8 12 21 12 21 Z M12 12.3 A2.3 2.3 0 1 0 12 7.7 A2.3 2.3 0 1 0 12 12.3";
        case "tag": return "M3.5 12.5 L11.5 4.5 L19.5 4.5 L19.5 12.5 L11.5 20.5 Z M15.6 8.4 L15.6 8.5";
        case "chat": return "M4 5 L20 5 L20 16 L10 16 L5.5 19.5 L5.5 16 L4 16 Z";
        case "mail_unread": return "M3.5 6.5 L16 6.5 M3.5 6.5 L3.5 18.5 L20.5 18.5 L20.5 11 M3.5 6.5 L12 13 L15 10.7 M19 8.2 A1.8 1.8 0 1 0 19 4.6 A1.8 1.8 0 1 0 19 8.2";
        case "bell": return "M6 16.5 L6 11 A6 6 0 0 1 18 11 L18 16.5 L19.5 18 L4.5 18 Z M10 20.5 L14 20.5";
        case "group": return "M9 11 A3.3 3.3 0 1 0 9 4.4 A3.3 3.3 0 1 0 9 11 M2.5 19.5 C2.5 15.6 5.4 13.8 9 13.8 C12.6 13.8 15.5 15.6 15.5 19.5 M16 4.6 A3.2 3.2 0 0 1 16 10.8 M18 14 C20.2 14.6 21.5 16.5 21.5 19.5";
        case "eye": return "M2.5 12 C5 7 8.5 5.5 12 5.5 C15.5 5.5 19 7 21.5 12 C19 17 15.5 18.5 12 18.5 C8.5 18.5 5 17 2.5 12 Z M12 14.8 A2.8 2.8 0 1 0 12 9.2 A2.8 2.8 0 1 0 12 14.8";
        case "open_full": return "M14 4 L20 4 L20 10 M20 4 L13.5 10.5 M10 20 L4 20 L4 14 M4 20 L10.5 13.5";
        case "account": return "M12 11.5 A3.8 3.8 0 1 0 12 3.9 A3.8 3.8 0 1 0 12 11.5 M4.5 20.5 C4.5 16.3 7.8 14.3 12 14.3 C16.2 14.3 19.5 16.3 19.5 20.5";
        case "wifi": return "M3 10.2 A12.8 12.8 0 0 1 21 10.2 M6.2 13.5 A8.2 8.2 0 0 1 17.8 13.5 M9.3 16.6 A3.9 3.9 0 0 1 14.7 16.6 M12 19.6 L12 19.7";
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        }
        return "";
    }
}
