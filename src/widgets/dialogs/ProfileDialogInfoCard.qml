import QtQuick
import Ravovod

// A read-only card of the basic-info tab (role, status): icon, title and a coloured value.
Rectangle {
    id: card
    property string iconName: ""
    property string title: ""
    property string value: ""
    property string valueObjectName: ""
    property color tone: AppTheme.colors.primary

    implicitHeight: 72
    radius: 14
    color: AppTheme.withAlpha(card.tone, AppTheme.isDark ? 0.12 : 0.06)
    border.width: 1
    border.color: AppTheme.withAlpha(card.tone, 0.22)

    Rectangle {
        id: tile
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 12
        color: AppTheme.withAlpha(card.tone, 0.16)
        ProfileDialogIcon {
            anchors.centerIn: parent
            name: card.iconName
            size: 18
            color: card.tone
        }
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            width: parent.width
            text: card.title
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            objectName: card.valueObjectName
            width: parent.width
            text: card.value
            color: card.tone
            font.family: AppTheme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
}
