import QtQuick
import Ravovod

// Line icons of the sign-in screens, drawn on a 24 × 24 grid and scaled to `size`, as a
// picture kept per window, path, size and colour (PathGlyph), as AppIcon draws its own.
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
        case "person": return "M8 8 A4 4 0 1 0 16 8 A4 4 0 1 0 8 8 M4.5 20 A7.5 6.5 0 0 1 19.5 20";
        case "lock": return "M5.5 11 L18.5 11 L18.5 20 L5.5 20 Z M8 11 L8 7.5 A4 4 0 0 1 16 7.5 L16 11 M12 14.5 L12 16.5";
        case "eye": return "M2.5 12 Q12 3.5 21.5 12 Q12 20.5 2.5 12 Z M9.2 12 A2.8 2.8 0 1 0 14.8 12 A2.8 2.8 0 1 0 9.2 12";
        case "eye_off": return "M2.5 12 Q12 3.5 21.5 12 Q12 20.5 2.5 12 Z M9.2 12 A2.8 2.8 0 1 0 14.8 12 A2.8 2.8 0 1 0 9.2 12 M4 4 L20 20";
        case "shield_check": return "M12 3 L19.5 6 L19.5 11.5 Q19.5 17.5 12 21 Q4.5 17.5 4.5 11.5 L4.5 6 Z M8.7 12 L11.2 14.5 L15.6 9.8";
        case "verified": return "M12 2.8 L14.3 4.6 L17.2 4.4 L18 7.2 L20.4 8.9 L19.4 11.7 L20.4 14.5 L18 16.2 L17.2 19 L14.3 18.8 L12 20.6 L9.7 18.8 L6.8 19 L6 16.2 L3.6 14.5 L4.6 11.7 L3.6 8.9 L6 7.2 L6.8 4.4 L9.7 4.6 Z M8.6 11.8 L11 14.2 L15.4 9.6";
        case "dark_mode": return "M19.5 14.5 A8 8 0 1 1 9.5 4.5 A6.5 6.5 0 0 0 19.5 14.5 Z";
        case "light_mode": return "M8.5 12 A3.5 3.5 0 1 0 15.5 12 A3.5 3.5 0 1 0 8.5 12 M12 2.5 L12 4.5 M12 19.5 L12 21.5 M2.5 12 L4.5 12 M19.5 12 L21.5 12 M5.3 5.3 L6.7 6.7 M17.3 17.3 L18.7 18.7 M5.3 18.7 L6.7 17.3 M17.3 6.7 L18.7 5.3";
        case "language": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M3 12 L21 12 M12 3 Q7 12 12 21 M12 3 Q17 12 12 21";
        case "arrow_forward": return "M4.5 12 L19 12 M13 6 L19 12 L13 18";
        case "check": return "M5 12.5 L10 17.5 L19 7.5";
        case "cross": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        case "refresh": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7";
        case "cloud_off": return "M7.2 18.5 L17.3 18.5 A3.9 3.9 0 0 0 17.6 10.7 A5.6 5.6 0 0 0 6.9 11.6 A3.5 3.5 0 0 0 7.2 18.5 Z M3.5 3.5 L20.5 20.5";
        case "broken_image": return "M4 4 L20 4 L20 13 L16 10 L12 14 L8 11 L4 15 Z M4 17 L8 14 L12 17 L16 13 L20 16 L20 20 L4 20 Z";
        case "info": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 11 L12 16.5 M12 7.7 L12 7.8";
        case "login": return "M14 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 17.5 A2 2 0 0 1 17.5 19.5 L14 19.5 M9.5 8 L13.5 12 L9.5 16 M13.5 12 L4.5 12";
        case "minimize": return "M6 12.5 L18 12.5";
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        case "dashboard": return "M4 4 L11 4 L11 11 L4 11 Z M13 4 L20 4 L20 9 L13 9 Z M13 11 L20 11 L20 20 L13 20 Z M4 13 L11 13 L11 20 L4 20 Z";
        case "sync": return "M5 10 A7.5 7.5 0 0 1 18.5 8 M18.5 4 L18.5 8 L14.5 8 M19 14 A7.5 7.5 0 0 1 5.5 16 M5.5 20 L5.5 16 L9.5 16";
        case "forum": return "M3.5 5 L14.5 5 L14.5 12.5 L8 12.5 L5 15 L5 12.5 L3.5 12.5 Z M16.5 9 L20.5 9 L20.5 16 L19 16 L19 18.5 L16 16 L10 16 L10 14.5";
        case "bell": return "M6 16.5 L6 11 A6 6 0 0 1 18 11 L18 16.5 L19.5 18 L4.5 18 Z M10 20.5 L14 20.5 M3 7.5 Q3.5 5 5.5 3.5 M21 7.5 Q20.5 5 18.5 3.5";
        case "sparkle": return "M12 3.5 Q13 11 20.5 12 Q13 13 12 20.5 Q11 13 3.5 12 Q11 11 12 3.5 Z";
        case "hourglass": return "M6.5 3.5 L17.5 3.5 M6.5 20.5 L17.5 20.5 M7.5 3.5 Q7.5 9 12 12 Q16.5 9 16.5 3.5 M7.5 20.5 Q7.5 15 12 12 Q16.5 15 16.5 20.5";
        }
        return "";
    }
}
