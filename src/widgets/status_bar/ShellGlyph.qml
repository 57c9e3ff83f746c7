import QtQuick
import Ravovod

// The line icons of the window's chrome (title bar, status bar, update banner and dialog)
// on a 24 × 24 grid; names the shared AppIcon lacks. Drawn as a picture kept per window,
// path, size and colour (PathGlyph), as AppIcon draws its own. `filled` fills the outline
// (the pin when pinned).
PathGlyph {
    id: glyph

    property string name: ""
    property real size: 18

    color: AppTheme.colors.onSurface
    implicitWidth: size
    implicitHeight: size
    path: glyph._pathOf(glyph.name)

    function _pathOf(name: string): string {
        const circle = "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 ";
        switch (name) {
        case "pin": return "M9 4 L15 4 M10 4 L10 10 L7 13.5 L17 13.5 L14 10 L14 4 M12 13.5 L12 20";
        case "update": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7 M12 8.5 L12 12.5 L14.6 14";
        case "update_warning": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7 M12 8.6 L12 12.6 M12 15.4 L12 15.5";
        case "download": return "M12 4 L12 15 M7.5 10.5 L12 15 L16.5 10.5 M5 19.5 L19 19.5";
        case "download_done": return "M5 19.5 L19 19.5 M7 11.5 L10.5 15 L17.5 8";
        case "clock": return circle + "M12 7.2 L12 12 L15.4 14";
        case "timer": return "M5 13 A7 7 0 1 0 19 13 A7 7 0 1 0 5 13 M12 13 L12 9.5 M10 3.5 L14 3.5 M17.6 6.6 L18.8 5.4";
        case "shield": return "M12 3.5 L19 6.3 L19 11.5 A8.3 8.3 0 0 1 12 20.3 A8.3 8.3 0 0 1 5 11.5 L5 6.3 Z M9.2 12 L11.2 14 L14.9 10.2";
        case "play": return "M8 5.5 L18.5 12 L8 18.5 Z";
        case "pause": return "M8.5 5.5 L8.5 18.5 M15.5 5.5 L15.5 18.5";
        case "install": return "M12 4 L12 13.5 M8 9.5 L12 13.5 L16 9.5 M5 15 L5 19.5 L19 19.5 L19 15";
        case "monitor": return "M3.5 5 L20.5 5 L20.5 16 L3.5 16 Z M9 20 L15 20 M12 16 L12 20";
        case "hub": return "M9.5 12 A2.5 2.5 0 1 0 14.5 12 A2.5 2.5 0 1 0 9.5 12 M12 4 L12 9.5 M12 14.5 L12 20 M4.5 8 L9.8 10.8 M14.2 13.2 L19.5 16 M4.5 16 L9.8 13.2 M14.2 10.8 L19.5 8";
        case "cloud_done": return "M7.2 18.5 L17.3 18.5 A3.9 3.9 0 0 0 17.6 10.7 A5.6 5.6 0 0 0 6.9 11.6 A3.5 3.5 0 0 0 7.2 18.5 Z M9.4 14.3 L11.2 16 L14.8 12.4";
        case "people": return "M9 11 A3.2 3.2 0 1 0 9 4.6 A3.2 3.2 0 1 0 9 11 M3 19.5 A6 6 0 0 1 15 19.5 M15.5 5 A3 3 0 0 1 15.5 10.8 M17.5 13.6 A5.6 5.6 0 0 1 21 19";
        case "link": return "M10 14 L14 10 M8.6 11.4 L6.5 13.5 A3.5 3.5 0 0 0 11.5 18.5 L13.6 16.4 M15.4 12.6 L17.5 10.5 A3.5 3.5 0 0 0 12.5 5.5 L10.4 7.6";
        case "mail_unread": return "M3.5 6 L20.5 6 L20.5 18 L3.5 18 Z M3.5 6.5 L12 13 L20.5 6.5";
        case "check": return circle + "M8 12.4 L11 15.4 L16.4 9.4";
        case "warning": return "M12 3.8 L21.2 19.8 L2.8 19.8 Z M12 9.6 L12 14 M12 16.9 L12 17";
        case "error": return circle + "M12 7.6 L12 13 M12 16.3 L12 16.4";
        case "info": return circle + "M12 11 L12 16.5 M12 7.7 L12 7.8";
        case "calendar": return "M4 6 L20 6 L20 20 L4 20 Z M4 10 L20 10 M8.5 3.5 L8.5 7.5 M15.5 3.5 L15.5 7.5";
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        case "minimize": return "M6 12.5 L18 12.5";
        case "maximize": return "M6 6 L18 6 L18 18 L6 18 Z";
        case "restore": return "M9 6 L18 6 L18 15 M6 9 L15 9 L15 18 L6 18 Z";
        case "spinner": return "M12 4 A8 8 0 1 1 4 12";
        }
        return "";
    }
}
