import QtQuick
import Ravovod

// A small rounded tag in a colour's tint with a thin border of that colour: an optional
// 10 px icon and one line of text cut with an ellipsis; icon-only tags are 12 px icons.
Item {
    id: tag

    property color tone: AppTheme.colors.primary
    property string text: ""
    property string icon: ""
    property real maxWidth: 136
    property string tooltip: ""
    readonly property bool iconOnly: text === ""

    implicitHeight: iconOnly ? 18 : 20
    implicitWidth: iconOnly ? 16 : Math.min(maxWidth, row.implicitWidth + 12)
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        visible: !tag.iconOnly
        radius: 6
        color: AppTheme.withAlpha(tag.tone, AppTheme.isDark ? 0.16 : 0.10)
        border.width: 1
        border.color: AppTheme.withAlpha(tag.tone, 0.38)
    }
    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        x: tag.iconOnly ? (tag.width - 12) / 2 : 6
        spacing: 3
        SidebarGlyph {
            anchors.verticalCenter: parent.verticalCenter
            visible: tag.icon !== ""
            name: tag.icon
            size: tag.iconOnly ? 12 : 10
            strokeWidth: 2.2
            color: tag.tone
        }
        Text {
            objectName: "tagText"
            anchors.verticalCenter: parent.verticalCenter
            visible: !tag.iconOnly
            width: Math.min(implicitWidth, tag.maxWidth - 12 - (tag.icon !== "" ? 13 : 0))
            text: tag.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: tag.tone
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Medium
        }
    }
    HoverTip {
        text: tag.tooltip
        delayMs: 500
    }
}
