import QtQuick
import Ravovod

// The relationship section's line icons: people, eye and envelope of its own, the rest from
// the chat workspace's set; all drawn as the chat workspace's are (a picture of the path).
ChatGlyph {
    id: glyph

    size: 16
    path: {
        const own = glyph._relationshipPathOf(glyph.name);
        return own !== "" ? own : glyph._chatGlyphPath(glyph.name);
    }

    // A function, not a table: a table would be built anew for every icon made.
    function _relationshipPathOf(name: string): string {
        switch (name) {
        case "people": return "M9 11 A3.2 3.2 0 1 1 8.99 11 M3 20 A6 5 0 0 1 15 20 M16 5.5 A3 3 0 1 1 15.99 5.5 M16.5 14 A5 4.5 0 0 1 21 18.5";
        case "eye": return "M2.5 12 C5 6.5 19 6.5 21.5 12 C19 17.5 5 17.5 2.5 12 Z M12 9.2 A2.8 2.8 0 1 1 11.99 9.2";
        case "mail": return "M3.5 6 L20.5 6 L20.5 18 L3.5 18 Z M3.5 6.5 L12 13 L20.5 6.5";
        case "unreadMail": return "M3.5 7 L16 7 M20.5 11 L20.5 18 L3.5 18 L3.5 7 M3.5 7.5 L12 13.5 L16.5 10 M19.5 4 A2.2 2.2 0 1 1 19.49 4";
        case "chat": return "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 A2 2 0 0 1 4.5 14.5 Z";
        }
        return "";
    }
}
