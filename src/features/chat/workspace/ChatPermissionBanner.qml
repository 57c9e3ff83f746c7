import QtQuick
import Ravovod

// A full-width error-tinted banner: a symbol beside a bold one-line title and a message of
// at most two lines.
Rectangle {
    id: banner
    property string icon: "lock"
    property string title: ""
    property string message: ""

    implicitHeight: row.implicitHeight + 20
    height: visible ? implicitHeight : 0
    radius: 12
    color: AppTheme.withAlpha(AppTheme.colors.errorContainer, AppTheme.isDark ? 0.55 : 0.7)
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.error, 0.6)

    Row {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10
        ChatGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: banner.icon
            size: 20
            color: AppTheme.colors.error
        }
        Column {
            width: row.width - 30
            spacing: 2
            Text {
                objectName: banner.objectName + "Title"
                width: parent.width
                text: banner.title
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.colors.error
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Bold
            }
            Text {
                objectName: banner.objectName + "Message"
                width: parent.width
                text: banner.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
    }
}
