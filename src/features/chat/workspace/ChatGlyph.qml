import QtQuick
import Ravovod

// The chat workspace's line icons on a 24 × 24 grid, scaled to `size`, drawn as AppIcon draws
// its own (a picture of the stroked path, not a shape in a layer: the software renderer drew
// every such icon of the header, the lists and the composer again in every frame); a name
// this set lacks shows the "info" icon.
AppIcon {
    id: glyph

    path: glyph._chatGlyphPath(glyph.name)

    function _chatGlyphPath(name: string): string {
        if (name === "") return "";
        const own = glyph._chatPathOf(name);
        return own !== "" ? own : glyph._pathOf("info");
    }

    // A function, not a table: a table would be built anew for every icon made.
    function _chatPathOf(name: string): string {
        switch (name) {
        case "lock": return "M6.5 11 L17.5 11 L17.5 20 L6.5 20 Z M8.5 11 L8.5 8 A3.5 3.5 0 0 1 15.5 8 L15.5 11 M12 14.5 L12 16.5";
        case "account_tree": return "M4 4 L10 4 L10 9 L4 9 Z M14 15 L20 15 L20 20 L14 20 Z M14 4 L20 4 L20 9 L14 9 Z M7 9 L7 17.5 L14 17.5 M10 6.5 L14 6.5";
        case "person_off": return "M12 4.5 A3.5 3.5 0 1 1 11.99 4.5 M5 19.5 A7 6 0 0 1 19 19.5 M4 4 L20 20";
        case "hourglass": return "M7 3.5 L17 3.5 M7 20.5 L17 20.5 M8 3.5 L8 7 L12 12 L16 7 L16 3.5 M8 20.5 L8 17 L12 12 L16 17 L16 20.5";
        case "sync": return "M19 12 A7 7 0 0 0 6.2 8 M5 12 A7 7 0 0 0 17.8 16 M6 4.5 L6 8.2 L9.7 8.2 M18 19.5 L18 15.8 L14.3 15.8";
        case "autorenew": return "M19 12 A7 7 0 0 0 6.2 8 M5 12 A7 7 0 0 0 17.8 16 M6 4.5 L6 8.2 L9.7 8.2 M18 19.5 L18 15.8 L14.3 15.8";
        case "more": return "M5.5 12 L5.6 12 M12 12 L12.1 12 M18.5 12 L18.6 12";
        case "contact": return "M4 5 L20 5 L20 19 L4 19 Z M9.5 9.2 A1.9 1.9 0 1 1 9.49 9.2 M6.5 15.5 A3 2.6 0 0 1 12.5 15.5 M14.5 9.5 L18 9.5 M14.5 13 L18 13";
        case "chevron_left": return "M14.5 6 L8.5 12 L14.5 18";
        case "arrow_down": return "M12 5 L12 19 M6 13 L12 19 L18 13";
        case "chat_unread": return "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L13 4.5 M19.5 10.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 A2 2 0 0 1 4.5 14.5 L4.5 6.5 M18 3 A2.5 2.5 0 1 1 17.99 3";
        case "chat_read": return "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 A2 2 0 0 1 4.5 14.5 Z M8.5 10.5 L10.8 12.8 L15.5 8.2";
        case "block": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M5.6 5.6 L18.4 18.4";
        case "policy": return "M12 3 L19.5 6 L19.5 11.5 A9 9.5 0 0 1 12 21 A9 9.5 0 0 1 4.5 11.5 L4.5 6 Z M8.8 12 L11.2 14.4 L15.4 10";
        case "send": return "M4 11.8 L20 4.5 L14.2 19.8 L11.3 13 Z M11.3 13 L20 4.5";
        case "vpn_key_off": return "M4 12 A3.5 3.5 0 1 0 11 12 A3.5 3.5 0 1 0 4 12 M11 12 L20 12 L20 15 M17 12 L17 14.5 M3.5 3.5 L20.5 20.5";
        case "portable_wifi_off": return "M7.5 16.5 A6.5 6.5 0 0 1 9 7 M16.5 16.5 A6.5 6.5 0 0 0 15 7 M12 12 L12.1 12 M3.5 3.5 L20.5 20.5";
        case "wifi_tethering_error": return "M7.5 16.5 A6.5 6.5 0 1 1 16.5 16.5 M12 12 L12.1 12 M20 4 L20 9 M20 12 L20 12.1";
        case "cloud_done": return "M7.2 18.5 L17.3 18.5 A3.9 3.9 0 0 0 17.6 10.7 A5.6 5.6 0 0 0 6.9 11.6 A3.5 3.5 0 0 0 7.2 18.5 Z M9.5 14 L11.4 15.9 L15 12.3";
        case "cloud_sync": return "M7.2 18.5 L17.3 18.5 A3.9 3.9 0 0 0 17.6 10.7 A5.6 5.6 0 0 0 6.9 11.6 A3.5 3.5 0 0 0 7.2 18.5 Z M10 14.5 A2.2 2.2 0 0 1 14.2 13.5";
        case "error_outline": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7.6 L12 13 M12 16.3 L12 16.4";
        case "warning_amber": return "M12 3.8 L21.2 19.8 L2.8 19.8 Z M12 9.6 L12 14 M12 16.9 L12 17";
        case "info_outline": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 11 L12 16.5 M12 7.7 L12 7.8";
        case "check_circle": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8 12.4 L11 15.4 L16.4 9.4";
        case "done": return "M5 12.5 L10 17.5 L19 7";
        case "fold": return "M12 4 L12 10 M9 7 L12 10 L15 7 M12 20 L12 14 M9 17 L12 14 L15 17 M5 12 L19 12";
        case "clock": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7 L12 12 L15.5 14";
        case "refresh": return "M19 12 A7 7 0 1 1 16.95 7.05 M17.6 3.6 L17.6 7.7 L13.5 7.7";
        case "done_all": return "M2.5 12.5 L7 17 L15.5 7.5 M10 16 L11 17 L21.5 6.5 M7.5 12 L8.2 12.7";
        case "mark_unread": return "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L13 4.5 M19.5 10.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 A2 2 0 0 1 4.5 14.5 Z M18 3.8 A2.2 2.2 0 1 1 17.99 3.8";
        case "mark_chat_read": return "M4.5 6.5 A2 2 0 0 1 6.5 4.5 L17.5 4.5 A2 2 0 0 1 19.5 6.5 L19.5 14.5 A2 2 0 0 1 17.5 16.5 L10 16.5 L6 19.8 L6 16.5 A2 2 0 0 1 4.5 14.5 Z M8.5 10.5 L11 13 L15.5 8.5";
        case "reply_all": return "M11 6 L5 11.5 L11 17 M16 6 L10 11.5 L16 17 M10 11.5 L15 11.5 A5.5 5.5 0 0 1 20.5 17 L20.5 18.5";
        case "heart": return "M12 19.5 L4.8 12.6 A4.2 4.2 0 0 1 12 6.6 A4.2 4.2 0 0 1 19.2 12.6 Z";
        case "tune": return "M4 7 L13 7 M17 7 L20 7 M15 5 L15 9 M4 12 L7 12 M11 12 L20 12 M9 10 L9 14 M4 17 L13 17 M17 17 L20 17 M15 15 L15 19";
        case "search": return "M4.5 10.5 A6 6 0 1 0 16.5 10.5 A6 6 0 1 0 4.5 10.5 M15 15 L20 20";
        case "close": return "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5";
        case "folder_open": return "M3.5 18.5 L3.5 5.5 L9 5.5 L11 7.5 L18 7.5 L18 10 M3.5 18.5 L6.5 10 L21 10 L18 18.5 Z";
        case "folder_off": return "M3.5 6 L3.5 18.5 L18 18.5 M7 5.5 L9 5.5 L11 7.5 L20.5 7.5 L20.5 16.5 M3 3 L21 21";
        case "create_new_folder": return "M3.5 5.5 L9 5.5 L11 7.5 L20.5 7.5 L20.5 18.5 L3.5 18.5 Z M12 10.5 L12 15.5 M9.5 13 L14.5 13";
        case "push_pin": return "M9 4 L15 4 M10 4 L10 10 L7 13.5 L17 13.5 L14 10 L14 4 M12 13.5 L12 20";
        case "content_copy": return "M8.5 8.5 L19.5 8.5 L19.5 20 L8.5 20 Z M5 15.5 L4.5 15.5 L4.5 4 L15.5 4 L15.5 5";
        case "badge": return "M4 6.5 L20 6.5 L20 19 L4 19 Z M10 4 L14 4 L14 8 L10 8 Z M9 11.5 A1.7 1.7 0 1 1 8.99 11.5 M6.5 16.5 A2.5 2 0 0 1 11.5 16.5 M13.5 12 L17.5 12 M13.5 15 L17.5 15";
        case "alternate_email": return "M15.5 12 A3.5 3.5 0 1 1 15.49 12 M15.5 9 L15.5 13.5 A2.5 2.5 0 0 0 20.5 13.5 L20.5 12 A8.5 8.5 0 1 0 16.5 19.2";
        case "delete": return "M4.5 6.5 L19.5 6.5 M9.5 6.5 L9.5 4 L14.5 4 L14.5 6.5 M6.5 6.5 L7.5 20 L16.5 20 L17.5 6.5 M10 10 L10 16.5 M14 10 L14 16.5";
        case "edit": return "M4.5 19.5 L5.3 15.6 L15.8 5.1 A1.9 1.9 0 0 1 18.9 8.2 L8.4 18.7 Z M14.3 6.6 L17.4 9.7";
        case "unfold_more": return "M8 9 L12 5 L16 9 M8 15 L12 19 L16 15";
        case "unfold_less": return "M8 5 L12 9 L16 5 M8 19 L12 15 L16 19";
        case "swap_vert": return "M8 19 L8 5 M4.5 8.5 L8 5 L11.5 8.5 M16 5 L16 19 M12.5 15.5 L16 19 L19.5 15.5";
        case "move_to_inbox": return "M4 13.5 L4 19.5 L20 19.5 L20 13.5 M4 13.5 L8.5 13.5 L9.5 16 L14.5 16 L15.5 13.5 L20 13.5 M12 4 L12 11.5 M9 8.5 L12 11.5 L15 8.5";
        case "folder_copy": return "M6.5 8.5 L6.5 5 L11 5 L12.5 6.5 L20.5 6.5 L20.5 16 L17.5 16 M3.5 9 L8 9 L9.5 10.5 L17.5 10.5 L17.5 19.5 L3.5 19.5 Z";
        case "expand_less": return "M6 15 L12 9 L18 15";
        case "expand_more": return "M6 9 L12 15 L18 9";
        case "chevron_right": return "M9.5 6 L15.5 12 L9.5 18";
        case "remove_circle_outline": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8 12 L16 12";
        case "inbox": return "M4 13.5 L4 19.5 L20 19.5 L20 13.5 L17 5 L7 5 Z M4 13.5 L8.5 13.5 L9.5 16 L14.5 16 L15.5 13.5 L20 13.5";
        case "open_in_new": return "M13 4.5 L19.5 4.5 L19.5 11 M19.5 4.5 L11 13 M17 14 L17 19.5 L4.5 19.5 L4.5 7 L10 7";
        }
        return "";
    }
}
