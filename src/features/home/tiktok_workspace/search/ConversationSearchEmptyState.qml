import QtQuick
import Ravovod

// A centred notice: an icon, a title and a message.
Column {
    id: empty
    property string icon: ""
    property string title: ""
    property string message: ""
    spacing: 8
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 52
        height: 52
        radius: 26
        color: AppTheme.withAlpha(AppTheme.colors.primary, 0.1)
        ConversationSearchGlyph {
            anchors.centerIn: parent
            name: empty.icon
            size: 26
            color: AppTheme.colors.primary
        }
    }
    Text {
        objectName: "conversationSearchEmptyTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: empty.title
        textFormat: Text.PlainText
        color: AppTheme.colors.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 15
        font.weight: Font.Bold
    }
    Text {
        objectName: "conversationSearchEmptyMessage"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: empty.message
        textFormat: Text.PlainText
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
    }
}
