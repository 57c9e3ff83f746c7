pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Templates as T
import Ravovod

// The picture of an image or sticker message, sized by the media sizing: a spinner while it
// loads (and between automatic retries), the reload button after a failure, the error
// placeholder from the fifth failure, and the caption below. A tap opens the preview.
Item {
    id: root
    objectName: "messageImage"

    property var message
    property MessageRowActions actions: null
    property real availableWidth: 280
    property color captionColor: AppTheme.colors.onSurface

    readonly property MessageImageState imageState: st
    // The picture's box (the state's, sized again when the measured or media ratio changes).
    implicitWidth: !st.showable ? plain.implicitWidth : (st.compact ? compactView.implicitWidth : st.boxWidth)
    implicitHeight: !st.showable ? plain.implicitHeight
                    : (st.compact ? compactView.implicitHeight
                                      : box.height + (caption.visible ? caption.implicitHeight + 6 : 0))
    width: implicitWidth
    height: implicitHeight

    // No picture to show: the icon and the kind's name. Made, as the narrow bubble's icon, the
    // error pill and the reload button below, only for a picture that shows it: most show
    // none of them.
    BoundLoader {
        id: plain
        active: !st.showable
        visible: active
        sourceComponent: Row {
            objectName: "messageImageUnavailable"
            spacing: 6
            MediaGlyph { name: st.sticker ? "sticker" : "image"; color: root.captionColor; size: 18 }
            Text {
                objectName: "messageImageUnavailableLabel"
                text: st.sticker ? qsTr("表情") : qsTr("图片")
                color: root.captionColor
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
            }
        }
    }

    BoundLoader {
        id: compactView
        active: st.showable && st.compact
        visible: active
        sourceComponent: MediaCompactFallback {
            sticker: st.sticker
            boxWidth: st.boxWidth
        }
    }

    Item {
        id: box
        objectName: "chat-media-" + st.messageId
        visible: st.showable && !st.compact
        width: st.compact ? 0 : st.boxWidth
        height: st.compact ? 0 : st.boxHeight
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: st.sticker ? "transparent" : AppTheme.colors.surfaceContainerHigh
        }
        Image {
            id: picture
            objectName: "messageImagePicture"
            anchors.fill: parent
            source: st.showable ? st.sourceKey : ""
            asynchronous: true
            // A reload asks for another key (sourceKey), so the cache never answers a retry.
            cache: true
            fillMode: Image.PreserveAspectFit
            sourceSize.width: st.cacheWidth
            sourceSize.height: st.cacheHeight
            opacity: status === Image.Ready ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 140 } }
            // Told once the source binding has finished: a reused row's new picture can come
            // from the cache while its source is being set, and the state the report changes
            // feeds that binding.
            onStatusChanged: if (status === Image.Ready || status === Image.Error) Qt.callLater(picture.reportStatus) // qmllint disable type
            function reportStatus() {
                if (status === Image.Ready) st.reportLoaded(implicitWidth, implicitHeight);
                else if (status === Image.Error) st.reportFailed("load error");
            }
        }
        Spinner {
            objectName: "messageImageLoading"
            visible: picture.status === Image.Loading || (picture.status === Image.Error && st.retryCount <= 4)
                     || (picture.status === Image.Null && st.showable)
            anchors.centerIn: parent
            width: st.sticker ? 16 : 22
            height: width
            strokeWidth: 2.5
        }
        BoundLoader {
            id: errorPill
            active: picture.status === Image.Error && st.retryCount > 4
            visible: active
            anchors.centerIn: parent
            sourceComponent: Rectangle {
                objectName: "messageImageError"
                width: Math.min(box.width - 12, errorRow.implicitWidth + 20)
                height: 30
                radius: 15
                color: AppTheme.colors.errorContainer
                Row {
                    id: errorRow
                    anchors.centerIn: parent
                    spacing: 6
                    MediaGlyph { name: "broken_image"; size: 16; color: AppTheme.colors.onErrorContainer; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "messageImageErrorText"
                        visible: box.width >= 160
                        anchors.verticalCenter: parent.verticalCenter
                        text: st.sticker ? qsTr("表情加载失败") : qsTr("图片加载失败")
                        elide: Text.ElideRight
                        color: AppTheme.colors.onErrorContainer
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
        }
        Rectangle {
            visible: !st.sticker
            anchors.fill: parent
            radius: 14
            color: "transparent"
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08)
        }
        MouseArea {
            objectName: "messageImageTapArea"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            Accessible.role: Accessible.Button
            Accessible.name: st.sticker ? qsTr("表情贴纸，点击查看大图") : qsTr("聊天图片，点击查看大图")
            onClicked: root.openPreview()
        }
        BoundLoader {
            id: reloadButton
            active: st.loadFailed
            visible: active
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 6
            sourceComponent: Rectangle {
                objectName: "messageImageReload"
                width: 28
                height: 28
                radius: 14
                color: Qt.rgba(0, 0, 0, 0.55)
                MediaGlyph { anchors.centerIn: parent; name: "refresh"; size: 16; color: "white" }
                HoverTip { text: qsTr("重新加载图片") }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: st.reload()
                }
            }
        }
    }

    Text {
        id: caption
        objectName: "messageImageCaption"
        visible: st.showable && !st.compact && text !== ""
        y: box.height + 6
        width: box.width
        text: st.caption
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: root.captionColor
        font.family: AppTheme.fontFamily
        font.pixelSize: 13
    }

    function openPreview() {
        return previewComponent.createObject(T.Overlay.overlay, { url: st.requestUrl });
    }
    Component {
        id: previewComponent
        MessageImagePreview {}
    }

    // Declared last: the engine evaluates a file's bindings last to first when it makes the
    // picture, so the state has its message and actions before the bindings that read it are
    // evaluated (none of them is evaluated again for their arrival), and it works out the
    // picture's address once.
    MessageImageState {
        id: st
        // The actions before the message: the address is worked out when the message comes.
        actions: root.actions
        message: root.message
        availableWidth: root.availableWidth
        devicePixelRatio: Screen.devicePixelRatio
    }
}
