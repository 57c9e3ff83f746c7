import QtQuick
import Ravovod

// The colour keys the account rules hand out (green, orange, red, grey, blue, amber,
// purple, primary, secondary, tertiary, error, muted) turned into the theme's colours.
QtObject {
    readonly property bool dark: AppTheme.isDark
    readonly property color green: dark ? "#4ADE80" : "#16A34A"
    readonly property color orange: dark ? "#FB923C" : "#EA580C"
    readonly property color red: dark ? "#F87171" : "#DC2626"
    readonly property color darkRed: dark ? "#EF4444" : "#991B1B"
    readonly property color grey: dark ? "#9CA3AF" : "#6B7280"
    readonly property color blue: dark ? "#60A5FA" : "#2563EB"
    readonly property color amber: dark ? "#FBBF24" : "#D97706"
    readonly property color purple: dark ? "#A78BFA" : "#7C3AED"

    function color(key) {
        switch (key) {
        case "green": return green;
        case "orange": return orange;
        case "red": return red;
        case "darkRed": return darkRed;
        case "grey": return grey;
        case "blue": return blue;
        case "amber": return amber;
        case "purple": return purple;
        case "primary": return AppTheme.colors.primary;
        case "secondary": return AppTheme.colors.secondary;
        case "tertiary": return AppTheme.colors.tertiary !== undefined ? AppTheme.colors.tertiary : AppTheme.colors.secondary;
        case "error": return AppTheme.colors.error;
        default: return AppTheme.colors.onSurfaceVariant;
        }
    }
    // The tag's glyph for a status icon key ("status_" + status).
    function statusGlyph(status) {
        switch (status) {
        case "on": return "check_circle";
        case "off": return "cancel";
        case "expired": return "clock";
        case "arrears": return "warning";
        case "ban": return "block";
        default: return "help";
        }
    }
}
