import QtQuick
import Ravovod

// An empty section: an inbox icon, a bold title and the message on at most 4 (compact) or
// 5 lines.
Item {
    id: empty
    property string title: ""
    property string message: ""
    property bool compact: false

    implicitHeight: column.implicitHeight + (compact ? 16 : 24)

    Column {
        id: column
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 8
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: empty.compact ? 40 : 48
            height: width
            radius: width / 3
            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.08)
            AIReviewGlyph { anchors.centerIn: parent; name: "inbox"; size: empty.compact ? 20 : 24; color: AppTheme.colors.primary }
        }
        Text {
            objectName: "emptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: empty.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: empty.compact ? 13 : 14
            font.weight: Font.Bold
        }
        Text {
            objectName: "emptyMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: empty.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: empty.compact ? 4 : 5
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: empty.compact ? 11 : 12
        }
    }
}
