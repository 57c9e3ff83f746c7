import QtQuick
import Ravovod

// The review panel's line icons on a 24 × 24 grid, scaled to `size`, in a bolder stroke (2
// units) than AppIcon's; drawn as a picture kept per window, path, size and colour
// (PathGlyph): one plain item, not a shape that strokes its path again wherever it is painted.
PathGlyph {
    id: glyph

    property string name: ""
    property real size: 20

    color: AppTheme.colors.onSurface
    strokeWidth: 2
    implicitWidth: size
    implicitHeight: size
    path: glyph._pathOf(glyph.name)

    // A function, not a table: a table would be built anew for every icon made.
    function _pathOf(name: string): string {
        switch (name) {
        case "review": return "M4 5 L20 5 L20 16 L9 16 L5 19.5 L5 16 L4 16 Z M8.5 10.5 L10.8 12.8 L15.5 8.2";
        case "check_circle": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8 12.4 L11 15.4 L16.4 9.4";
        case "error": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7.6 L12 13 M12 16.3 L12 16.4";
        case "warning": return "M12 3.8 L21.2 19.8 L2.8 19.8 Z M12 9.6 L12 14 M12 16.9 L12 17";
        case "history": return "M4.5 12 A7.5 7.5 0 1 0 7 6.4 M4 4.5 L4 8.5 L8 8.5 M12 8 L12 12 L15 14";
        case "history_toggle": return "M12 4.5 A7.5 7.5 0 1 1 4.5 12 M12 8 L12 12 L15 14 M5.6 8.2 L5.7 8.2 M8.2 5.6 L8.3 5.6";
        case "schedule_send": return "M3.5 5 L15 10.5 L3.5 16 L5 10.5 Z M5 10.5 L10 10.5 M14 17 A3.8 3.8 0 1 0 21.6 17 A3.8 3.8 0 1 0 14 17 M17.8 15.2 L17.8 17.2 L19.2 18";
        case "outbox": return "M4 13 L4 19.5 L20 19.5 L20 13 M4 13 L8.5 13 L10 15.5 L14 15.5 L15.5 13 L20 13 M12 11 L12 4 M9 6.8 L12 3.8 L15 6.8";
        case "block": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M5.8 5.8 L18.2 18.2";
        case "lock": return "M6.5 11 L17.5 11 L17.5 20 L6.5 20 Z M8.5 11 L8.5 8 A3.5 3.5 0 0 1 15.5 8 L15.5 11 M12 14.5 L12 16.5";
        case "inbox": return "M4 13 L6.5 5 L17.5 5 L20 13 L20 19.5 L4 19.5 Z M4 13 L8.5 13 L10 15.5 L14 15.5 L15.5 13 L20 13";
        case "pending_actions": return "M6 4.5 L18 4.5 L18 20 L6 20 Z M9.5 3.5 L14.5 3.5 L14.5 6 L9.5 6 Z M9 11 L15 11 M9 14.5 L13 14.5";
        case "bolt": return "M13.5 3 L5.5 13.5 L11.5 13.5 L10.5 21 L18.5 10.5 L12.5 10.5 Z";
        case "flash": return "M7 3.5 L7 13 L10 13 L10 20.5 L17 9.5 L13 9.5 L16 3.5 Z";
        case "shield": return "M12 3.5 L19 6.5 L19 11.5 Q19 17.5 12 20.5 Q5 17.5 5 11.5 L5 6.5 Z M9 12 L11.2 14.2 L15.2 10";
        case "refresh": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7";
        case "edit": return "M4.5 19.5 L5.2 16 L15.8 5.4 A1.9 1.9 0 0 1 18.6 8.2 L8 18.8 Z M14.3 6.9 L17.1 9.7";
        case "note": return "M5 4.5 L15.5 4.5 L19 8 L19 19.5 L5 19.5 Z M15 4.5 L15 8.5 L19 8.5 M8.5 12 L15.5 12 M8.5 15.5 L13 15.5";
        case "send": return "M3.5 11.5 L20.5 4 L13.5 20.5 L11 13.5 Z M11 13.5 L20.5 4";
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        case "robot": return "M5.5 8.5 L18.5 8.5 L18.5 18.5 L5.5 18.5 Z M12 8.5 L12 5 M11.99 4.2 L12 4.2 M9 12.5 L9 13.5 M15 12.5 L15 13.5 M9.5 16 L14.5 16 M3.5 12 L3.5 15 M20.5 12 L20.5 15";
        case "chevron_right": return "M9.5 6 L15.5 12 L9.5 18";
        case "chat": return "M4 5 L20 5 L20 16 L9 16 L5 19.5 L5 16 L4 16 Z M8 9.5 L16 9.5 M8 12.5 L13 12.5";
        case "sparkles": return "M10 3.5 L11.6 8.4 L16.5 10 L11.6 11.6 L10 16.5 L8.4 11.6 L3.5 10 L8.4 8.4 Z M17.5 14 L18.3 16.2 L20.5 17 L18.3 17.8 L17.5 20 L16.7 17.8 L14.5 17 L16.7 16.2 Z";
        case "book": return "M5 5 Q8.5 3.5 12 5.5 Q15.5 3.5 19 5 L19 19 Q15.5 17.5 12 19.5 Q8.5 17.5 5 19 Z M12 5.5 L12 19.5";
        case "bar_chart": return "M5 19.5 L5 12 M10 19.5 L10 6 M15 19.5 L15 10 M20 19.5 L20 14 M3.5 19.5 L21 19.5";
        case "group": return "M9 5 A3 3 0 1 1 8.99 5 M3.5 18.5 A5.5 5 0 0 1 14.5 18.5 M16.5 6 A2.5 2.5 0 1 1 16.49 6 M16 11.8 A4.5 4.2 0 0 1 20.5 17";
        }
        return "";
    }
}
