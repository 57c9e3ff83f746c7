import QtQuick
import Ravovod

// A flat, thinly bordered card of the settings screen: the icon and the title in the
// primary colour, a thin line, then the rows.
Rectangle {
    id: card
    property string title: ""
    property string icon: ""
    default property alias rows: body.data

    width: parent ? parent.width : 0
    height: column.implicitHeight
    radius: 14
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)

    Column {
        id: column
        width: parent.width
        Row {
            x: 16
            height: 48
            spacing: 10
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: card.icon
                size: 20
                color: AppTheme.colors.primary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.title
                color: AppTheme.colors.primary
                font.family: AppTheme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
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
        }
    }
}
