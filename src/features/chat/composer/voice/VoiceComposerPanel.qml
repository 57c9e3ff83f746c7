pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The voice panel: header, the time with the stage pill, the level meter, the error line,
// the stage's actions and the footer (upload, size or the format note). Its state owns the
// recorder and the recording file; the panel only shows it and forwards the presses. The
// content is at most 320 px wide and 360 px tall and scrolls inside that.
Rectangle {
    id: panel
    objectName: "voicePanel"

    property ChatWorkspaceState workspaceState: null
    // Whether the footer offers "Upload" (pick an audio file instead).
    property bool hasUpload: false
    signal uploadRequested()
    signal closeRequested()
    signal recordingChanged(bool recording)

    readonly property alias panelState: vs
    readonly property string stage: vs.stage


    readonly property color stageColor: {
        switch (vs.stage) {
        case "recording": return AppTheme.colors.error;
        case "paused": return AppTheme.colors.tertiary;
        case "ready": return AppTheme.colors.primary;
        case "sending": return AppTheme.colors.secondary;
        }
        return AppTheme.colors.onSurfaceVariant;
    }

    implicitWidth: 300
    implicitHeight: Math.min(360, column.implicitHeight + 28)
    radius: 20
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)

    VoiceComposerPanelState {
        id: vs
        workspaceState: panel.workspaceState
        onRecordingChanged: (recording) => panel.recordingChanged(recording)
        onCloseRequested: panel.closeRequested()
    }

    // The panel takes every press inside it (none reaches the window beneath).
    MouseArea { anchors.fill: parent }

    // One action: a pill with an icon and a text, filled or outlined.
    component PanelButton: Rectangle {
        id: pb
        property string text: ""
        property string icon: ""
        property bool filled: false
        property bool iconFilled: false
        property string tooltip: ""
        property color accent: AppTheme.colors.primary
        signal clicked()
        implicitWidth: pbRow.implicitWidth + 24
        implicitHeight: 34
        radius: 17
        opacity: enabled ? 1 : 0.45
        color: filled ? (pbMouse.containsMouse ? Qt.darker(accent, 1.08) : accent)
                      : (pbMouse.containsMouse ? AppTheme.withAlpha(accent, 0.1) : "transparent")
        border.width: filled ? 0 : 1
        border.color: AppTheme.withAlpha(accent, 0.7)
        Accessible.role: Accessible.Button
        Accessible.name: text !== "" ? text : tooltip
        Row {
            id: pbRow
            anchors.centerIn: parent
            spacing: 5
            VoiceComposerGlyph {
                visible: pb.icon !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: pb.icon
                size: 16
                filled: pb.iconFilled
                strokeWidth: pb.iconFilled ? 1.2 : 1.9
                color: pb.filled ? AppTheme.colors.onPrimary : pb.accent
            }
            Text {
                visible: pb.text !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: pb.text
                color: pb.filled ? AppTheme.colors.onPrimary : pb.accent
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
        MouseArea {
            id: pbMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: pb.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: if (pb.enabled) pb.clicked()
        }
        HoverTip {
            text: pb.tooltip
            delayMs: 400
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: 14
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: column
            width: Math.min(flick.width, 320)
            spacing: 12

            // ---- header ----
            Item {
                width: parent.width
                height: 40
                Rectangle {
                    id: badge
                    width: 36
                    height: 36
                    radius: 12
                    anchors.verticalCenter: parent.verticalCenter
                    color: AppTheme.colors.primaryContainer
                    VoiceComposerGlyph {
                        anchors.centerIn: parent
                        name: "mic"
                        size: 20
                        color: AppTheme.colors.onPrimaryContainer
                    }
                }
                Column {
                    anchors.left: badge.right
                    anchors.leftMargin: 10
                    anchors.right: closeButton.left
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "voicePanelTitle"
                        width: parent.width
                        text: qsTr("语音消息")
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.Bold
                    }
                    Text {
                        width: parent.width
                        text: qsTr("最长 60 秒")
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                }
                ComposerActionButton {
                    id: closeButton
                    objectName: "voicePanelClose"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    size: 32
                    icon: "close"
                    tooltip: qsTr("关闭")
                    onClicked: panel.closeRequested()
                }
            }

            // ---- time and stage ----
            Item {
                width: parent.width
                height: 44
                TextMetrics {
                    id: digit
                    font: timeText.font
                    text: "0"
                }
                // Figures of equal width: each character in a cell as wide as a zero.
                Row {
                    id: timeRow
                    objectName: "voicePanelTime"
                    readonly property string text: vs.timeText
                    anchors.verticalCenter: parent.verticalCenter
                    scale: Math.min(1, Math.max(1, pill.x - 8) / Math.max(1, implicitWidth))
                    transformOrigin: Item.Left
                    Repeater {
                        model: timeRow.text.length
                        Text {
                            required property int index
                            readonly property string ch: timeRow.text.charAt(index)
                            width: ch === ":" ? implicitWidth : digit.advanceWidth
                            horizontalAlignment: Text.AlignHCenter
                            text: ch
                            color: AppTheme.colors.onSurface
                            font: timeText.font
                        }
                    }
                }
                Text {
                    id: timeText
                    visible: false
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 32
                    font.weight: Font.Bold
                }
                Rectangle {
                    id: pill
                    objectName: "voicePanelStagePill"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 28
                    width: pillRow.implicitWidth + 20
                    radius: 14
                    color: AppTheme.withAlpha(panel.stageColor, 0.12)
                    Row {
                        id: pillRow
                        anchors.centerIn: parent
                        spacing: 6
                        Item {
                            width: 14
                            height: 14
                            anchors.verticalCenter: parent.verticalCenter
                            Rectangle {
                                id: dot
                                objectName: "voicePanelRecordingDot"
                                visible: vs.stage === "recording"
                                anchors.centerIn: parent
                                width: 7
                                height: 7
                                radius: 3.5
                                color: AppTheme.colors.error
                                // The pulse: forwards and backwards over 900 ms while recording.
                                SequentialAnimation on opacity {
                                    running: dot.visible
                                    loops: Animation.Infinite
                                    NumberAnimation { from: 1; to: 0.25; duration: 900; easing.type: Easing.InOutSine }
                                    NumberAnimation { from: 0.25; to: 1; duration: 900; easing.type: Easing.InOutSine }
                                }
                            }
                            VoiceComposerGlyph {
                                visible: vs.stage !== "recording"
                                anchors.centerIn: parent
                                name: vs.stage === "ready" ? "check_circle" : "mic_outlined"
                                size: 14
                                // The tick bolder; the microphone in the composer's own stroke.
                                strokeWidth: vs.stage === "ready" ? 2.2 : 1.9
                                color: panel.stageColor
                            }
                        }
                        Text {
                            objectName: "voicePanelStageLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: vs.stageLabel
                            color: panel.stageColor
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }

            // ---- level meter ----
            Rectangle {
                id: meter
                objectName: "voicePanelMeter"
                width: parent.width
                height: 46
                radius: 14
                color: AppTheme.colors.surfaceContainerHigh
                layer.enabled: true
                readonly property bool live: vs.stage === "recording"
                Row {
                    anchors.centerIn: parent
                    spacing: Math.max(2, (meter.width - 24 - 20 * 2.5) / 19)
                    // Fixed bars whose heights follow the values, so each change animates.
                    Repeater {
                        model: 20
                        Rectangle {
                            required property int index
                            objectName: "voicePanelBar"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 2.5
                            height: vs.barHeight(vs.levels[index])
                            radius: 1.25
                            color: meter.live ? AppTheme.withAlpha(AppTheme.colors.error, 0.9)
                                              : AppTheme.withAlpha(AppTheme.colors.primary, 0.55)
                            Behavior on height { NumberAnimation { duration: 90; easing.type: Easing.OutQuad } }
                        }
                    }
                }
            }

            // ---- error line ----
            Rectangle {
                objectName: "voicePanelError"
                visible: vs.error !== ""
                width: parent.width
                height: visible ? errorText.implicitHeight + 16 : 0
                radius: 12
                color: AppTheme.colors.errorContainer
                VoiceComposerGlyph {
                    id: errorIcon
                    x: 10
                    y: 8
                    name: "error"
                    size: 16
                    color: AppTheme.colors.onErrorContainer
                }
                Text {
                    id: errorText
                    objectName: "voicePanelErrorText"
                    anchors.left: errorIcon.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.rightMargin: 10
                    y: 8
                    text: vs.error
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: AppTheme.colors.onErrorContainer
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
            }

            // ---- actions of the stage ----
            Column {
                objectName: "voicePanelIdleActions"
                visible: vs.stage === "idle"
                width: parent.width
                spacing: 6
                Rectangle {
                    id: recordButton
                    objectName: "voicePanelRecord"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 46
                    height: 46
                    radius: 23
                    enabled: !vs.starting
                    color: enabled ? (recordMouse.containsMouse ? Qt.darker(AppTheme.colors.error, 1.08) : AppTheme.colors.error)
                                   : AppTheme.withAlpha(AppTheme.colors.error, 0.45)
                    Accessible.role: Accessible.Button
                    Accessible.name: recordHint.text
                    VoiceComposerGlyph {
                        anchors.centerIn: parent
                        visible: !vs.starting
                        name: "mic"
                        size: 22
                        color: AppTheme.colors.onError
                    }
                    Basic.BusyIndicator {
                        objectName: "voicePanelRecordSpinner"
                        anchors.centerIn: parent
                        visible: vs.starting
                        running: vs.starting
                        width: 22
                        height: 22
                        padding: 0
                    }
                    MouseArea {
                        id: recordMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: recordButton.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: if (recordButton.enabled) vs.startRecording()
                    }
                }
                Text {
                    id: recordHint
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("点击开始录音")
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
            }
            // Right-aligned and wrapping: declared from the right.
            Flow {
                objectName: "voicePanelActions"
                visible: vs.stage === "recording" || vs.stage === "paused" || vs.stage === "ready"
                width: parent.width
                spacing: 8
                layoutDirection: Qt.RightToLeft
                PanelButton {
                    objectName: "voicePanelFinish"
                    visible: vs.stage !== "ready"
                    enabled: !vs.finishing
                    filled: true
                    icon: "check"
                    text: qsTr("完成")
                    onClicked: vs.finishRecording()
                }
                PanelButton {
                    objectName: "voicePanelSend"
                    visible: vs.stage === "ready"
                    filled: true
                    icon: "send"
                    text: qsTr("发送")
                    onClicked: vs.sendRecording()
                }
                PanelButton {
                    objectName: "voicePanelPause"
                    visible: vs.stage !== "ready"
                    implicitWidth: 34
                    accent: AppTheme.colors.onSurfaceVariant
                    icon: vs.stage === "paused" ? "play" : "pause"
                    iconFilled: true
                    tooltip: vs.stage === "paused" ? qsTr("继续") : qsTr("暂停")
                    onClicked: vs.togglePause()
                }
                PanelButton {
                    objectName: "voicePanelRedo"
                    visible: vs.stage === "ready"
                    icon: "refresh"
                    text: qsTr("重录")
                    onClicked: vs.discardRecording(false)
                }
                PanelButton {
                    objectName: "voicePanelCancel"
                    accent: AppTheme.colors.onSurfaceVariant
                    text: qsTr("取消")
                    onClicked: vs.discardRecording(true)
                }
            }
            Row {
                objectName: "voicePanelSending"
                visible: vs.stage === "sending"
                anchors.right: parent.right
                spacing: 8
                height: 34
                Basic.BusyIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    running: parent.visible
                    width: 18
                    height: 18
                    padding: 0
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("正在发送语音…")
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
            }

            // ---- footer ----
            Item {
                width: parent.width
                height: 30
                PanelButton {
                    objectName: "voicePanelUpload"
                    visible: panel.hasUpload
                    enabled: vs.canUpload
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    implicitHeight: 30
                    accent: AppTheme.colors.primary
                    icon: "audio_file"
                    text: qsTr("上传语音")
                    onClicked: panel.uploadRequested()
                }
                Text {
                    objectName: "voicePanelFooter"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: vs.footerText
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: vs.stage === "ready" ? Font.DemiBold : Font.Normal
                }
            }
        }
    }
}
