import QtQuick
import Ravovod

// The quoted message inside a reply: an accent bar, the reply arrow, the heading and up
// to two lines of the quoted text.
Item {
    id: quote
    objectName: "messageReplyQuote"

    property string text: ""
    property bool own: false

    implicitWidth: Math.min(260, Math.max(heading.implicitWidth, quoteText.implicitWidth) + 14)
    implicitHeight: body.implicitHeight + 8
    height: visible ? implicitHeight : 0

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: quote.own ? Qt.rgba(1, 1, 1, 0.14) : AppTheme.withAlpha(AppTheme.colors.primary, 0.07)
    }
    Rectangle {
        width: 3
        height: parent.height
        radius: 1.5
        color: quote.own ? "white" : AppTheme.colors.primary
    }
    Column {
        id: body
        x: 11
        y: 4
        width: quote.width - 14
        spacing: 2
        Row {
            id: heading
            spacing: 4
            MessageGlyph {
                name: "reply"
                size: 12
                anchors.verticalCenter: parent.verticalCenter
                color: quote.own ? Qt.rgba(1, 1, 1, 0.88) : AppTheme.colors.primary
            }
            Text {
                text: qsTr("回复消息")
                color: quote.own ? Qt.rgba(1, 1, 1, 0.88) : AppTheme.colors.primary
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Text {
            id: quoteText
            objectName: "messageReplyText"
            width: parent.width
            text: quote.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: quote.own ? Qt.rgba(1, 1, 1, 0.88) : AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
    }
}
