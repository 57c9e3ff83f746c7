import QtQuick
import Ravovod

// A titled panel of the statistics screen: the title in bold with a trailing element (a
// badge or a short text) at its right, or below it when the frame is under 560 px wide
// (compact: tighter padding and corners, the title on up to two lines). Drawn on a layer
// of its own, so a chart's change repaints only its card.
Rectangle {
    id: card

    property string title: ""
    property Component trailing
    default property alias content: body.data
    readonly property bool compact: width < 560
    readonly property real padding: compact ? 16 : 24
    readonly property real bodyWidth: width - 2 * padding

    implicitHeight: header.height + (compact ? 18 : 24) + body.childrenRect.height + 2 * padding
    radius: compact ? 18 : 20
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.45)
    layer.enabled: true

    Item {
        id: header
        x: card.padding
        y: card.padding
        width: card.bodyWidth
        height: card.compact ? titleText.height + (trailingLoader.item ? 8 + trailingLoader.height : 0)
                             : Math.max(titleText.height, trailingLoader.height)
        Text {
            id: titleText
            objectName: "chartCardTitle"
            width: card.compact ? parent.width : parent.width - trailingLoader.width - 16
            text: card.title
            textFormat: Text.PlainText
            font.pixelSize: 17
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
            elide: Text.ElideRight
            wrapMode: card.compact ? Text.Wrap : Text.NoWrap
            maximumLineCount: card.compact ? 2 : 1
        }
        BoundLoader {
            id: trailingLoader
            sourceComponent: card.trailing
            x: card.compact ? 0 : parent.width - width
            y: card.compact ? titleText.height + 8 : (parent.height - height) / 2
        }
    }

    Item {
        id: body
        x: card.padding
        y: header.y + header.height + (card.compact ? 18 : 24)
        width: card.bodyWidth
        height: childrenRect.height
    }
}
