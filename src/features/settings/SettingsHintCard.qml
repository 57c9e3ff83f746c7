import QtQuick
import Ravovod

// The cloud-first hint of a settings tab: a tinted box, the title in bold and the message.
Rectangle {
    id: hint
    property string title: ""
    property string message: ""
    width: parent ? parent.width : 0
    height: column.implicitHeight + 24
    radius: 12
    color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.14 : 0.07)
    Column {
        id: column
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 4
        Text {
            width: parent.width
            text: "☁  " + hint.title
            color: AppTheme.colors.primary
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Bold
        }
        Text {
            width: parent.width
            text: hint.message
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}
