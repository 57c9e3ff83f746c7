pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// A voice message: the round play button (a spinner while it prepares, pause while it
// plays), the 18-bar waveform filling with the progress, the status label and the duration.
// Without any playable address: the microphone, "语音待发送"/"Voice pending" and a button
// that ignores taps; without media at all only the icon and "语音消息"/"Voice message".
Item {
    id: root
    objectName: "messageVoiceRow"

    property var message
    property MessageRowActions actions: null
    property color foreground: AppTheme.colors.onSurface
    property real availableWidth: 260

    readonly property MessageVoiceState voiceState: vs
    readonly property bool plainOnly: !vs.playable && !vs.hasMedia

    implicitWidth: plainOnly ? plain.implicitWidth : Math.min(260, availableWidth)
    implicitHeight: plainOnly ? plain.implicitHeight : 44
    width: implicitWidth
    height: implicitHeight

    Row {
        id: plain
        visible: root.plainOnly
        spacing: 6
        MediaGlyph { name: "mic"; size: 18; color: root.foreground }
        Text {
            objectName: "messageVoicePlainLabel"
            text: qsTr("语音消息")
            color: root.foreground
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
        }
    }

    Rectangle {
        id: button
        objectName: "messageVoiceButton"
        visible: !root.plainOnly
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        radius: 20
        color: AppTheme.withAlpha(root.foreground, vs.playable ? 0.16 : 0.08)
        Spinner {
            objectName: "messageVoiceLoading"
            visible: vs.loading
            anchors.centerIn: parent
            width: 18
            height: 18
            strokeWidth: 2
            color: root.foreground
        }
        MediaGlyph {
            objectName: "messageVoiceIcon"
            visible: !vs.loading
            anchors.centerIn: parent
            name: !vs.playable ? "mic" : (vs.playing ? "pause" : "play")
            filled: vs.playable && !vs.playing
            size: 18
            color: root.foreground
            opacity: vs.playable ? 1 : 0.5
        }
        MouseArea {
            objectName: "messageVoiceTapArea"
            anchors.fill: parent
            enabled: vs.playable
            cursorShape: vs.playable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: vs.toggle()
        }
    }

    Column {
        visible: !root.plainOnly
        x: button.width + 10
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - x
        spacing: 4
        Row {
            id: wave
            objectName: "messageVoiceWaveform"
            width: parent.width
            height: 22
            Repeater {
                model: vs.barHeights
                Item {
                    id: bar
                    required property int index
                    required property int modelData
                    width: wave.width / 18
                    height: wave.height
                    Rectangle {
                        objectName: "messageVoiceBar" + bar.index
                        readonly property bool filled: bar.index / 18 <= vs.progress
                        anchors.centerIn: parent
                        width: 2.5
                        height: bar.modelData
                        radius: 1.25
                        color: filled ? root.foreground : AppTheme.withAlpha(root.foreground, 0.3)
                    }
                }
            }
        }
        Row {
            width: parent.width
            spacing: 6
            Text {
                objectName: "messageVoiceStatus"
                width: parent.width - (duration.visible ? duration.implicitWidth + 6 : 0)
                text: vs.unavailable ? qsTr("此电脑无法播放语音")
                                     : vs.playing ? qsTr("播放中") : (vs.playable ? qsTr("语音消息") : qsTr("语音待发送"))
                elide: Text.ElideRight
                color: AppTheme.withAlpha(root.foreground, 0.82)
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
            Text {
                id: duration
                objectName: "messageVoiceDuration"
                visible: text !== ""
                text: vs.durationText
                color: AppTheme.withAlpha(root.foreground, 0.82)
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
    }

    // Declared last: the engine evaluates a file's bindings last to first when it makes the
    // row, so the state has its actions and its message before the bindings that read it are
    // evaluated, and none of them is evaluated again for their arrival.
    MessageVoiceState {
        id: vs
        actions: root.actions
        message: root.message
    }
}
