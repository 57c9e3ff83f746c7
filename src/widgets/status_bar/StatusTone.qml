import QtQuick
import Ravovod

// The status bar's tones as colours of the current theme.
QtObject {
    function color(tone: string): color {
        switch (tone) {
        case "error": return AppTheme.colors.error;
        case "primary": return AppTheme.colors.primary;
        case "green": return AppTheme.isDark ? "#66BB6A" : "#2E7D32";
        case "orange": return AppTheme.isDark ? "#FFB74D" : "#E65100";
        case "red": return AppTheme.isDark ? "#EF5350" : "#C62828";
        }
        return AppTheme.isDark ? "#9E9E9E" : "#757575";
    }
}
