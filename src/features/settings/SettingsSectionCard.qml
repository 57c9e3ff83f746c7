import QtQuick
import Ravovod

// A section of a settings tab: a rounded outline, the icon and the title (one line) in the
// primary colour, a divider, then the content.
Rectangle {
    id: card
    property string title: ""
    property string icon: ""
    default property alias content: body.data

    width: parent ? parent.width : 0
    height: column.implicitHeight + 16
    radius: 14
    color: "transparent"
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)

    Column {
        id: column
        x: 14
        y: 8
        width: parent.width - 28
        spacing: 10
        Row {
            height: 32
            spacing: 8
            ProfileDialogIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: card.icon
                size: 18
                color: AppTheme.colors.primary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.title
                color: AppTheme.colors.primary
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
        }
        Column {
            id: body
            width: parent.width
            spacing: 8
        }
    }
}
