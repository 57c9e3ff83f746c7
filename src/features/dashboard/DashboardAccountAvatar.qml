pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Ravovod

// A round account picture on primary-container: the picture when its address is usable and
// it loads, cropped to the circle; otherwise the initial (a whole grapheme) in
// on-primary-container.
Item {
    id: avatar
    property string source: ""
    property string initial: "?"
    property real size: 38
    property color fill: AppTheme.colors.primaryContainer
    property color ink: AppTheme.colors.onPrimaryContainer
    property real fontSize: 16
    width: size
    height: size

    readonly property bool loaded: source !== "" && picture.status === Image.Ready

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: avatar.fill
    }
    Text {
        objectName: "avatarInitial"
        anchors.centerIn: parent
        visible: !avatar.loaded
        text: avatar.initial
        textFormat: Text.PlainText
        font.pixelSize: avatar.fontSize
        font.weight: Font.DemiBold
        color: avatar.ink
    }
    Image {
        id: picture
        anchors.fill: parent
        source: avatar.source
        visible: false
        sourceSize.width: Math.ceil(avatar.size * 2)
        sourceSize.height: Math.ceil(avatar.size * 2)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: width / 2
        visible: false
    }
    // Made once the picture is there (a list makes an avatar per card it shows), and only
    // where shaders run: the software renderer draws no mask.
    BoundLoader {
        anchors.fill: parent
        active: avatar.loaded && GraphicsInfo.api !== GraphicsInfo.Software
        sourceComponent: OpacityMask {
            source: picture
            maskSource: mask
        }
    }
    // The software renderer draws no mask: there the picture is clipped by a canvas.
    RoundPicture {
        anchors.fill: parent
        image: picture
    }
}
