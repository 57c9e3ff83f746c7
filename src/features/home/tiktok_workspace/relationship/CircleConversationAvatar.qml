pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Ravovod

// A peer's round picture: a circle of `radius` in the primary-container colour holding the
// picture (loaded at twice the radius, covering, clipped to the circle) when `avatarUrl` is
// usable, else, and when it fails to load, the initial: the first grapheme of the trimmed
// name upper-cased, "U" for an empty name. `avatarUrl` comes already resolved through the
// backend's image proxy (the section's rows do that).
Item {
    id: avatar
    objectName: "circleConversationAvatar"

    property string avatarUrl: ""
    property string name: ""
    property real radius: 20

    readonly property string initial: {
        const first = ConversationTexts.firstVisibleChar(name.trim())
        return name.trim() === "" || first === "?" ? "U" : first.toUpperCase()
    }
    readonly property bool pictureShown: picture.status === Image.Ready

    implicitWidth: radius * 2
    implicitHeight: radius * 2
    width: radius * 2
    height: radius * 2

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppTheme.colors.primaryContainer
    }
    Text {
        objectName: "circleConversationAvatarInitial"
        anchors.centerIn: parent
        visible: !avatar.pictureShown
        text: avatar.initial
        textFormat: Text.PlainText
        color: AppTheme.colors.onPrimaryContainer
        font.family: AppTheme.fontFamily
        font.weight: Font.Bold
        font.pixelSize: Math.max(12, Math.round(avatar.radius * 0.8))
    }
    Image {
        id: picture
        anchors.fill: parent
        source: avatar.avatarUrl
        sourceSize.width: Math.ceil(avatar.radius * 2)
        sourceSize.height: Math.ceil(avatar.radius * 2)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        visible: false
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: width / 2
        visible: false
    }
    BoundLoader {
        anchors.fill: parent
        active: avatar.pictureShown && GraphicsInfo.api !== GraphicsInfo.Software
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
