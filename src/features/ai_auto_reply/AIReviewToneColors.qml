import QtQuick
import Ravovod

// The colours of a tone (primary, secondary, tertiary, error or neutral): a soft background,
// a border and the foreground of text and icons on it.
QtObject {
    property string tone: "neutral"

    readonly property color accent: {
        switch (tone) {
        case "primary": return AppTheme.colors.primary;
        case "secondary": return AppTheme.colors.secondary;
        case "tertiary": return AppTheme.colors.tertiary;
        case "error": return AppTheme.colors.error;
        }
        return AppTheme.colors.onSurfaceVariant;
    }
    readonly property color background: AppTheme.withAlpha(accent, tone === "neutral" ? 0.08 : (AppTheme.isDark ? 0.2 : 0.1))
    readonly property color border: AppTheme.withAlpha(accent, tone === "neutral" ? 0.18 : 0.3)
    readonly property color foreground: tone === "neutral" ? AppTheme.colors.onSurfaceVariant
                                                           : (AppTheme.isDark ? AppTheme.over(AppTheme.withAlpha(accent, 0.85), "white") : accent)
}
