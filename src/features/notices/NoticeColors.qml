import QtQuick
import Ravovod

// Turns the colour names of the notice rules into colours: a theme role ("primary",
// "tertiary", "onPrimaryContainer", …) or a fixed "#AARRGGBB".
QtObject {
    function of(spec: string): color {
        if (spec.length > 0 && spec[0] === "#")
            return spec;
        switch (spec) {
        case "error": return AppTheme.colors.error;
        case "secondary": return AppTheme.colors.secondary;
        case "tertiary": return AppTheme.colors.tertiary;
        case "onSurfaceVariant": return AppTheme.colors.onSurfaceVariant;
        case "onPrimaryContainer": return AppTheme.colors.onPrimaryContainer;
        case "onSecondaryContainer": return AppTheme.colors.onSecondaryContainer;
        case "onTertiaryContainer": return AppTheme.colors.onTertiaryContainer;
        }
        return AppTheme.colors.primary;
    }
}
