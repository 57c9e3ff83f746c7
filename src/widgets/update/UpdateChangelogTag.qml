import QtQuick
import Ravovod

// The tag of a changelog line, coloured by its kind; an unknown type shows its own text on
// the neutral colour.
Rectangle {
    id: tag
    property string text: ""
    property string kind: "other"

    readonly property var _colours: {
        const dark = AppTheme.isDark;
        switch (kind) {
        case "fix": return [AppTheme.colors.errorContainer, AppTheme.colors.onErrorContainer];
        case "optimization": return dark ? ["#1B3A1F", "#A5D6A7"] : ["#E8F5E9", "#1B5E20"];
        case "feature": return [AppTheme.colors.primaryContainer, AppTheme.colors.onPrimaryContainer];
        case "improvement": return dark ? ["#3E2A10", "#FFCC80"] : ["#FFF3E0", "#E65100"];
        case "security": return dark ? ["#0D2A45", "#90CAF9"] : ["#E3F2FD", "#0D47A1"];
        }
        return [AppTheme.colors.surfaceContainerHighest, AppTheme.colors.onSurfaceVariant];
    }
    width: Math.max(56, label.implicitWidth + 14)
    height: 22
    radius: 6
    color: _colours[0]
    Text {
        id: label
        anchors.centerIn: parent
        text: tag.text
        color: tag._colours[1]
        font.family: AppTheme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }
}
