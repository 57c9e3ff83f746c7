import QtQuick
import Ravovod

// A pill of an icon and a one-line label (at most `maxLabelWidth`, ellipsis).
Rectangle {
    id: pill

    property string icon: ""
    property string label: ""
    property real maxLabelWidth: 130
    property color foreground: AppTheme.colors.onSurfaceVariant
    readonly property alias labelItem: labelText

    implicitWidth: row.implicitWidth + 18
    implicitHeight: 26
    radius: 13
    color: AppTheme.withAlpha(AppTheme.isDark ? "white" : AppTheme.colors.surface, AppTheme.isDark ? 0.08 : 0.7)
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.4)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        TikTokWorkspaceGlyph { anchors.verticalCenter: parent.verticalCenter; name: pill.icon; size: 14; color: pill.foreground }
        Text {
            id: labelText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, pill.maxLabelWidth)
            text: pill.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            color: pill.foreground
        }
    }
}
