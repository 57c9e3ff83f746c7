import QtQuick
import Ravovod

// The colour of a chip tone: primary and success the primary colour, warning the tertiary
// colour, error the error colour, neutral the outline colour.
QtObject {
    property string tone: "neutral"
    readonly property color color: {
        const c = AppTheme.colors;
        switch (tone) {
        case "primary":
        case "success": return c.primary;
        case "warning": return c.tertiary;
        case "error": return c.error;
        }
        return c.outline;
    }
}
