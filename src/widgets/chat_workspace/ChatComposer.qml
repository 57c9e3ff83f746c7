import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The composer: one text field. Enter sends the trimmed text through the workspace's send
// path and clears the field at once; when nothing was sent the text comes back. While the
// operator may not send, the field is off and shows why. Every edit reports whether the
// field holds text (the peer sees the operator typing). Feedback of the DM line actions
// shows as a strip above the field.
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

    Connections {
        target: composer.ws
        function onSendFinished(status, text, error) {
            if (status !== "") return;
            if (field.text === "") field.text = text;
            composer.lastError = error;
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

        Row {
            width: parent.width
            spacing: 8
            Basic.TextField {
                id: field
                objectName: "chatComposerField"
                width: parent.width - sendButton.width - 8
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
