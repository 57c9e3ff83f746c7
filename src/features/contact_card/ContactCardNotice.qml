import QtQuick
import Ravovod

// A tinted card in the panel's body: the read-only banner, the missing view right, or a
// failed load or save with its reload button.
Rectangle {
    id: notice
    property string icon: "info"
    property string title: ""
    property string message: ""
    property bool error: false
    property string actionText: ""
    signal action()

    height: column.implicitHeight + 24
    radius: 14
    color: error ? AppTheme.withAlpha(AppTheme.colors.errorContainer, 0.55) : AppTheme.withAlpha(AppTheme.colors.primary, 0.08)
    border.width: 1
    border.color: error ? AppTheme.withAlpha(AppTheme.colors.error, 0.3) : AppTheme.withAlpha(AppTheme.colors.primary, 0.2)

    Column {
        id: column
        x: 12
        y: 12
        width: notice.width - 24
        spacing: 8
        Row {
            width: parent.width
            spacing: 8
            ContactCardGlyph {
                id: glyph
                name: notice.icon
                size: 18
                color: notice.error ? AppTheme.colors.error : AppTheme.colors.primary
            }
            Text {
                objectName: "contactCardNoticeTitle"
                width: parent.width - glyph.width - 8
                visible: notice.title !== ""
                text: notice.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: notice.error ? AppTheme.colors.onErrorContainer : AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Bold
            }
        }
        Text {
            objectName: "contactCardNoticeMessage"
            width: parent.width
            text: notice.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: notice.error ? AppTheme.colors.onErrorContainer : AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
        Rectangle {
            objectName: "contactCardNoticeAction"
            visible: notice.actionText !== ""
            width: actionRow.implicitWidth + 24
            height: 32
            radius: 16
            color: AppTheme.withAlpha(AppTheme.colors.error, 0.14)
            Row {
                id: actionRow
                anchors.centerIn: parent
                spacing: 6
                ContactCardGlyph { anchors.verticalCenter: parent.verticalCenter; name: "refresh"; size: 14; color: AppTheme.colors.error }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: notice.actionText
                    textFormat: Text.PlainText
                    color: AppTheme.colors.error
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: notice.action() }
        }
    }
}
