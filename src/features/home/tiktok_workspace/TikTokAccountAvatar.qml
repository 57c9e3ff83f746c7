import QtQuick
import Ravovod

// The account's round picture (58 px unless told): the network picture when the address is
// usable and loads, else the initial of the name ("T" for none).
Item {
    id: avatar

    property string url: ""
    property string initial: "T"
    property real size: 58
    width: size
    height: size

    readonly property bool pictureShown: picture.loaded

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppTheme.colors.primary
        border.width: 2
        border.color: AppTheme.withAlpha("white", 0.7)
        Text {
            objectName: "avatarInitial"
            anchors.centerIn: parent
            visible: !avatar.pictureShown
            text: avatar.initial
            textFormat: Text.PlainText
            font.family: AppTheme.fontFamily
            font.pixelSize: avatar.size * 0.4
            font.weight: Font.Bold
            color: AppTheme.colors.onPrimary
        }
    }
    // Loads in any case; shown only once the picture is there.
    AccountViewAvatar {
        id: picture
        anchors.fill: parent
        size: avatar.size
        url: avatar.url
        opacity: loaded ? 1 : 0
    }
}
