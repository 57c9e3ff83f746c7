import QtQuick
import Ravovod

// The message rows' line icons: the few the rows need beyond the account views' set
// (reply, undo, delete, open in full, translate, crossed-out eye), drawn on a 24 × 24 grid;
// every other name, and "heart_filled" (the heart, filled), is AccountViewIcon's.
AccountViewIcon {
    id: icon

    filled: icon.name === "heart_filled"
    path: icon._messagePathOf(icon.name)

    // The path of an icon by name. A function, not a table: a table would be built anew for
    // every icon made (a chat row makes several); this builds only the one asked for.
    function _messagePathOf(name: string): string {
        switch (name) {
        case "reply": return "M10 5.5 L4 11.5 L10 17.5 M4.5 11.5 L14 11.5 A6 6 0 0 1 20 17.5 L20 19";
        case "undo": return "M8.5 5.5 L4 10 L8.5 14.5 M4.5 10 L14.5 10 A5.5 5.5 0 0 1 14.5 21 L9 21";
        case "delete": return "M4.5 6.5 L19.5 6.5 M9.5 6.5 L9.5 4 L14.5 4 L14.5 6.5 M6.5 6.5 L7.5 20 L16.5 20 L17.5 6.5 M10 10.5 L10 16.5 M14 10.5 L14 16.5";
        case "open_in_full": return "M14 4 L20 4 L20 10 M20 4 L13.5 10.5 M10 20 L4 20 L4 14 M4 20 L10.5 13.5";
        case "translate": return "M3.5 5.5 L12.5 5.5 M8 3.5 L8 5.5 M10.8 5.5 C10 9.5 7.5 12.8 4 14.5 M6 8.5 C7.2 11 9.2 13 11.5 14 M12 20.5 L16 10.5 L20 20.5 M13.4 17 L18.6 17";
        case "eye_off": return "M2.5 12 C5 7.5 8.3 5.5 12 5.5 C15.7 5.5 19 7.5 21.5 12 C19 16.5 15.7 18.5 12 18.5 C8.3 18.5 5 16.5 2.5 12 Z M12 9 A3 3 0 1 0 12 15 A3 3 0 1 0 12 9 Z M4 4 L20 20";
        }
        if (name === "heart_filled") return icon._pathOf("heart");
        return icon._pathOf(name);
    }
}
