import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs as Dialogs
import Ravovod

// The composer: one text field. Enter sends the trimmed text through the workspace's send
// path and clears the field at once; when nothing was sent the text comes back. While the
// operator may not send, the field is off and shows why. Every edit reports whether the
// field holds text (the peer sees the operator typing). Feedback of the DM line actions and
// of media sends shows as a strip above the field; the message being answered shows above
// it too. The tools (picture, audio file, shared video) are there while the operator may
// send; the appeal of the newest blocked message always.
Item {
    id: composer
    objectName: "chatComposer"

    property ChatWorkspaceState ws: null
    property bool english: false
    property string conversationId: ""
    property string lastError: ""

    implicitHeight: column.implicitHeight + 20
    height: implicitHeight

    // Each conversation starts with an empty field and no feedback.
    onConversationIdChanged: { field.text = ""; composer.lastError = ""; }
    // Feedback of the DM line actions goes to the composer while it shows a conversation.
    readonly property bool attached: visible && conversationId !== ""
    onAttachedChanged: if (ws) ws.composerAttached = attached
    Component.onCompleted: if (ws) ws.composerAttached = attached
    Component.onDestruction: if (ws) ws.composerAttached = false

    function submit() {
        const text = field.text.trim();
        if (text === "" || !composer.ws) return;
        field.text = "";
        composer.lastError = "";
        composer.ws.send(text);
        field.forceActiveFocus();
    }

    function t(zh, en) { return composer.english ? en : zh; }

    Connections {
        target: composer.ws
        function onSendFinished(status, text, error) {
            if (status !== "") return;
            if (field.text === "") field.text = text;
            composer.lastError = error;
        }
        function onComposerFocusRequested() { Qt.callLater(field.forceActiveFocus); }
    }

    Dialogs.FileDialog {
        id: imagePicker
        title: composer.t("选择图片", "Choose an image")
        nameFilters: [composer.t("图片", "Images") + " (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic)"]
        onAccepted: if (composer.ws) composer.ws.sendImageFile(selectedFile.toString())
    }
    Dialogs.FileDialog {
        id: audioPicker
        title: composer.t("选择语音文件", "Choose an audio file")
        nameFilters: [composer.t("音频", "Audio") + " (*.mp3 *.m4a *.aac *.wav *.ogg *.opus *.amr *.flac)"]
        onAccepted: if (composer.ws) composer.ws.sendAudioFile(selectedFile.toString())
    }

    // Share a public video: one field, Cancel or Send; a press beside it cancels.
    Basic.Popup {
        id: shareDialog
        objectName: "chatShareVideoDialog"
        parent: composer.Window.window ? composer.Window.window.contentItem : composer
        anchors.centerIn: parent
        width: Math.min(440, (parent ? parent.width : 440) - 48)
        modal: true
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        padding: 20
        onOpened: { shareField.text = ""; shareField.forceActiveFocus(); }
        function send() {
            const value = shareField.text.trim();
            shareDialog.close();
            if (value !== "" && composer.ws) composer.ws.shareVideo(value);
        }
        background: Rectangle {
            radius: 16
            color: AppTheme.colors.surface
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08)
        }
        contentItem: Column {
            spacing: 14
            Text {
                text: composer.t("转发公开视频", "Share a public video")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
            }
            Basic.TextField {
                id: shareField
                objectName: "chatShareVideoField"
                width: parent.width
                placeholderText: composer.t("https://www.tiktok.com/@用户/video/1234567890",
                                            "https://www.tiktok.com/@user/video/1234567890")
                placeholderTextColor: AppTheme.colors.onSurfaceVariant
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                onAccepted: shareDialog.send()
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                ChatButton {
                    objectName: "chatShareVideoCancel"
                    text: composer.t("取消", "Cancel")
                    onClicked: shareDialog.close()
                }
                ChatButton {
                    objectName: "chatShareVideoSend"
                    filled: true
                    text: composer.t("发送", "Send")
                    onClicked: shareDialog.send()
                }
            }
        }
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 6

        Rectangle {
            objectName: "chatComposerFeedback"
            readonly property var feedback: composer.ws ? composer.ws.feedback : ({})
            readonly property string kind: feedback.kind || ""
            visible: kind !== "" || composer.lastError !== ""
            width: parent.width
            height: visible ? feedbackColumn.implicitHeight + 12 : 0
            radius: 10
            color: AppTheme.withAlpha(kind === "success" ? AppTheme.colors.primary
                                      : (kind === "loading" ? AppTheme.colors.secondary : AppTheme.colors.error), 0.1)
            Column {
                id: feedbackColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                Text {
                    objectName: "chatComposerFeedbackText"
                    width: parent.width
                    text: parent.parent.kind !== "" ? (parent.parent.feedback.message || "")
                                                     : (composer.english ? "Message send failed" : "消息发送失败")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "chatComposerFeedbackDetail"
                    width: parent.width
                    visible: text !== ""
                    text: parent.parent.kind !== "" ? (parent.parent.feedback.detail || "") : composer.lastError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
            }
        }

        // The message being answered, with its cancel.
        Rectangle {
            objectName: "chatComposerReply"
            visible: composer.ws !== null && composer.ws.replyTargetId !== ""
            width: parent.width
            height: visible ? 32 : 0
            radius: 10
            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.08)
            MessageGlyph {
                id: replyGlyph
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                name: "reply"
                size: 15
                color: AppTheme.colors.primary
            }
            Text {
                objectName: "chatComposerReplyText"
                anchors.left: replyGlyph.right
                anchors.leftMargin: 8
                anchors.right: replyCancel.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: composer.ws ? composer.t("回复：", "Reply: ") + composer.ws.replyTargetText : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
            ChatIconButton {
                id: replyCancel
                objectName: "chatComposerReplyCancel"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: "close"
                tooltip: composer.t("取消回复", "Cancel reply")
                onClicked: composer.ws.cancelReply()
            }
        }

        // The tools, the field and the send button on one line: the composer keeps its height.
        Row {
            width: parent.width
            spacing: 8
            Row {
                id: tools
                objectName: "chatComposerTools"
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                readonly property bool allowed: composer.ws !== null && composer.ws.composerAllowed
                ChatButton {
                    objectName: "chatComposerPickImage"
                    visible: parent.allowed
                    text: composer.t("图片", "Image")
                    onClicked: imagePicker.open()
                }
                ChatButton {
                    objectName: "chatComposerPickAudio"
                    visible: parent.allowed
                    text: composer.t("语音文件", "Audio file")
                    onClicked: audioPicker.open()
                }
                ChatButton {
                    objectName: "chatComposerShareVideo"
                    visible: parent.allowed
                    text: composer.t("转发视频", "Share video")
                    onClicked: shareDialog.open()
                }
                ChatButton {
                    objectName: "chatComposerAppealLatest"
                    text: composer.t("申诉", "Appeal")
                    accent: AppTheme.colors.error
                    onClicked: if (composer.ws) composer.ws.appealLatestFailed()
                }
            }
            Basic.TextField {
                id: field
                objectName: "chatComposerField"
                width: parent.width - tools.width - sendButton.width - 16
                height: 44
                enabled: composer.ws !== null && composer.ws.composerAllowed
                placeholderText: enabled ? (composer.english ? "Type a message, Enter to send" : "输入消息，按 Enter 发送")
                                         : (composer.ws ? composer.ws.composerDisabledReason : "")
                placeholderTextColor: AppTheme.colors.onSurfaceVariant
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                leftPadding: 14
                rightPadding: 14
                background: Rectangle {
                    radius: 12
                    color: AppTheme.workstation.inputFillColor
                    border.width: 1
                    border.color: field.activeFocus ? AppTheme.workstation.inputFocusBorderColor
                                                    : AppTheme.workstation.inputBorderColor
                }
                onTextEdited: if (composer.ws) composer.ws.reportTyping(text.length > 0)
                onAccepted: composer.submit()
            }
            ChatButton {
                id: sendButton
                objectName: "chatComposerSend"
                anchors.verticalCenter: parent.verticalCenter
                height: 36
                filled: true
                enabled: field.enabled && field.text.trim() !== ""
                opacity: enabled ? 1 : 0.45
                text: composer.english ? "Send" : "发送"
                onClicked: if (enabled) composer.submit()
            }
        }
    }
}
