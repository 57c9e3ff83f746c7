import QtQuick
import Ravovod

// The player window's line icons (play, sound, full screen, pin, comments, hearts …), on the
// same 24 × 24 grid as AppIcon, drawn as a picture kept per window, path, size and colour
// (PathGlyph). Names ending in "_filled" (and "play") are drawn filled.
PathGlyph {
    id: glyph

    property string name: ""
    property real size: 20

    color: "white"
    filled: glyph.name === "play" || glyph.name.endsWith("_filled")
    implicitWidth: size
    implicitHeight: size
    path: glyph._pathOf(glyph.name)

    function _pathOf(name: string): string {
        switch (name.replace("_filled", "")) {
        case "play": return "M8 5.5 L19 12 L8 18.5 Z";
        case "pause": return "M8.5 5.5 L8.5 18.5 M15.5 5.5 L15.5 18.5";
        case "volume": return "M4 9.5 L8 9.5 L13 5 L13 19 L8 14.5 L4 14.5 Z M16.5 9 A4 4 0 0 1 16.5 15 M19 6.5 A7.5 7.5 0 0 1 19 17.5";
        case "volume_off": return "M4 9.5 L8 9.5 L13 5 L13 19 L8 14.5 L4 14.5 Z M16 9.5 L21 14.5 M21 9.5 L16 14.5";
        case "fullscreen": return "M4 9 L4 4 L9 4 M15 4 L20 4 L20 9 M20 15 L20 20 L15 20 M9 20 L4 20 L4 15";
        case "fullscreen_exit": return "M9 4 L9 9 L4 9 M15 4 L15 9 L20 9 M20 15 L15 15 L15 20 M9 20 L9 15 L4 15";
        case "comment": return "M4 5 L20 5 L20 16 L11 16 L6.5 20 L6.5 16 L4 16 Z";
        case "pin": return "M9 4 L15 4 L14 10 L17.5 13.5 L6.5 13.5 L10 10 Z M12 13.5 L12 20";
        case "minimize": return "M6 12.5 L18 12.5";
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        case "keyboard": return "M3 7 L21 7 L21 17 L3 17 Z M6.5 10.2 L6.6 10.2 M10 10.2 L10.1 10.2 M13.5 10.2 L13.6 10.2 M17 10.2 L17.1 10.2 M7.5 14 L16.5 14";
        case "heart": return "M12 20 C5 15 3 11.5 3 8.8 A4.6 4.6 0 0 1 12 7.2 A4.6 4.6 0 0 1 21 8.8 C21 11.5 19 15 12 20 Z";
        case "emoji": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8.5 14.5 A4.5 4.5 0 0 0 15.5 14.5 M9 9.5 L9 9.6 M15 9.5 L15 9.6";
        case "delete": return "M5 7 L19 7 M10 7 L10 4.5 L14 4.5 L14 7 M7 7 L8 20 L16 20 L17 7";
        case "chevron_down": return "M7 10 L12 15 L17 10";
        case "chevron_up": return "M7 14 L12 9 L17 14";
        case "chevron_right": return "M10 7 L15 12 L10 17";
        case "person": return "M8 8 A4 4 0 1 0 16 8 A4 4 0 1 0 8 8 M4.5 20 A7.5 7.5 0 0 1 19.5 20";
        case "play_off": return "M8 5.5 L19 12 L8 18.5 Z M4 4 L20 20";
        case "movie": return "M3 6 L21 6 L21 18 L3 18 Z M3 10 L21 10 M7 6 L9 10 M12 6 L14 10 M17 6 L19 10";
        case "refresh": return "M19.5 12 A7.5 7.5 0 1 1 17 6.4 M19.5 4 L19.5 8.5 L15 8.5";
        case "send": return "M4 12 L20 4.5 L16 20 L11.5 13.5 Z M11.5 13.5 L20 4.5";
        case "reply": return "M10 6 L4 12 L10 18 M4 12 L14 12 A6 6 0 0 1 20 18";
        }
        return "";
    }
}
