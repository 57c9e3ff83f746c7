import QtQuick
import Ravovod

// The plain card of a content kind without a card of its own yet (video, voice, file,
// shared video or user, music, live, product, comment): the kind's name and the message's
// text.
Item {
    id: card
    objectName: "messageContentCard"

    property string kind: ""
    property string text: ""
    property bool own: false
    property bool english: false

    function kindLabel(k) {
        const zh = { video: "视频", audio: "语音", file: "文件", shareVideo: "分享视频", shareUser: "分享用户",
                     music: "音乐", live: "直播", product: "商品", comment: "评论" };
        const en = { video: "Video", audio: "Voice", file: "File", shareVideo: "Shared video", shareUser: "Shared user",
                     music: "Music", live: "Live", product: "Product", comment: "Comment" };
        return (english ? en[k] : zh[k]) || k;
    }

    implicitWidth: Math.min(260, Math.max(140, Math.max(title.implicitWidth, body.implicitWidth) + 20))
    implicitHeight: column.implicitHeight + 16
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: card.own ? Qt.rgba(1, 1, 1, 0.14) : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.05)
    }
    Column {
        id: column
        x: 10
        y: 8
        width: card.width - 20
        spacing: 3
        Text {
            id: title
            text: card.kindLabel(card.kind)
            color: card.own ? Qt.rgba(1, 1, 1, 0.88) : AppTheme.colors.primary
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
        Text {
            id: body
            objectName: "messageContentCardText"
            width: parent.width
            visible: text !== ""
            text: card.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: card.own ? Qt.rgba(1, 1, 1, 0.98) : AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
        }
    }
}
