import QtQuick
import Ravovod

// A card with a header row (bold title, an optional control at the right) above its body.
Rectangle {
    id: card
    property string title: ""
    property bool compact: false
    property Component trailing: null
    default property alias content: body.data

    implicitHeight: column.implicitHeight + padding * 2
    readonly property real padding: compact ? 12 : 16
    radius: compact ? 14 : 18
    color: AppTheme.colors.surfaceContainerLowest
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)

    Column {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - card.padding * 2
        spacing: card.compact ? 10 : 12
        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, trailingLoader.height)
            Text {
                id: titleText
                objectName: "sectionTitle"
                anchors.left: parent.left
                anchors.right: trailingLoader.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: card.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: card.compact ? 14 : 15
                font.weight: Font.Bold
            }
            BoundLoader {
                id: trailingLoader
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: card.trailing
            }
        }
        Column {
            id: body
            width: parent.width
            spacing: card.compact ? 8 : 10
        }
    }
}
