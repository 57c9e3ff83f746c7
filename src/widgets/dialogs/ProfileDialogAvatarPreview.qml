import QtQuick
import Ravovod

// The avatar preview over the profile dialog: the picked file, else the network avatar,
// else a large person icon, fitted whole and zoomable from 0.5 to 4 times. A click beside
// the card closes it.
Item {
    id: preview
    objectName: "avatarPreview"

    property ProfileDialogModel vm
    property bool opened: false
    readonly property string source: vm ? vm.avatarSource : ""
    function open() { opened = true; zoom = 1; }
    function close() { opened = false; }
    property real zoom: 1

    visible: opened
    z: 20

    MouseArea {
        anchors.fill: parent
        onClicked: preview.close()
        onWheel: (wheel) => wheel.accepted = true
    }

    Rectangle {
        id: card
        anchors.centerIn: parent
        width: Math.min(600, preview.width - 32)
        height: Math.min(600, preview.height - 32)
        radius: 20
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.25)
        MouseArea { anchors.fill: parent }

        Item {
            id: head
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 56
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("头像预览")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
            }
            Rectangle {
                id: closeButton
                objectName: "avatarPreviewClose"
                signal clicked()
                onClicked: preview.close()
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 34
                radius: 17
                color: closeArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08) : "transparent"
                ProfileDialogIcon {
                    anchors.centerIn: parent
                    name: "close"
                    size: 18
                    color: AppTheme.colors.onSurfaceVariant
                }
                MouseArea {
                    id: closeArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: closeButton.clicked()
                }
                ProfileDialogTooltip {
                    shown: closeArea.containsMouse
                    text: qsTr("关闭")
                }
            }
        }

        Rectangle {
            id: viewer
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: head.bottom
            anchors.bottom: hint.top
            anchors.margins: 16
            radius: 12
            clip: true
            color: AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.06 : 0.04)

            Flickable {
                id: flick
                anchors.fill: parent
                contentWidth: Math.max(width, width * preview.zoom)
                contentHeight: Math.max(height, height * preview.zoom)
                boundsBehavior: Flickable.StopAtBounds
                visible: image.status === Image.Ready
                Image {
                    id: image
                    width: flick.width * preview.zoom
                    height: flick.height * preview.zoom
                    x: Math.max(0, (flick.contentWidth - width) / 2)
                    y: Math.max(0, (flick.contentHeight - height) / 2)
                    source: preview.opened ? preview.source : ""
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    smooth: true
                    mipmap: true
                    onStatusChanged: {
                        if (status === Image.Error && preview.vm && !String(source).startsWith("file:"))
                            preview.vm.markAvatarUrlAsUnavailable(source, "preview load error");
                    }
                }
                PinchArea {
                    anchors.fill: parent
                    property real startZoom: 1
                    onPinchStarted: startZoom = preview.zoom
                    onPinchUpdated: (pinch) => preview.zoom = Math.max(0.5, Math.min(4, startZoom * pinch.scale))
                }
                WheelHandler {
                    onWheel: (event) => {
                        const factor = event.angleDelta.y > 0 ? 1.12 : 1 / 1.12;
                        preview.zoom = Math.max(0.5, Math.min(4, preview.zoom * factor));
                    }
                }
            }
            Column {
                anchors.centerIn: parent
                spacing: 10
                visible: image.status === Image.Loading
                Spinner {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 32
                    height: 32
                    running: parent.visible
                }
                Text {
                    text: qsTr("加载中...")
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                }
            }
            Column {
                objectName: "avatarPreviewError"
                anchors.centerIn: parent
                spacing: 8
                visible: image.status === Image.Error
                ProfileDialogIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "error"
                    size: 40
                    color: AppTheme.colors.error
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("头像加载失败")
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("请检查网络连接")
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
            }
            ProfileDialogIcon {
                anchors.centerIn: parent
                visible: preview.source.length === 0
                name: "person"
                size: 200
                strokeWidth: 1.2
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        Text {
            id: hint
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("双指缩放查看细节")
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
    }
}
