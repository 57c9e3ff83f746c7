import QtQuick
import Ravovod

// The media rows' line icons (cards, pictures, voice) on a 24 × 24 grid; every other name
// is MessageGlyph's.
MessageGlyph {
    id: media

    path: media._mediaPathOf(media.name)

    // A function, not a table: a table would be built anew for every icon made.
    function _mediaPathOf(name: string): string {
        switch (name) {
        case "shopping_bag": return "M5 8 L19 8 L18 20 L6 20 Z M9 8 L9 6.5 A3 3 0 0 1 15 6.5 L15 8";
        case "live_tv": return "M3.5 7 L20.5 7 L20.5 18.5 L3.5 18.5 Z M8.5 3 L12 6.5 L15.5 3";
        case "music_note": return "M11.5 17 L11.5 4.5 L18 3.5 L18 7 L11.5 8 M11.5 17 A2.5 2.5 0 1 1 6.5 17 A2.5 2.5 0 1 1 11.5 17";
        case "play_circle": return "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M10 8.5 L15.5 12 L10 15.5 Z";
        case "play": return "M8 5.5 L18.5 12 L8 18.5 Z";
        case "pause": return "M8.5 5.5 L8.5 18.5 M15.5 5.5 L15.5 18.5";
        case "mic": return "M12 3.5 A3 3 0 0 1 15 6.5 L15 11.5 A3 3 0 0 1 9 11.5 L9 6.5 A3 3 0 0 1 12 3.5 Z M5.5 11 A6.5 6.5 0 0 0 18.5 11 M12 17.5 L12 20.5";
        case "image": return "M4 5 L20 5 L20 19 L4 19 Z M4 16 L9 11 L13 15 L15.5 12.5 L20 17 M15.5 7.3 A1.2 1.2 0 1 0 15.5 9.7 A1.2 1.2 0 1 0 15.5 7.3";
        case "broken_image": return "M4 5 L20 5 L20 11 L16 13 L12 10.5 L8 13.5 L4 11.5 Z M4 15 L8 17 L12 14.5 L16 17 L20 15 L20 19 L4 19 Z";
        case "sticker": return "M12 3 A9 9 0 1 0 12 21 A9 9 0 1 0 12 3 Z M8.5 14 A4 4 0 0 0 15.5 14 M9 9.5 L9 10 M15 9.5 L15 10";
        }
        return media._messagePathOf(name);
    }
}
