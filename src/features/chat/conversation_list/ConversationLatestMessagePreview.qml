import QtQuick
import Ravovod

// One conversation's latest message in a line: a picture row (thumbnail and "图片" /
// "Image") or the message's text. What to show comes worked out from the row presenter
// (previewIsPicture, previewPictureUrl, previewText); the thumbnail loads through the
// window's picture rule, which alone decides whether the operator's token goes along.
Item {
    id: preview
    objectName: "conversationPreview"

    property bool isPicture: false
    property string pictureUrl: ""
    // Straight to the label: a list row hands a new text on every reuse, and a property
    // declared here would keep a script copy of each.
    property alias text: label.text
    property int maxLines: 1
    property real thumbSize: 28
    property real pixelSize: 12
    property color textColor: AppTheme.colors.onSurfaceVariant

    implicitHeight: isPicture ? thumbSize : label.implicitHeight
    implicitWidth: isPicture ? thumbSize + 6 + label.implicitWidth : label.implicitWidth

    Item {
        id: thumb
        objectName: "conversationPreviewThumb"
        visible: preview.isPicture
        width: preview.thumbSize
        height: preview.thumbSize
        anchors.verticalCenter: parent.verticalCenter
        ConversationPreviewFallbackBox {
            size: preview.thumbSize
            visible: picture.status !== Image.Ready
        }
        Image {
            id: picture
            objectName: "conversationPreviewImage"
            anchors.fill: parent
            source: preview.isPicture ? preview.pictureUrl : ""
            sourceSize.width: Math.max(Math.round(2 * preview.thumbSize), 48)
            sourceSize.height: Math.max(Math.round(2 * preview.thumbSize), 48)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
    }
    Text {
        id: label
        objectName: "conversationPreviewText"
        x: preview.isPicture ? preview.thumbSize + 6 : 0
        width: parent.width - x
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        color: preview.textColor
        font.family: AppTheme.fontFamily
        font.pixelSize: preview.pixelSize
        font.weight: preview.isPicture ? Font.DemiBold : Font.Normal
        maximumLineCount: preview.isPicture ? 1 : preview.maxLines
        wrapMode: preview.isPicture || preview.maxLines <= 1 ? Text.NoWrap : Text.Wrap
        elide: Text.ElideRight
    }
}
