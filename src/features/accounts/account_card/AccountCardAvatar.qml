pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Ravovod

// The 40 px round account picture of a card: the picture when its address is usable and
// loads, a spinner while it loads, the person icon otherwise.
Item {
    id: avatar

    property string url: ""
    implicitWidth: 40
    implicitHeight: 40
    width: 40
    height: 40

    readonly property bool loaded: picture.status === Image.Ready
    readonly property bool loading: url !== "" && picture.status === Image.Loading

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppTheme.colors.surfaceContainerHigh
    }
    SidebarGlyph {
        anchors.centerIn: parent
        name: "person"
        size: 20
        color: AppTheme.colors.onSurfaceVariant
        visible: !avatar.loaded && !avatar.loading
    }
    // The spinner and the round mask exist only while they are shown: a sidebar makes a
    // card per visible row at once, and most cards show neither.
    BoundLoader {
        objectName: "avatarSpinner"
        anchors.centerIn: parent
        width: 16
        height: 16
        active: avatar.loading
        sourceComponent: Spinner { strokeWidth: 2 }
    }
    Image {
        id: picture
        anchors.fill: parent
        source: avatar.url
        sourceSize.width: 80
        sourceSize.height: 80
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
    BoundLoader {
        objectName: "avatarPicture"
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
