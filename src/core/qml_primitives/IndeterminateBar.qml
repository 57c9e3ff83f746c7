import QtQuick
import Ravovod

// An endless progress bar: a brand-coloured band sliding over a faint track.
Item {
    id: bar

    property color color: AppTheme.colors.primary
    property color trackColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.14)
    property bool running: visible

    implicitHeight: 7
    clip: true

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: bar.trackColor
    }
    Rectangle {
        id: band
        width: bar.width * 0.36
        height: bar.height
        radius: height / 2
        color: bar.color
        x: -width

        SequentialAnimation on x {
            running: bar.running
            loops: Animation.Infinite
            NumberAnimation { from: -band.width; to: bar.width; duration: 1300; easing.type: Easing.InOutCubic }
            PauseAnimation { duration: 120 }
        }
    }
}
