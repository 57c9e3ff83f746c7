import QtQuick
import Qt5Compat.GraphicalEffects
import Ravovod

// A round avatar: the picture at `source` clipped to the circle (decoded at twice its
// drawn size), else the fallback (initials when given, else a person icon). While a network
// picture loads a ring shows its progress; a failed load is reported once by `failed`.
Item {
    id: avatar

    property string source: ""
    property string initials: ""
    property real size: 40
    property color fillColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.14)
    property color fallbackColor: AppTheme.colors.primary
    property bool showProgress: true
    readonly property bool showingPicture: source.length > 0 && picture.status === Image.Ready
    readonly property bool loading: source.length > 0 && picture.status === Image.Loading
    signal failed(string url, string error)

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: avatar.fillColor
    }
    Text {
        objectName: "avatarInitials"
        anchors.centerIn: parent
        visible: !avatar.showingPicture && avatar.initials.length > 0
        text: avatar.initials
        color: avatar.fallbackColor
        font.family: AppTheme.fontFamily
        font.pixelSize: Math.round(avatar.size * 0.42)
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }
    ProfileDialogIcon {
        anchors.centerIn: parent
        visible: !avatar.showingPicture && avatar.initials.length === 0 && !avatar.loading
        name: "person"
        size: Math.round(avatar.size * 0.5)
        color: avatar.fallbackColor
    }
    Image {
        id: picture
        anchors.fill: parent
        source: avatar.source
        sourceSize.width: Math.ceil(avatar.size * 2)
        sourceSize.height: Math.ceil(avatar.size * 2)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        visible: false
        onStatusChanged: if (status === Image.Error) avatar.failed(avatar.source, "load error")
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: width / 2
        visible: false
    }
    OpacityMask {
        anchors.fill: parent
        visible: avatar.showingPicture && GraphicsInfo.api !== GraphicsInfo.Software
        source: picture
        maskSource: mask
    }
    // The software renderer draws no mask: there the picture is clipped by a canvas.
    RoundPicture {
        anchors.fill: parent
        image: picture
    }
    Spinner {
        anchors.centerIn: parent
        visible: avatar.showProgress && avatar.loading
        running: visible
        width: Math.max(14, avatar.size * 0.36)
        height: width
        strokeWidth: 2.5
        color: AppTheme.colors.primary
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.verticalCenter
        anchors.topMargin: avatar.size * 0.2
        visible: avatar.showProgress && avatar.loading && picture.progress > 0 && avatar.size >= 64
        text: Math.round(picture.progress * 100) + "%"
        color: AppTheme.colors.onSurfaceVariant
        font.family: AppTheme.fontFamily
        font.pixelSize: 11
    }
}
