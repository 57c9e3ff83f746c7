import QtQuick
import Ravovod

// The picture of the stage, layers from the bottom up on black: the video (or the cover,
// pulsing while loading), the loading veil and pill, the buffering spinner, the failure
// message with its retry, the play disc while paused, and the overlay along the bottom.
// A tap reveals the controls and plays or pauses; a double tap toggles full screen.
Rectangle {
    id: view
    objectName: "playerStageView"

    required property PlayerStageState stage
    color: "black"
    clip: true

    // The video's picture, made once a video shows; its output goes to the stage's player.
    Loader {
        id: surface
        anchors.fill: parent
        active: view.stage.videoShown
        source: "PlayerVideoSurface.qml"
        onLoaded: view.stage.setVideoOutput(item)
    }

    Image {
        id: cover
        objectName: "playerCover"
        anchors.fill: parent
        visible: !view.stage.videoShown && view.stage.coverUrl !== ""
        source: visible ? view.stage.coverUrl : ""
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        cache: true
        opacity: view.stage.loading ? pulse.opacityValue : 1
        scale: view.stage.loading ? pulse.scaleValue : 1

        QtObject {
            id: pulse
            property real phase: 0
            readonly property real opacityValue: 0.5 + 0.45 * phase
            readonly property real scaleValue: 1 + 0.035 * phase
        }
        SequentialAnimation {
            running: view.stage.coverPulsing && cover.visible
            loops: Animation.Infinite
            NumberAnimation { target: pulse; property: "phase"; from: 0; to: 1; duration: 1400; easing.type: Easing.InOutQuad }
            NumberAnimation { target: pulse; property: "phase"; from: 1; to: 0; duration: 1400; easing.type: Easing.InOutQuad }
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: view.stage.loading && view.stage.coverUrl !== ""
        color: "#40000000"
    }

    Rectangle {
        objectName: "playerLoadingPill"
        anchors.centerIn: parent
        visible: view.stage.loading
        width: Math.min(260, loadingRow.implicitWidth + 28)
        height: 36
        radius: 18
        color: "#99000000"
        Row {
            id: loadingRow
            anchors.centerIn: parent
            spacing: 8
            Spinner {
                width: 18
                height: 18
                color: "white"
                strokeWidth: 2
                running: view.stage.loading
            }
            Text {
                width: Math.min(implicitWidth, 260 - 28 - 26)
                text: qsTr("正在加载视频…")
                elide: Text.ElideRight
                color: "white"
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Spinner {
        objectName: "playerBufferingSpinner"
        anchors.centerIn: parent
        width: 26
        height: 26
        color: "white"
        visible: view.stage.buffering && !view.stage.loading
        running: visible
    }

    Rectangle {
        objectName: "playerPlayDisc"
        anchors.centerIn: parent
        visible: !view.stage.playing && !view.stage.loading && view.stage.error === ""
        width: 66
        height: 66
        radius: 33
        color: "#66000000"
        PlayerGlyph {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: 3
            name: "play"
            size: 30
            color: "white"
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: view.stage.controlsVisible ? Qt.ArrowCursor : Qt.BlankCursor
        onPositionChanged: view.stage.revealControls()
        onClicked: {
            // A click on the picture takes the keys back from the comment composer.
            view.forceActiveFocus();
            view.stage.revealControls();
            view.stage.togglePlayback();
        }
        onDoubleClicked: view.stage.toggleFullScreen()
    }

    PlayerOverlay {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        stage: view.stage
        opacity: view.stage.controlsVisible && view.stage.error === "" ? 1 : 0
        enabled: view.stage.controlsVisible
        Behavior on opacity { NumberAnimation { duration: 180 } }
    }

    // The failure message over the whole stage, with its retry.
    Rectangle {
        objectName: "playerMessage"
        anchors.fill: parent
        visible: view.stage.error !== ""
        color: "#B8000000"
        MouseArea { anchors.fill: parent }
        Column {
            anchors.centerIn: parent
            width: parent.width - 56
            spacing: 14
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 52
                height: 52
                radius: 26
                color: "#26FFFFFF"
                PlayerGlyph {
                    anchors.centerIn: parent
                    name: "play_off"
                    size: 24
                    color: "white"
                }
            }
            Text {
                objectName: "playerMessageText"
                width: parent.width
                text: view.stage.error
                textFormat: Text.PlainText
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
            }
            Rectangle {
                objectName: "playerRetryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: retryText.implicitWidth + 36
                height: 36
                radius: 18
                color: retryArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.primary, 0.9) : AppTheme.colors.primary
                Text {
                    id: retryText
                    anchors.centerIn: parent
                    text: qsTr("重试")
                    color: AppTheme.colors.onPrimary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                MouseArea {
                    id: retryArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: view.stage.retry()
                }
            }
        }
    }
}
