import QtQuick
import QtQuick.Window
import Ravovod

// The application logo in a `size` × `size` square, taken from the image made for the
// nearest larger physical-pixel size so small logos stay sharp. The artwork carries its own
// rounded corners, which serve as the clip of `borderRadius` (no shader mask is needed).
// A logo that cannot be loaded shows an image-not-supported mark instead.
Item {
    id: logo

    property real size: 32
    property real borderRadius: 0
    property bool clip: false
    // Every use fits the image inside its square, keeping its proportions.
    property int fit: Image.PreserveAspectFit
    readonly property real devicePixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property string source: BrandAssets.logoSource(size * devicePixelRatio)

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Image {
        id: picture
        objectName: "brandLogoImage"
        anchors.fill: parent
        source: logo.source
        sourceSize.width: Math.ceil(logo.size * logo.devicePixelRatio)
        sourceSize.height: Math.ceil(logo.size * logo.devicePixelRatio)
        fillMode: logo.fit
        smooth: true
        mipmap: true
    }

    Text {
        objectName: "brandLogoFallback"
        anchors.centerIn: parent
        visible: picture.status === Image.Error
        text: "\u29B8"
        color: AppTheme.colors.onSurfaceVariant
        font.pixelSize: logo.size * 0.6
    }
}
