import QtQuick
import Ravovod

// A panel's empty state: a muted icon, a bold title and a small body, centred.
Item {
    id: empty
    property string icon: ""
    property string title: ""
    property string body: ""
    Column {
        anchors.centerIn: parent
        width: empty.width - 32
        spacing: 8
        StatsGlyph { name: empty.icon; size: 42; color: AppTheme.colors.onSurfaceVariant; anchors.horizontalCenter: parent.horizontalCenter }
        Text {
            objectName: "emptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: empty.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
        Text {
            objectName: "emptyBody"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: empty.body
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
