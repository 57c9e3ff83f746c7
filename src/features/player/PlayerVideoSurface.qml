import QtQuick
import QtMultimedia

// The video picture. A file of its own so that Qt Multimedia's QML types load only when a
// video is shown; the stage hands this output to its player.
VideoOutput {
    objectName: "playerVideoOutput"
    fillMode: VideoOutput.PreserveAspectFit
}
