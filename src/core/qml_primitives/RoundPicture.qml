import QtQuick

// Under the software renderer (screenshots, benchmarks, machines without a GPU), `image`
// (an Image its owner keeps invisible, filling this item) cropped to the circle that fills
// this item, once it is ready. The shader masks the avatars use elsewhere draw nothing there,
// so the picture is painted through a circular clip into a canvas instead: the same round
// picture on any renderer. Where the scene graph runs shaders this item draws nothing.
Canvas {
    id: canvas
    objectName: "roundPicture"

    required property Image image
    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software
    readonly property bool ready: image !== null && image.status === Image.Ready
    readonly property string source: software && image !== null ? String(image.source) : ""
    // The picture's proportions (its decoded size keeps them).
    readonly property real ratio: image !== null && image.implicitHeight > 0
                                  ? image.implicitWidth / image.implicitHeight : 1

    visible: software && ready
    onSourceChanged: load()
    onVisibleChanged: requestPaint()
    onRatioChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onImageLoaded: requestPaint()

    function load() {
        if (source === "") return;
        if (isImageLoaded(source)) requestPaint();
        else loadImage(source);
    }

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        ctx.clearRect(0, 0, width, height);
        if (!visible || source === "" || !isImageLoaded(source) || width <= 0 || height <= 0) return;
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
