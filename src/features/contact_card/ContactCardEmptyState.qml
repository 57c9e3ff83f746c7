import QtQuick
import Ravovod

// What the whole panel shows when there is no card to show: a large icon on a tile, a title
// and a message, centred.
Item {
    id: empty
    property string icon: "badge"
    property string title: ""
    property string message: ""

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 280)
        spacing: 10
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 16
            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.1)
            ContactCardGlyph { anchors.centerIn: parent; name: empty.icon; size: 28; color: AppTheme.colors.primary }
        }
        Text {
            objectName: "contactCardEmptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: empty.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Bold
        }
        Text {
            objectName: "contactCardEmptyMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: empty.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
    }
}
