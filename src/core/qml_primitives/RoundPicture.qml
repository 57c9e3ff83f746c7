import QtQuick
import Qt5Compat.GraphicalEffects

// `picture` (an Image its owner keeps invisible, filling this item) cropped to the circle
// that fills this item, shown once the picture is ready. Where the scene graph runs shaders
// a mask does the cropping; the software renderer (screenshots, benchmarks, machines
// without a GPU) draws no shader at all, so there the picture is painted through a circular
// clip into a canvas instead: the same round picture on any renderer.
Item {
    id: round

    required property Image picture
    readonly property bool ready: picture !== null && picture.status === Image.Ready
    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software

    visible: ready

    Rectangle {
        id: mask
        anchors.fill: parent
        radius: width / 2
        visible: false
    }
    Loader {
        anchors.fill: parent
        active: round.ready && !round.software
        sourceComponent: OpacityMask {
            source: round.picture
            maskSource: mask
        }
    }
    Loader {
        anchors.fill: parent
        active: round.ready && round.software
        sourceComponent: Canvas {
            id: canvas
            objectName: "roundPictureCanvas"
            readonly property url source: round.picture.source
            // The picture's proportions (its decoded size keeps them).
            readonly property real ratio: round.picture.implicitHeight > 0
                                          ? round.picture.implicitWidth / round.picture.implicitHeight : 1
            onSourceChanged: load()
            onRatioChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onImageLoaded: requestPaint()
            Component.onCompleted: load()
            function load() {
                if (String(source) === "") return;
                if (isImageLoaded(source)) requestPaint();
                else loadImage(source);
            }
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.clearRect(0, 0, width, height);
                if (String(source) === "" || !isImageLoaded(source) || width <= 0 || height <= 0) return;
                // Fills the circle as PreserveAspectCrop would: the longer side overflows, centred.
                let w = width, h = height;
                if (ratio > width / height) w = height * ratio;
                else h = width / ratio;
                ctx.beginPath();
                ctx.ellipse(0, 0, width, height);
                ctx.clip();
                ctx.drawImage(source, (width - w) / 2, (height - h) / 2, w, h);
            }
        }
    }
}
