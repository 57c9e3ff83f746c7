import QtQuick
import Ravovod

// A small chip of a member row: an icon and one line of text, tinted by `tone` ("neutral",
// "success" or "warning").
Rectangle {
    id: chip

    property string icon: ""
    property string text: ""
    property string tone: "neutral"

    readonly property color toneColor: tone === "success" ? (AppTheme.isDark ? "#81c784" : "#2e7d32")
                                     : tone === "warning" ? (AppTheme.isDark ? "#ffb74d" : "#b26a00")
                                     : AppTheme.colors.onSurfaceVariant

    implicitWidth: chipRow.implicitWidth + 16
    implicitHeight: 24
    radius: 12
    color: AppTheme.withAlpha(toneColor, 0.10)
    border.width: 1
    border.color: AppTheme.withAlpha(toneColor, 0.22)

    Row {
        id: chipRow
        anchors.centerIn: parent
        spacing: 4
        RelationshipGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.icon
            size: 13
            color: chip.toneColor
        }
        Text {
            objectName: "relationshipInfoChipText"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            color: chip.toneColor
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
}
