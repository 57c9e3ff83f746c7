import QtQuick
import Ravovod

// A small pill tinted with its tone: the icon and the label (at most 120 px, one line) in
// the tone's colour. Tones: primary and success use the primary colour, warning the
// tertiary, error the error colour, neutral the outline colour.
Rectangle {
    id: chip
    property string icon: ""
    property string label: ""
    property string tone: "neutral"
    readonly property color toneColor: tone === "primary" || tone === "success" ? AppTheme.colors.primary
                                     : tone === "warning" ? AppTheme.colors.tertiary
                                     : tone === "error" ? AppTheme.colors.error
                                     : AppTheme.colors.outline
    implicitWidth: row.implicitWidth + 14
    implicitHeight: 24
    radius: 12
    color: AppTheme.withAlpha(toneColor, 0.1)
    border.width: 1
    border.color: AppTheme.withAlpha(toneColor, 0.2)
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        ConversationSearchGlyph {
            visible: chip.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: chip.icon
            size: 13
            color: chip.toneColor
        }
        Text {
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 120)
            text: chip.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: chip.toneColor
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
}
