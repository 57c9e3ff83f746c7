import QtQuick
import Qt5Compat.GraphicalEffects
import Ravovod

// A round account picture of `size`: the network picture when `url` is usable and loads,
// a small spinner while it loads, the person icon when there is none or it fails.
Item {
    id: avatar

    property string url: ""
    property real size: 52
    width: size
    height: size
    implicitWidth: size
    implicitHeight: size

    readonly property bool loaded: url !== "" && picture.status === Image.Ready
    readonly property bool loading: url !== "" && picture.status === Image.Loading

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppTheme.colors.surfaceContainerHigh
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
    }
    AccountViewIcon {
        objectName: "avatarFallbackIcon"
        anchors.centerIn: parent
        name: "person"
        size: avatar.size * 0.5
        color: AppTheme.colors.onSurfaceVariant
        visible: !avatar.loaded && !avatar.loading
    }
    Spinner {
        anchors.centerIn: parent
        width: Math.max(12, avatar.size * 0.36)
        height: width
        strokeWidth: 2
        visible: avatar.loading
    }
    Image {
        id: picture
        anchors.fill: parent
        source: avatar.url
        sourceSize.width: Math.ceil(avatar.size * 2)
        sourceSize.height: Math.ceil(avatar.size * 2)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        smooth: true
        visible: false
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: width / 2
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        source: picture
        maskSource: mask
        visible: avatar.loaded && GraphicsInfo.api !== GraphicsInfo.Software
    }
    // The software renderer draws no mask: there the picture is clipped by a canvas.
    RoundPicture {
        anchors.fill: parent
        image: picture
    }
}
