import QtQuick
import Ravovod

// One preview row of a notification-centre section: the item's icon, title (heavier and
// dotted while unread), meta line, up to two lines of content and relative time. Pressing
// it opens what the item points to.
Rectangle {
    id: tile

    // A preview of a few lines lays out a bounded part of a long text (one of megabytes laid
    // out whole held the window): its first 1,000 units, a surrogate pair kept whole.
    function previewOf(text: string): string {
        if (text.length <= 1000) return text;
        const cut = text.charCodeAt(999) >= 0xD800 && text.charCodeAt(999) <= 0xDBFF ? 999 : 1000;
        return text.substring(0, cut) + "\u2026";
    }
    required property MessageNotificationState centre
    required property int index
    required property string itemId
    required property string section
    required property string title
    required property string content
    required property string accountName
    required property string senderName
    required property string kind
    required property var timeMs
    required property bool isRead

    objectName: "previewTile_" + itemId
    NoticeColors { id: tones }
    readonly property string meta: centre.previewMeta(section, accountName, senderName)
    readonly property color tone: tones.of(centre.previewColor(section, kind))

    implicitHeight: Math.max(44, textColumn.implicitHeight + 14)
    radius: 12
    color: isRead ? (hover.hovered ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.04) : "transparent")
                  : AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.22)

    Rectangle {
        id: iconBox
        x: 6
        y: 7
        width: 32
        height: 32
        radius: 10
        color: AppTheme.withAlpha(tile.tone, 0.12)
        NoticeGlyph { anchors.centerIn: parent; name: tile.centre.previewIcon(tile.section, tile.kind); size: 17; color: tile.tone }
    }
    Column {
        id: textColumn
        anchors.left: iconBox.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: 7
        spacing: 1
        Item {
            width: parent.width
            height: titleText.implicitHeight
            Text {
                id: titleText
                anchors.left: parent.left
                width: Math.min(implicitWidth, parent.width - timeText.implicitWidth - 16)
                text: tile.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: tile.isRead ? Font.Normal : Font.Bold
            }
            Rectangle {
                visible: !tile.isRead
                anchors.left: titleText.right
                anchors.leftMargin: 4
                anchors.verticalCenter: titleText.verticalCenter
                width: 6; height: 6; radius: 3
                color: AppTheme.colors.primary
            }
            Text {
                id: timeText
                anchors.right: parent.right
                anchors.verticalCenter: titleText.verticalCenter
                text: tile.centre.previewTime(Number(tile.timeMs))
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 10
            }
        }
        Text {
            width: parent.width
            visible: text.length > 0
            text: tile.meta
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
        }
        Text {
            width: parent.width
            visible: text.length > 0
            text: tile.previewOf(tile.content.trim())
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: tile.centre.tapPreview(tile.section, tile.index) }
}
