import QtQuick
import Ravovod

// The statistics screen's line icons on the 24 × 24 grid of AppIcon, drawn as AppIcon draws
// its own (a picture of the stroked path); names it does not draw itself are AppIcon's.
AppIcon {
    id: glyph

    path: {
        const own = glyph._statsPathOf(glyph.name);
        return own !== "" ? own : glyph._pathOf(glyph.name);
    }

    function _statsPathOf(name: string): string {
        switch (name) {
        case "filter": return "M4 6 L20 6 M7 12 L17 12 M10 18 L14 18"
        case "target": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M7.5 12 A4.5 4.5 0 1 0 16.5 12 A4.5 4.5 0 1 0 7.5 12 M12 11.9 L12 12.1"
        case "bolt": return "M13 3 L5.5 13.5 L11.5 13.5 L10.5 21 L18.5 10 L12.5 10 Z"
        case "link": return "M9.5 14.5 L14.5 9.5 M10.5 6.5 L12.5 4.5 A4 4 0 0 1 19.5 11.5 L17.5 13.5 M13.5 17.5 L11.5 19.5 A4 4 0 0 1 4.5 12.5 L6.5 10.5"
        case "radar": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 12 L18.4 5.6 M7.5 12 A4.5 4.5 0 0 0 16.5 12"
        case "timer": return "M5 13 A7 7 0 1 0 19 13 A7 7 0 1 0 5 13 M12 13 L12 9 M10 3 L14 3"
        case "timelapse": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 6 L12 12 L16 15"
        case "clock": return "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7 L12 12 L15.5 12"
        case "grid": return "M4.5 4.5 L10.5 4.5 L10.5 10.5 L4.5 10.5 Z M13.5 4.5 L19.5 4.5 L19.5 10.5 L13.5 10.5 Z M4.5 13.5 L10.5 13.5 L10.5 19.5 L4.5 19.5 Z M13.5 13.5 L19.5 13.5 L19.5 19.5 L13.5 19.5 Z"
        case "broadcast": return "M10.5 12 A1.5 1.5 0 1 0 13.5 12 A1.5 1.5 0 1 0 10.5 12 M8 16 A5.6 5.6 0 0 1 8 8 M16 8 A5.6 5.6 0 0 1 16 16 M5.2 18.8 A9.6 9.6 0 0 1 5.2 5.2 M18.8 5.2 A9.6 9.6 0 0 1 18.8 18.8"
        case "storefront": return "M4 9 L5.5 4.5 L18.5 4.5 L20 9 Z M5 9 L5 19.5 L19 19.5 L19 9 M10 19.5 L10 14 L14 14 L14 19.5"
        case "pie": return "M12 3 L12 12 L21 12 A9 9 0 1 1 12 3 Z M15 3.5 A8.5 8.5 0 0 1 20.5 9"
        case "people": return "M6 9 A3 3 0 1 0 12 9 A3 3 0 1 0 6 9 M3 19.5 A6 6 0 0 1 15 19.5 M14.5 6.2 A3 3 0 1 1 16 12 M17 14.2 A6 6 0 0 1 21 19.5"
        case "fingerprint": return "M7 18 A9 9 0 0 1 5 12 A7 7 0 0 1 19 12 L19 14 M9 20 A11 11 0 0 1 8.5 12 A3.5 3.5 0 0 1 15.5 12 L15.5 15 A6 6 0 0 1 14 19.5 M12 12 L12 16.5"
        case "cpu": return "M7 7 L17 7 L17 17 L7 17 Z M10 10 L14 10 L14 14 L10 14 Z M10 3.5 L10 7 M14 3.5 L14 7 M10 17 L10 20.5 M14 17 L14 20.5 M3.5 10 L7 10 M3.5 14 L7 14 M17 10 L20.5 10 M17 14 L20.5 14"
        case "storage": return "M4.5 5 L19.5 5 L19.5 10 L4.5 10 Z M4.5 14 L19.5 14 L19.5 19 L4.5 19 Z M7.5 7.5 L7.6 7.5 M7.5 16.5 L7.6 16.5"
        case "shield": return "M12 3.5 L19 6.5 L19 11.5 C19 16 16 19 12 20.5 C8 19 5 16 5 11.5 L5 6.5 Z"
        case "timeline": return "M3.5 17 L9 11 L13 14.5 L20.5 6.5"
        case "heart_monitor": return "M3 12 L7.5 12 L9.5 7.5 L13 17 L15 12 L21 12"
        case "monitor": return "M3.5 5 L20.5 5 L20.5 16 L3.5 16 Z M9 20 L15 20 M12 16 L12 20"
        case "inbox": return "M4 13 L4 19 L20 19 L20 13 L16 13 L15 15.5 L9 15.5 L8 13 Z M4 13 L6.5 5 L17.5 5 L20 13"
        case "open_in_new": return "M13.5 4.5 L19.5 4.5 L19.5 10.5 M19.5 4.5 L11 13 M17 13.5 L17 19.5 L4.5 19.5 L4.5 7 L10.5 7"
        case "insights": return "M4 19.5 L20 19.5 M6.5 16 L6.5 12 M11 16 L11 8 M15.5 16 L15.5 11 M17 4 L18 6 L20 7 L18 8 L17 10 L16 8 L14 7 L16 6 Z"
        case "sync": return "M5 11 A7 7 0 0 1 17.5 7.5 M17.8 3.8 L17.8 7.8 L13.8 7.8 M19 13 A7 7 0 0 1 6.5 16.5 M6.2 20.2 L6.2 16.2 L10.2 16.2"
        case "person_search": return "M6 8.5 A3.5 3.5 0 1 0 13 8.5 A3.5 3.5 0 1 0 6 8.5 M3.5 19.5 A6 6 0 0 1 11 14.3 M14 16.5 A2.5 2.5 0 1 0 19 16.5 A2.5 2.5 0 1 0 14 16.5 M18.3 18.3 L20.5 20.5"
        case "arrow_outward": return "M7 17 L17 7 M9 7 L17 7 L17 15"
        }
        return ""
    }
}
