import QtQuick
import Ravovod

// The voice panel's line icons on a 24 × 24 grid, scaled to `size`, drawn as AppIcon draws
// its own; other names come from the composer's set. `filled` paints the inside too (the play
// and pause symbols); it and `strokeWidth` apply to the composer's names as well.
ComposerGlyph {
    id: glyph

    path: {
        const own = glyph._voicePathOf(glyph.name);
        if (own !== "") return own;
        const composer = glyph._composerPathOf(glyph.name);
        return composer !== "" ? composer : glyph._chatGlyphPath(glyph.name);
    }

    // The path of an icon by name. A function, not a table: a table would be built anew for
    // every icon made; this builds only the one asked for.
    function _voicePathOf(name: string): string {
        switch (name) {
        case "pause": return "M8 5.5 L10 5.5 L10 18.5 L8 18.5 Z M14 5.5 L16 5.5 L16 18.5 L14 18.5 Z";
        case "play": return "M8 5 L19 12 L8 19 Z";
        case "check": return "M5 12.5 L10 17.5 L19 7";
        case "check_circle": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8 12.4 L11 15.4 L16.4 9.4";
        case "refresh": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7";
        case "audio_file": return "M6 3 L14 3 L19 8 L19 21 L6 21 Z M14 3 L14 8 L19 8 M11 17.5 A1.5 1.5 0 1 1 10.99 17.5 M12.5 17.5 L12.5 11 L15.5 12";
        case "error": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7.5 L12 13 M12 16.3 L12 16.4";
        }
        return "";
    }
}
