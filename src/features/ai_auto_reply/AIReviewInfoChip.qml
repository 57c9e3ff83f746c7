import QtQuick
import Ravovod

// A bordered tile: the icon in a small rounded square, the label on one line and the value
// in bold on one line.
Rectangle {
    id: chip
    property string icon: ""
    property string label: ""
    property string value: ""
    property bool compact: false

    implicitHeight: compact ? 50 : 56
    radius: compact ? 10 : 12
    color: AppTheme.colors.surfaceContainerLow
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)

    Rectangle {
        id: tile
        x: chip.compact ? 8 : 10
        anchors.verticalCenter: parent.verticalCenter
        width: chip.compact ? 26 : 30
        height: width
        radius: 8
        color: AppTheme.withAlpha(AppTheme.colors.primary, 0.1)
        AIReviewGlyph {
            anchors.centerIn: parent
            name: chip.icon
            size: chip.compact ? 14 : 16
            color: AppTheme.colors.primary
        }
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "infoChipLabel"
            width: parent.width
            text: chip.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: chip.compact ? 11 : 12
        }
        Text {
            objectName: "infoChipValue"
            width: parent.width
            text: chip.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: chip.compact ? 14 : 16
            font.weight: Font.Bold
        }
    }
}
