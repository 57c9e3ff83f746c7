import QtQuick
import Ravovod

// A section of the overview: a flat card on surface-container-low with the title (bold, one
// line) over the subtitle (up to two lines), an optional action at the right of that block,
// and the body below.
Rectangle {
    id: card
    property string title: ""
    property string subtitle: ""
    property Component action
    default property alias content: body.data

    implicitHeight: body.y + body.height + 20
    radius: 20
    color: AppTheme.colors.surfaceContainerLow

    Column {
        id: heading
        x: 20
        y: 20
        width: card.width - 40 - (actionLoader.item ? actionLoader.width + 12 : 0)
        spacing: 4
        Text {
            objectName: "sectionTitle"
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 16
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
        Text {
            width: parent.width
            text: card.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
    }
    BoundLoader {
        id: actionLoader
        sourceComponent: card.action
        x: card.width - 20 - width
        y: 16
    }
    Item {
        id: body
        x: 20
        y: heading.y + heading.height + 16
        width: card.width - 40
        height: childrenRect.height
    }
}
