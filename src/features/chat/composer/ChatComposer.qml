import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs as Dialogs
import Ravovod

// The chat pane's composer: the message input of the open conversation, wired to the
// workspace. Sending, translating and feedback live in the input; the workspace answers the
// sends and gives the media actions (picked pictures and audio files, a shared video) while
// the operator may send. Each conversation starts with an empty field and no feedback.
MessageInput {
    id: composer
    objectName: "chatComposer"

    property ChatWorkspaceState ws: null
    property string conversationId: ""
    readonly property ChatPaneState paneState: ws ? ws.pane : null

    workspaceState: ws
    composerEnabled: paneState !== null && paneState.composerAllowed
    disabledReason: paneState ? paneState.composerDisabledReason : ""
    replyVisible: ws !== null && ws.replyTargetId !== ""
    hasImageAction: paneState !== null && paneState.composerAllowed
    hasShareVideoAction: paneState !== null && paneState.composerAllowed
    hasAudioFileAction: paneState !== null && paneState.composerAllowed
    hasRecordedVoiceAction: paneState !== null && paneState.composerAllowed
    onPickImage: imagePicker.open()
    onShareVideo: shareDialog.open()
    onPickAudioFile: audioPicker.open()
    onCancelReply: if (ws) ws.cancelReply()

    onConversationIdChanged: {
        composer.field.text = "";
        composer.composerState.dismissFeedback();
        // A chat just opened takes the keyboard: typing goes to its composer.
        if (conversationId !== "") Qt.callLater(composer._focusForOpenedChat); // qmllint disable type
    }
    function _focusForOpenedChat() {
        // Not from under a dialog or popup that is open over the window.
        if (composer.attached && composer.field.enabled && OverlayTracker.openCount === 0)
            composer.field.forceActiveFocus();
    }
    // Feedback of the DM line actions goes to the composer while it shows a conversation.
    readonly property bool attached: visible && conversationId !== ""
    onAttachedChanged: if (ws) ws.composerAttached = attached
    Component.onCompleted: if (ws) ws.composerAttached = attached
    Component.onDestruction: if (ws) ws.composerAttached = false

    Connections {
        target: composer.ws
        function onComposerFocusRequested() { Qt.callLater(composer.field.forceActiveFocus); }
    }

    // Qt's own file dialog (non-native where the desktop offers none) in the window's theme:
    // its rows and buttons take the palette the theme gives them each time it opens.
    Dialogs.FileDialog {
        id: imagePicker
        objectName: "chatImagePicker"
        title: qsTr("选择图片")
        currentFolder: composer.ws ? composer.ws.pickerStartFolder() : ""
        nameFilters: [qsTr("图片") + " (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic)"]
        onAccepted: if (composer.ws) composer.ws.sendImageFile(String(selectedFile))
        onVisibleChanged: if (visible) ControlsPalette.dressFileDialogs(composer.Window.window, AppTheme.isDark)
    }
    Dialogs.FileDialog {
        id: audioPicker
        objectName: "chatAudioPicker"
        title: qsTr("选择语音文件")
        currentFolder: composer.ws ? composer.ws.pickerStartFolder() : ""
        nameFilters: [qsTr("音频") + " (*.mp3 *.m4a *.aac *.wav *.ogg *.opus *.amr *.flac)"]
        onAccepted: if (composer.ws) composer.ws.sendAudioFile(String(selectedFile))
        onVisibleChanged: if (visible) ControlsPalette.dressFileDialogs(composer.Window.window, AppTheme.isDark)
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
        contentItem: Column { // qmllint disable deferred-property-id
            spacing: 14
            Text {
                text: qsTr("转发公开视频")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
            }
            Basic.TextField {
                id: shareField
                objectName: "chatShareVideoField"
                width: parent.width
                placeholderText: qsTr("https://www.tiktok.com/@用户/video/1234567890")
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
                    text: qsTr("取消")
                    onClicked: shareDialog.close()
                }
                ChatButton {
                    objectName: "chatShareVideoSend"
                    filled: true
                    text: qsTr("发送")
                    onClicked: shareDialog.send()
                }
            }
        }
    }
}
