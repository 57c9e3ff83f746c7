import QtQuick
import Ravovod

// A status pill of the profile card, coloured by its tone ("error", "success", "warning",
// "info", "neutral").
Rectangle {
    id: chip
    property string label: ""
    property string tone: "neutral"

    readonly property color fill: tone === "error" || tone === "warning" ? AppTheme.colors.errorContainer
                                 : tone === "success" ? AppTheme.colors.tertiaryContainer
                                 : tone === "info" ? AppTheme.colors.primaryContainer
                                 : AppTheme.colors.surfaceContainerHighest
    readonly property color ink: tone === "error" || tone === "warning" ? AppTheme.colors.onErrorContainer
                                : tone === "success" ? AppTheme.colors.onTertiaryContainer
                                : tone === "info" ? AppTheme.colors.onPrimaryContainer
                                : AppTheme.colors.onSurfaceVariant
    height: 22
    width: text.implicitWidth + 16
    radius: 11
    color: fill
    Text {
        id: text
        anchors.centerIn: parent
        text: chip.label
        textFormat: Text.PlainText
        color: chip.ink
        font.family: AppTheme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
