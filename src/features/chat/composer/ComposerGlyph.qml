import QtQuick
import Ravovod

// The composer's line icons on a 24 × 24 grid, scaled to `size`, drawn as AppIcon draws its
// own; other names come from the chat workspace's set.
ChatGlyph {
    id: glyph

    path: {
        const own = glyph._composerPathOf(glyph.name);
        return own !== "" ? own : glyph._chatGlyphPath(glyph.name);
    }

    // The path of an icon by name. A function, not a table: a table would be built anew for
    // every icon made; this builds only the one asked for.
    function _composerPathOf(name: string): string {
        switch (name) {
        case "emoji": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8.5 14.5 A4 4 0 0 0 15.5 14.5 M9 9.5 L9 10 M15 9.5 L15 10";
        case "image": return "M4 5 L20 5 L20 19 L4 19 Z M4 16 L9 11 L13 15 L15.5 12.5 L20 17 M15.5 8.5 A1 1 0 1 1 15.49 8.5";
        case "video_library": return "M3 7 L17 7 L17 19 L3 19 Z M7 3.5 L21 3.5 L21 15.5 M8.5 10 L12.5 13 L8.5 16 Z";
        case "mic": return "M9 4.5 A3 3 0 0 1 15 4.5 L15 11 A3 3 0 0 1 9 11 Z M5.5 11 A6.5 6.5 0 0 0 18.5 11 M12 17.5 L12 21 M8.5 21 L15.5 21";
        case "mic_outlined": return "M9 4.5 A3 3 0 0 1 15 4.5 L15 11 A3 3 0 0 1 9 11 Z M5.5 11 A6.5 6.5 0 0 0 18.5 11 M12 17.5 L12 21";
        case "keyboard_command_key": return "M9 9 L15 9 L15 15 L9 15 Z M9 9 L9 6.5 A2.5 2.5 0 1 0 6.5 9 Z M15 9 L17.5 9 A2.5 2.5 0 1 0 15 6.5 Z M9 15 L6.5 15 A2.5 2.5 0 1 0 9 17.5 Z M15 15 L15 17.5 A2.5 2.5 0 1 0 17.5 15 Z";
        case "translate": return "M3.5 6 L12.5 6 M8 4 L8 6 M10.5 6 A9 9 0 0 1 4.5 14 M6 9 A8 8 0 0 0 11.5 13.5 M12 20 L16 10 L20 20 M13.5 17 L18.5 17";
        case "bolt": return "M13 2.5 L5.5 13.5 L11.5 13.5 L10.5 21.5 L18.5 10 L12.5 10 Z";
        case "send": return "M4 12 L20 4 L16 20 L11.5 13.5 Z M11.5 13.5 L20 4";
        case "reply": return "M10 6 L4 12 L10 18 M4.5 12 L14 12 A6 6 0 0 1 20 18 L20 19";
        case "rocket": return "M12 3 C16 6 16.5 11 14.5 16 L9.5 16 C7.5 11 8 6 12 3 Z M9.5 16 L7.5 19.5 L10 19 M14.5 16 L16.5 19.5 L14 19 M12 9 A1.5 1.5 0 1 1 11.99 9 M6.5 13 L9 11.5 M17.5 13 L15 11.5";
        case "schedule": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7 L12 12 L15.5 14";
        case "mood": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8 14 A4.5 4.5 0 0 0 16 14 M9 9.5 L9 10 M15 9.5 L15 10";
        case "waving_hand": return "M7 12 L7 6 A1.5 1.5 0 0 1 10 6 L10 11 M10 10 L10 4.5 A1.5 1.5 0 0 1 13 4.5 L13 11 M13 10 L13 5.5 A1.5 1.5 0 0 1 16 5.5 L16 13 L17.5 10.5 A1.5 1.5 0 0 1 20 12 L17 18 A6 6 0 0 1 7 17 Z M3.5 6 A6 6 0 0 1 5 3.5";
        case "support_agent": return "M5 13 L5 11 A7 7 0 0 1 19 11 L19 15 A3 3 0 0 1 16 18 L13 18 M3.5 11 L6.5 11 L6.5 16 L3.5 16 Z M17.5 11 L20.5 11 L20.5 16 L17.5 16 Z M12 8.5 A2.5 2.5 0 1 1 11.99 8.5";
        case "close": return "M6 6 L18 18 M18 6 L6 18";
        }
        return "";
    }
}
