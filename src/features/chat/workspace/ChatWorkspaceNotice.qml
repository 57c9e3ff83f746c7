import QtQuick
import Ravovod

// A centred full-pane notice: a symbol on a rounded tile, a bold title and one text.
Item {
    id: notice

    property string icon: ""
    property string tone: "primary"  // primary or error
    property real iconSize: 30
    property real maxWidth: 420
    property string title: ""
    property string detail: ""

    readonly property color toneColor: tone === "error" ? AppTheme.colors.error : AppTheme.colors.primary

    Column {
        anchors.centerIn: parent
        width: Math.min(notice.maxWidth, notice.width - 48)
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: notice.iconSize + 26
            height: width
            radius: 18
            color: notice.tone === "error" ? AppTheme.colors.errorContainer
                                           : AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.16 : 0.08)
            ChatGlyph {
                anchors.centerIn: parent
                name: notice.icon
                size: notice.iconSize
                color: notice.toneColor
            }
        }
        Text {
            objectName: notice.objectName + "Title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: notice.title
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Bold
        }
        Text {
            objectName: notice.objectName + "Detail"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: notice.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            lineHeight: 1.3
        }
    }
}
