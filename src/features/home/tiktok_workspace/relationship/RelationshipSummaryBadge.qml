import QtQuick
import Ravovod

// One count of the relationship section's counts row: a label and its value in a pill,
// tinted when `highlighted`.
Rectangle {
    id: badge

    property string label: ""
    property string value: ""
    property bool highlighted: false

    implicitWidth: badgeRow.implicitWidth + 22
    implicitHeight: 32
    radius: 16
    color: highlighted ? AppTheme.withAlpha(AppTheme.colors.primary, 0.14) : AppTheme.colors.surface
    border.width: 1
    border.color: highlighted ? AppTheme.withAlpha(AppTheme.colors.primary, 0.45)
                              : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)

    Row {
        id: badgeRow
        anchors.centerIn: parent
        spacing: 6
        Text {
            text: badge.label
            textFormat: Text.PlainText
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
        Text {
            objectName: "relationshipBadgeValue"
            text: badge.value
            textFormat: Text.PlainText
            color: badge.highlighted ? AppTheme.colors.primary : AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Bold
        }
    }
}
