import QtQuick
import Ravovod

// The icons of the add-conversation search that the chat glyph set lacks (people,
// person outline, person with a plus, question mark, place, verified, person search);
// any other name draws the chat glyph of that name. Drawn as the chat glyphs are (a picture
// of the path, kept per window).
ChatGlyph {
    id: glyph

    size: 16
    path: {
        const own = glyph._searchPathOf(glyph.name);
        return own !== "" ? own : glyph._chatGlyphPath(glyph.name);
    }

    // A function, not a table: a table would be built anew for every icon made.
    function _searchPathOf(name: string): string {
        switch (name) {
        case "person": return "M12 4.5 A3.5 3.5 0 1 1 11.99 4.5 M5 19.5 A7 6 0 0 1 19 19.5";
        case "people": return "M9 5 A3 3 0 1 1 8.99 5 M3 19 A6 5.5 0 0 1 15 19 M16 5.2 A2.6 2.6 0 1 1 15.99 5.2 M16.5 13.5 A5 5 0 0 1 21 19";
        case "person_add": return "M10 4.5 A3.5 3.5 0 1 1 9.99 4.5 M3 19.5 A7 6 0 0 1 16 18 M19 9 L19 15 M16 12 L22 12";
        case "help": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M9.5 9.5 A2.5 2.5 0 1 1 12.8 11.9 C12.2 12.2 12 12.7 12 13.5 M12 16.8 L12 16.9";
        case "place": return "M12 21 C8 16.5 5.5 13 5.5 9.5 A6.5 6.5 0 0 1 18.5 9.5 C18.5 13 16 16.5 12 21 Z M12 7.3 A2.2 2.2 0 1 1 11.99 7.3";
        case "verified": return "M12 3 L14.4 5 L17.5 4.8 L18.2 7.8 L20.8 9.5 L19.6 12.3 L20.8 15 L18.2 16.7 L17.5 19.7 L14.4 19.5 L12 21.5 L9.6 19.5 L6.5 19.7 L5.8 16.7 L3.2 15 L4.4 12.3 L3.2 9.5 L5.8 7.8 L6.5 4.8 L9.6 5 Z M8.6 12.3 L11 14.6 L15.6 10";
        case "person_search": return "M9 4.5 A3.5 3.5 0 1 1 8.99 4.5 M2.5 19.5 A6.5 6 0 0 1 12 14.2 M14 15.5 A3 3 0 1 0 20 15.5 A3 3 0 1 0 14 15.5 M19.2 17.7 L21.5 20";
        case "chat_add": return "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 A2 2 0 0 1 4.5 14.5 Z M12 7.5 L12 13.5 M9 10.5 L15 10.5";
        }
        return "";
    }
}
