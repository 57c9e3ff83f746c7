import QtQuick
import Ravovod

// A figure of the account card: the icon, the value and the label; the value and icon in
// the primary colour when highlighted (light theme). `small` is the compact pill: the icon
// beside the value and the label.
Rectangle {
    id: tile

    property string label: ""
    property var value: 0
    property string icon: ""
    property bool highlight: false
    property bool small: false
    property color foreground: AppTheme.colors.onSurface
    readonly property color accent: highlight && !AppTheme.isDark ? AppTheme.colors.primary : foreground

    implicitHeight: small ? 34 : 78
    radius: small ? 12 : 16
    color: AppTheme.withAlpha(AppTheme.isDark ? "white" : AppTheme.colors.surface, AppTheme.isDark ? 0.08 : 0.62)
    border.width: highlight ? 1 : 0
    border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.35)

    Column {
        visible: !tile.small
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 8
        spacing: 3
        TikTokWorkspaceGlyph { name: tile.icon; size: 16; color: tile.accent }
        Text {
            objectName: "metricValue"
            text: String(tile.value)
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
            color: tile.accent
        }
        Text {
            width: parent.width
            text: tile.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            color: AppTheme.withAlpha(tile.foreground, 0.72)
        }
    }
    Row {
        visible: tile.small
        anchors.centerIn: parent
        spacing: 5
        TikTokWorkspaceGlyph { anchors.verticalCenter: parent.verticalCenter; name: tile.icon; size: 14; color: tile.accent }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: String(tile.value)
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Bold
            color: tile.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: tile.label
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            color: AppTheme.withAlpha(tile.foreground, 0.72)
        }
    }
}
