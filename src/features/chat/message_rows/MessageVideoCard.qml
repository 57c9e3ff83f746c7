import QtQuick
import Ravovod

// A video with a cover: the cover cropped to the box the media sizing gives, a darkening
// towards the bottom, the play disc, the duration and "TikTok" badges, the title below, and
// the opening overlay while the player window opens. Too narrow a bubble shows the compact
// fallback "视频"/"Video" instead.
Item {
    id: card
    objectName: "messageVideoCard"

    property MessageCardState cardState: null
    property string messageId: ""
    property real availableWidth: 280
    property color foreground: AppTheme.colors.onSurface

    // The cover's box (the card state's, sized for the width the bubble offers).
    readonly property bool compact: cardState === null || cardState.compact

    implicitWidth: compact ? compactView.implicitWidth : cardState.boxWidth
    implicitHeight: compact ? compactView.implicitHeight : box.height + (title.visible ? title.implicitHeight + 6 : 0)
    height: implicitHeight

    MediaCompactFallback {
        id: compactView
        visible: card.compact
        boxWidth: card.cardState ? card.cardState.boxWidth : 0
        label: qsTr("视频")
    }

    Item {
        id: box
        objectName: "chat-video-" + card.messageId
        visible: !card.compact
        width: card.compact ? 0 : card.cardState.boxWidth
        height: card.compact ? 0 : card.cardState.boxHeight
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: AppTheme.colors.surfaceContainerHigh
        }
        Image {
            id: cover
            objectName: "messageVideoCover"
            anchors.fill: parent
            source: card.cardState ? card.cardState.imageUrl : ""
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: card.compact ? 0 : card.cardState.cacheWidth
            sourceSize.height: card.compact ? 0 : card.cardState.cacheHeight
        }
        Spinner {
            objectName: "messageVideoCoverLoading"
            visible: cover.status === Image.Loading
            anchors.centerIn: parent
            width: 22
            height: 22
            strokeWidth: 2.5
        }
        MediaGlyph {
            objectName: "messageVideoCoverFailed"
            visible: cover.status === Image.Error
            anchors.centerIn: parent
            name: "play_circle"
            size: 36
            color: AppTheme.colors.onSurfaceVariant
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.45; color: Qt.rgba(0, 0, 0, 0) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.55) }
            }
        }
        Rectangle {
            id: disc
            objectName: "messageVideoPlayDisc"
            readonly property real diameter: Math.max(32, Math.min(48, box.height * 0.24))
            anchors.centerIn: parent
            width: diameter
            height: diameter
            radius: diameter / 2
            color: Qt.rgba(0, 0, 0, 0.5)
            MediaGlyph {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 1
                name: "play"
                filled: true
                color: "white"
                size: disc.diameter * 0.55
            }
        }
        MediaBadge {
            objectName: "messageVideoDuration"
            visible: card.cardState !== null && card.cardState.durationText !== ""
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            text: card.cardState ? card.cardState.durationText : ""
        }
        MediaBadge {
            objectName: "messageVideoTikTokBadge"
            visible: card.cardState !== null && card.cardState.shared
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 8
            text: "TikTok"
        }
        VideoCardOpeningOverlay {
            anchors.fill: parent
            visible: card.cardState !== null && card.cardState.openingVideo
            label: qsTr("正在打开视频…")
        }
    }

    Text {
        id: title
        objectName: "messageVideoTitle"
        visible: !card.compact && text !== ""
        y: box.height + 6
        width: box.width
        text: card.cardState ? card.cardState.videoTitle : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: card.foreground
        font.family: AppTheme.fontFamily
        font.pixelSize: 13
    }

    MouseArea {
        objectName: "messageVideoTapArea"
        visible: !card.compact
        width: box.width
        height: card.height
        cursorShape: Qt.PointingHandCursor
        onClicked: card.cardState.openVideo()
    }
}
