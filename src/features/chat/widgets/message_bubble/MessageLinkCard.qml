import QtQuick
import Ravovod

// A message that is one web address: a plain card with the link icon and the address;
// a click opens it in the browser.
Item {
    id: card
    objectName: "messageLinkCard"

    property string url: ""
    property bool own: false
    property bool english: false

    implicitWidth: Math.min(280, Math.max(160, address.implicitWidth + 40))
    implicitHeight: Math.max(36, address.implicitHeight + 16)
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: card.own ? Qt.rgba(1, 1, 1, 0.14) : AppTheme.withAlpha(AppTheme.colors.primary, 0.06)
    }
    MessageGlyph {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        name: "link"
        size: 16
        color: card.own ? "white" : AppTheme.colors.primary
    }
    Text {
        id: address
        objectName: "messageLinkText"
        x: 30
        width: card.width - 38
        anchors.verticalCenter: parent.verticalCenter
        text: card.url
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        maximumLineCount: 3
        elide: Text.ElideRight
        color: card.own ? Qt.rgba(1, 1, 1, 0.98) : AppTheme.colors.primary
        font.family: AppTheme.fontFamily
        font.pixelSize: 13
        font.underline: true
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onClicked: Qt.openUrlExternally(card.url)
    }
}
