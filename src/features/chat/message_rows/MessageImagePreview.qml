import QtQuick
import QtQuick.Templates as T
import Ravovod

// The full-size preview of a chat picture over a dark barrier: pan and zoom (0.8× to 4×),
// a spinner while it loads, "图片加载失败"/"Image failed to load" when it fails, and the
// close button. A tap on the barrier closes it; it destroys itself when closed.
T.Popup {
    id: preview
    objectName: "messageImagePreview"

    property string url: ""
    readonly property real minZoom: 0.8
    readonly property real maxZoom: 4
    property real zoom: 1

    function setZoom(z) { zoom = Math.max(minZoom, Math.min(maxZoom, z)); }

    parent: T.Overlay.overlay
    modal: true
    dim: true
    visible: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(960, (parent ? parent.width : 960) - 32)
    height: Math.min(760, (parent ? parent.height : 760) - 32)
    onClosed: destroy()

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.72) }

    background: Rectangle { radius: 16; color: "#111214" }

    contentItem: Item { // qmllint disable deferred-property-id
        clip: true
        Flickable {
            id: flick
            anchors.fill: parent
            contentWidth: Math.max(width, width * preview.zoom)
            contentHeight: Math.max(height, height * preview.zoom)
            Image {
                id: full
                objectName: "messageImagePreviewPicture"
                width: flick.width * preview.zoom
                height: flick.height * preview.zoom
                x: Math.max(0, (flick.contentWidth - width) / 2)
                y: Math.max(0, (flick.contentHeight - height) / 2)
                source: preview.url
                asynchronous: true
                fillMode: Image.PreserveAspectFit
            }
            PinchHandler { target: null; onActiveScaleChanged: preview.setZoom(activeScale) }
            WheelHandler { onWheel: function(event) { preview.setZoom(preview.zoom * (event.angleDelta.y > 0 ? 1.1 : 1 / 1.1)); } }
        }
        Spinner {
            objectName: "messageImagePreviewLoading"
            visible: full.status === Image.Loading
            anchors.centerIn: parent
            width: 32
            height: 32
            color: "white"
        }
        Column {
            objectName: "messageImagePreviewError"
            visible: full.status === Image.Error
            anchors.centerIn: parent
            spacing: 8
            MediaGlyph { anchors.horizontalCenter: parent.horizontalCenter; name: "broken_image"; size: 36; color: "white" }
            Text {
                text: qsTr("图片加载失败")
                color: "white"
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
            }
        }
        Rectangle {
            objectName: "messageImagePreviewClose"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 10
            width: 34
            height: 34
            radius: 17
            color: Qt.rgba(1, 1, 1, 0.14)
            MediaGlyph { anchors.centerIn: parent; name: "close"; size: 18; color: "white" }
            HoverTip { text: qsTr("关闭") }
            MouseArea { anchors.fill: parent; onClicked: preview.close() }
        }
    }
}
