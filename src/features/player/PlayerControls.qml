import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Ravovod

// The playback controls: the progress bar (dragging moves the bar and the time, releasing
// seeks), then play or pause, the time, sound, the volume slider (from 300 wide), the
// keyboard hint (from 240 wide) and full screen. While loading only full screen works.
ColumnLayout {
    id: controls
    objectName: "playerControls"

    required property PlayerStageState stage
    readonly property bool enabledNow: !stage.loading
    property real dragMilliseconds: -1
    readonly property real maxMilliseconds: stage.durationMs > 0 ? Math.round(stage.durationMs) : 1
    readonly property real displayMilliseconds: Math.max(0, Math.min(maxMilliseconds,
        dragMilliseconds >= 0 ? dragMilliseconds : Math.round(stage.positionMs)))

    spacing: 2

    Basic.Slider {
        id: progress
        objectName: "playerProgress"
        Layout.fillWidth: true
        Layout.preferredHeight: 26
        focusPolicy: Qt.NoFocus
        from: 0
        to: controls.maxMilliseconds
        value: controls.displayMilliseconds
        enabled: controls.enabledNow
        live: true
        onMoved: controls.dragMilliseconds = value
        onPressedChanged: {
            if (pressed) return;
            if (controls.dragMilliseconds >= 0) controls.stage.seekTo(controls.dragMilliseconds);
            controls.dragMilliseconds = -1;
        }
        background: Rectangle {
            x: progress.leftPadding
            y: progress.topPadding + progress.availableHeight / 2 - height / 2
            width: progress.availableWidth
            height: 3
            radius: 1.5
            color: "#4DFFFFFF"
            Rectangle {
                width: progress.visualPosition * parent.width
                height: parent.height
                radius: 1.5
                color: "white"
            }
        }
        handle: Rectangle {
            x: progress.leftPadding + progress.visualPosition * (progress.availableWidth - width)
            y: progress.topPadding + progress.availableHeight / 2 - height / 2
            width: 12
            height: 12
            radius: 6
            color: "white"
        }
    }

    RowLayout {
        id: row
        Layout.fillWidth: true
        spacing: 2

        PlayerIconButton {
            objectName: "playerPlayButton"
            icon: controls.stage.playing ? "pause" : "play"
            tip: controls.stage.playing ? qsTr("暂停") : qsTr("播放")
            active: controls.enabledNow
            onClicked: controls.stage.togglePlayback()
        }
        Text {
            objectName: "playerTime"
            Layout.fillWidth: true
            text: controls.stage.clockText(controls.displayMilliseconds) + " / " + controls.stage.clockText(controls.stage.durationMs)
            elide: Text.ElideRight
            maximumLineCount: 1
            color: "white"
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
        PlayerIconButton {
            objectName: "playerMuteButton"
            icon: !controls.stage.muted && controls.stage.volume !== 0 ? "volume" : "volume_off"
            tip: controls.stage.muted ? qsTr("取消静音") : qsTr("静音")
            active: controls.enabledNow
            onClicked: controls.stage.toggleMute()
        }
        Basic.Slider {
            id: volume
            objectName: "playerVolume"
            visible: row.width >= 300
            Layout.preferredWidth: 72
            focusPolicy: Qt.NoFocus
            from: 0
            to: 100
            value: controls.stage.muted ? 0 : controls.stage.volume
            enabled: controls.enabledNow
            onMoved: controls.stage.changeVolume(value)
        }
        Item {
            objectName: "playerKeyboardHint"
            visible: row.width >= 240
            implicitWidth: 30
            implicitHeight: 30
            PlayerGlyph {
                anchors.centerIn: parent
                name: "keyboard"
                size: 19
                color: "#D9FFFFFF"
            }
            HoverTip { text: qsTr("快捷键：空格、←/→、M、F") }
        }
        PlayerIconButton {
            objectName: "playerFullScreenButton"
            icon: controls.stage.fullScreen ? "fullscreen_exit" : "fullscreen"
            tip: controls.stage.fullScreen ? qsTr("退出全屏") : qsTr("全屏")
            onClicked: controls.stage.toggleFullScreen()
        }
    }
}
