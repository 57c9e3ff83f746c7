pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic as Basic
import Ravovod

// The composer at the bottom of the chat pane: the reply preview, a row of actions (emoji,
// media, voice, keyboard help, translate), the text field and the send button, in one
// of three layouts chosen by its width (stacked below 460 px, compact below 740 px, else
// regular). What it sends and translates goes through its MessageComposerState; the media
// actions are signals the host answers. Enter sends, Shift+Enter breaks the line, Ctrl+Enter
// sends too, Ctrl+F or Ctrl+K translate; an open input-method composition is never sent.
Item {
    id: input
    objectName: "messageInput"

    property ChatWorkspaceState workspaceState: null
    property bool composerEnabled: true
    property string disabledReason: ""
    property bool replyVisible: false
    property bool hasImageAction: false
    property bool hasShareVideoAction: false
    property bool hasAudioFileAction: false
    // A recorded voice can be sent (through workspaceState): the voice action opens the
    // voice panel instead of picking a file.
    property bool hasRecordedVoiceAction: false
    signal pickImage()
    signal shareVideo()
    signal pickAudioFile()
    signal cancelReply()

    readonly property alias composerState: cs
    readonly property alias field: field
    readonly property var spec: cs.layoutFor(width)
    readonly property bool stacked: spec.stacked
    readonly property bool busy: cs.isSending || cs.isTranslating

    implicitHeight: spec.topInset + content.height + spec.bottomInset
    height: implicitHeight

    MessageComposerState {
        id: cs
        workspaceState: input.workspaceState
        enabled: input.composerEnabled
        onReplaceText: (text) => {
            field.text = text;
            field.cursorPosition = field.length;
        }
        onFocusRequested: {
            field.forceActiveFocus();
            Qt.callLater(() => { if (input.composerEnabled) field.forceActiveFocus(); }); // qmllint disable type
        }
    }

    // Turned off: the popups close, the field lets the focus go.
    onComposerEnabledChanged: if (!composerEnabled) {
        emojiPopup.close();
        shortcutPopup.close();
        voicePopup.close();
        if (field.activeFocus) field.focus = false;
    }

    // ---- rules used by the keys and the picker ----
    function insertAtCaret(text) {
        const { text: inserted, caret } = cs.insertText(field.text, field.selectionStart, field.selectionEnd, text);
        field.text = inserted;
        field.cursorPosition = caret;
    }
    function insertEmoji(emoji) {
        input.insertAtCaret(emoji);
        cs.addRecentEmoji(emoji);
        field.forceActiveFocus();
    }
    // Answers whether the key was handled.
    function handleKey(key, modifiers) {
        // The emoji picker and the shortcut help leave the keyboard in the field: Esc there
        // closes them.
        if (key === Qt.Key_Escape && (emojiPopup.visible || shortcutPopup.visible)) {
            emojiPopup.close();
            shortcutPopup.close();
            return true;
        }
        if (!input.composerEnabled || cs.isTranslating) return false;
        const command = (modifiers & (Qt.ControlModifier | Qt.MetaModifier)) !== 0;
        if (command && (key === Qt.Key_F || key === Qt.Key_K)) {
            cs.translateInput();
            return true;
        }
        if (key !== Qt.Key_Return && key !== Qt.Key_Enter) return false;
        if (field.preeditText !== "") return false;  // the input method confirms its text
        if (modifiers & Qt.ShiftModifier) {
            input.insertAtCaret("\n");
            return true;
        }
        if (!cs.hasText && !command) return false;
        cs.submit();
        return true;
    }

    // ---- the bar ----
    Rectangle {
        anchors.fill: parent
        color: AppTheme.colors.surface
        Rectangle {
            width: parent.width
            height: 1
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
        }
        MouseArea {
            // A press beside the field takes the focus away from it.
            anchors.fill: parent
            onPressed: (mouse) => { if (field.activeFocus) field.focus = false; mouse.accepted = false; }
        }
    }

    Column {
        id: content
        x: input.spec.horizontalInset
        y: input.spec.topInset
        width: input.width - 2 * input.spec.horizontalInset
        spacing: 0
        opacity: input.composerEnabled ? 1 : 0.72

        // The message being answered, with its cancel.
        Item {
            width: parent.width
            height: input.replyVisible ? replyBox.height + 6 : 0
            Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            Rectangle {
                id: replyBox
                objectName: "chatComposerReply"
                visible: input.replyVisible
                readonly property var preview: cs.replyPreview(input.workspaceState ? input.workspaceState.replyTargetId : "",
                                                               Qt.uiLanguage)
                width: parent.width
                height: 44
                radius: 14
                color: AppTheme.colors.surfaceContainerLow
                border.width: 1
                border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
                Rectangle {
                    x: 0
                    width: 3
                    height: parent.height
                    radius: 1.5
                    color: AppTheme.colors.primary
                }
                ComposerGlyph {
                    id: replyGlyph
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "reply"
                    size: 16
                    color: AppTheme.colors.primary
                }
                Column {
                    anchors.left: replyGlyph.right
                    anchors.leftMargin: 8
                    anchors.right: replyCancel.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "chatComposerReplyTitle"
                        width: parent.width
                        text: replyBox.preview.title || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: AppTheme.colors.primary
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "chatComposerReplyText"
                        width: parent.width
                        text: replyBox.preview.summary || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                }
                ChatIconButton {
                    id: replyCancel
                    objectName: "chatComposerReplyCancel"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "close"
                    tooltip: qsTr("取消回复")
                    onClicked: input.cancelReply()
                }
            }
        }

        // The actions, the field and the send button.
        Item {
            id: body
            objectName: "composerBody"
            readonly property real rowH: input.spec.actionRowHeight
            readonly property real lineH: Math.max(rowH, fieldBox.height)
            width: parent.width
            height: input.stacked ? rowH + 8 + lineH : lineH
            enabled: input.composerEnabled
            Behavior on height { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

            Row {
                id: actions
                objectName: "composerActions"
                x: 0
                y: input.stacked ? 0 : (cs.isMultiline ? body.height - body.rowH : (body.height - body.rowH) / 2)
                height: body.rowH
                spacing: 0

                ComposerActionButton {
                    id: emojiButton
                    objectName: "composerEmojiButton"
                    anchors.verticalCenter: parent.verticalCenter
                    size: input.spec.iconButtonSize
                    icon: "emoji"
                    tooltip: qsTr("表情")
                    selected: emojiPopup.visible
                    onClicked: emojiPopup.toggle()
                }
                Item { width: mediaButton.visible ? input.spec.actionGap : 0; height: 1 }
                ComposerActionButton {
                    id: mediaButton
                    objectName: "composerMediaButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: input.hasImageAction || input.hasShareVideoAction
                    size: input.spec.iconButtonSize
                    readonly property bool both: input.hasImageAction && input.hasShareVideoAction
                    icon: !both && input.hasShareVideoAction ? "video_library" : "image"
                    tooltip: both ? qsTr("图片 / 分享视频")
                                  : (input.hasImageAction ? qsTr("图片") : qsTr("分享视频"))
                    onClicked: {
                        if (both) input.openMediaMenu();
                        else if (input.hasImageAction) input.pickImage();
                        else input.shareVideo();
                    }
                }
                Item { width: voiceButton.visible && (mediaButton.visible || !input.stacked) ? input.spec.actionGap : 0; height: 1 }
                ComposerActionButton {
                    id: voiceButton
                    objectName: "composerVoiceButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: input.hasAudioFileAction || input.hasRecordedVoiceAction
                    size: input.spec.iconButtonSize
                    icon: input.hasRecordedVoiceAction ? "mic" : "mic_outlined"
                    tooltip: input.hasRecordedVoiceAction ? qsTr("语音消息")
                                                          : qsTr("语音文件")
                    selected: voicePopup.visible
                    onClicked: {
                        if (input.hasRecordedVoiceAction) voicePopup.toggle();
                        else input.pickAudioFile();
                    }
                }
                Item { width: input.spec.actionGap; height: 1 }
                ComposerActionButton {
                    id: shortcutButton
                    objectName: "composerShortcutButton"
                    anchors.verticalCenter: parent.verticalCenter
                    size: input.spec.iconButtonSize
                    icon: "keyboard_command_key"
                    selected: shortcutPopup.visible
                    tooltip: shortcutPopup.visible ? qsTr("收起快捷键说明")
                                                   : qsTr("展开快捷键说明")
                    onClicked: shortcutPopup.toggle()
                }
                Item { width: input.spec.actionGap; height: 1 }
                ComposerActionButton {
                    id: translateButton
                    objectName: "composerTranslateButton"
                    anchors.verticalCenter: parent.verticalCenter
                    size: input.spec.iconButtonSize
                    progressSize: input.spec.progressSize
                    icon: "translate"
                    enabled: cs.canUseTranslation && cs.hasText && !cs.isTranslating
                    selected: cs.isTranslating
                    loading: cs.isTranslating
                    tooltip: cs.isTranslating ? qsTr("翻译进行中...")
                                                 : qsTr("翻译输入内容")
                    onClicked: cs.translateInput()
                }
            }

            // ---- the text field ----
            Rectangle {
                id: fieldBox
                objectName: "composerFieldBox"
                readonly property real lineHeight: field.font.pixelSize * 1.45
                readonly property real grown: Math.min(input.spec.fieldMaxHeight,
                                                       input.spec.maxLines * lineHeight + 2 * input.spec.fieldInsetY,
                                                       field.contentHeight + 2 * input.spec.fieldInsetY)
                x: input.stacked ? 0 : actions.width + 8
                y: input.stacked ? body.rowH + 8 + (body.lineH - height) / 2 : (body.height - height) / 2
                width: body.width - x - 8 - input.spec.sendButtonSize
                height: cs.isMultiline ? Math.max(input.spec.fieldMinHeight, grown) : input.spec.fieldMinHeight
                Behavior on height { NumberAnimation { duration: 160 } }
                radius: input.spec.fieldRadius
                color: AppTheme.workstation.inputFillColor
                readonly property bool focused: field.activeFocus && input.composerEnabled
                border.width: focused ? 1.1 : 0.9
                border.color: focused ? AppTheme.withAlpha(AppTheme.workstation.inputFocusBorderColor, 0.7)
                                      : AppTheme.workstation.inputBorderColor
                Rectangle {
                    z: -1
                    visible: fieldBox.focused
                    anchors.fill: parent
                    anchors.topMargin: 6
                    anchors.bottomMargin: -6
                    radius: parent.radius
                    color: AppTheme.withAlpha(AppTheme.workstation.inputFocusBorderColor, 0.08)
                }

                Flickable {
                    id: flick
                    anchors.fill: parent
                    anchors.leftMargin: input.spec.fieldInsetX - field.leftPadding
                    anchors.rightMargin: input.spec.fieldInsetX - field.rightPadding
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    flickableDirection: cs.isMultiline ? Flickable.VerticalFlick : Flickable.HorizontalFlick
                    Basic.TextArea.flickable: Basic.TextArea {
                        id: field
                        objectName: "chatComposerField"
                        enabled: input.composerEnabled
                        topPadding: cs.isMultiline ? input.spec.fieldInsetY : 0
                        bottomPadding: cs.isMultiline ? input.spec.fieldInsetY : 0
                        leftPadding: 2
                        rightPadding: 2
                        verticalAlignment: cs.isMultiline ? TextEdit.AlignTop : TextEdit.AlignVCenter
                        wrapMode: cs.isMultiline ? TextEdit.Wrap : TextEdit.NoWrap
                        background: null
                        color: AppTheme.colors.onSurface
                        selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
                        selectedTextColor: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: input.spec.dense ? 14 : 15
                        placeholderTextColor: AppTheme.colors.onSurfaceVariant
                        placeholderText: input.composerEnabled ? qsTr("发送消息...")
                                                       : (input.disabledReason.trim() !== "" ? input.disabledReason.trim()
                                                                                            : qsTr("当前不可发送消息"))
                        textFormat: TextEdit.PlainText
                        cursorDelegate: Rectangle {
                            objectName: "chatComposerCaret"
                            width: 1.5
                            color: AppTheme.colors.primary
                            visible: field.activeFocus && field.selectionStart === field.selectionEnd
                        }
                        Keys.onPressed: (event) => {
                            if (event.isAutoRepeat && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter) return;
                            event.accepted = input.handleKey(event.key, event.modifiers);
                        }
                        onTextChanged: cs.fieldText = text
                        onActiveFocusChanged: if (!activeFocus) cs.focusLost()
                        // The delegate draws the caret, steady while the field has the focus. The
                        // text edit starts its own blink at every focus-in: with a delegate it
                        // changes nothing on screen, yet repaints the window twice a second. It
                        // is stopped again right after the focus-in has been handled.
                        onCursorVisibleChanged: if (cursorVisible) steadyCaret.restart()
                        Timer {
                            id: steadyCaret
                            interval: 0
                            onTriggered: if (field.cursorVisible) field.cursorVisible = false
                        }
                    }
                }
            }

            // ---- send button or its placeholder ----
            Item {
                id: sendSlot
                width: input.spec.sendButtonSize
                height: input.spec.sendButtonSize
                x: body.width - width
                y: input.stacked ? body.rowH + 8 + (body.lineH - height) / 2
                                 : (cs.isMultiline ? body.height - (body.rowH + height) / 2 : (body.height - height) / 2)
                readonly property bool showSend: cs.hasText || cs.isSending || cs.isTranslating

                Rectangle {
                    id: sendButton
                    objectName: "chatComposerSend"
                    anchors.fill: parent
                    visible: sendSlot.showSend
                    scale: visible ? 1 : 0.82
                    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutBack } }
                    radius: width / 2
                    readonly property bool active: input.composerEnabled && !cs.isTranslating
                    // While a send is under way a new text still goes: it waits its turn.
                    enabled: input.composerEnabled && !cs.isTranslating && (!cs.isSending || cs.hasText)
                    color: active ? AppTheme.colors.primary : AppTheme.colors.surfaceContainerHigh
                    Accessible.role: Accessible.Button
                    Accessible.name: sendTip.text
                    ComposerGlyph {
                        anchors.centerIn: parent
                        visible: !input.busy
                        name: "send"
                        size: input.spec.sendIconSize
                        color: sendButton.active ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                    }
                    Basic.BusyIndicator {
                        objectName: "chatComposerSendSpinner"
                        anchors.centerIn: parent
                        visible: input.busy
                        running: input.busy
                        width: input.spec.progressSize + 4
                        height: input.spec.progressSize + 4
                        padding: 0
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: sendButton.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: if (sendButton.enabled) cs.submit()
                    }
                    HoverTip {
                        id: sendTip
                        delayMs: 250
                        text: cs.isSending ? qsTr("正在发送...")
                              : (cs.isTranslating ? qsTr("翻译处理中...")
                                                     : qsTr("发送（Enter / Ctrl+Enter）"))
                    }
                }
                ComposerActionButton {
                    id: placeholderButton
                    objectName: "chatComposerPlaceholderButton"
                    anchors.fill: parent
                    size: input.spec.sendButtonSize
                    visible: !sendSlot.showSend
                    enabled: input.composerEnabled
                    icon: "bolt"
                    onClicked: extendedSheet.open()
                    Rectangle {
                        z: -1
                        anchors.fill: parent
                        radius: width / 2
                        color: AppTheme.withAlpha(AppTheme.colors.secondaryContainer, 0.8)
                    }
                }
            }
        }
    }

    // ---- the feedback card, 10 px above the bar ----
    ComposerFeedbackCard {
        id: feedbackCard
        objectName: "composerFeedback"
        z: 10
        width: input.width
        height: implicitHeight
        anchors.bottom: input.top
        anchors.bottomMargin: 10
        feedback: cs.feedback
        onActionTriggered: cs.runFeedbackAction()
        onDismissed: cs.dismissFeedback()
    }

    // ---- popups ----
    // The window's content: the popups float over the whole window.
    readonly property Item overlayItem: input.Window.window ? input.Window.window.contentItem : null
    function popupOrigin(button) {
        const overlay = input.overlayItem;
        if (!overlay || !button) return null;
        return button.mapToItem(overlay, 0, 0);
    }
    function openMediaMenu() {
        if (!input.composerEnabled) return;
        const p = input.popupOrigin(mediaButton);
        if (!p) return;
        mediaMenu.x = p.x;
        mediaMenu.y = p.y - mediaMenu.implicitHeight - 6;
        mediaMenu.open();
    }

    Basic.Menu {
        id: mediaMenu
        objectName: "composerMediaMenu"
        parent: input.overlayItem
        Basic.MenuItem {
            objectName: "composerMediaMenuImage"
            height: 48
            text: qsTr("图片")
            onTriggered: input.pickImage()
        }
        Basic.MenuItem {
            objectName: "composerMediaMenuShareVideo"
            height: 48
            text: qsTr("分享视频")
            onTriggered: input.shareVideo()
        }
    }

    Basic.Popup {
        id: emojiPopup
        objectName: "composerEmojiPopup"
        parent: input.overlayItem
        padding: 0
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutsideParent
        property double closedAt: 0
        property bool above: true
        onClosed: closedAt = Date.now()
        function toggle() {
            if (visible) { close(); return; }
            const overlay = input.overlayItem;
            if (!overlay) return;
            const p = input.popupOrigin(emojiButton);
            const { width: w, height: h, above: up } = cs.emojiPickerPlacement(overlay.width, overlay.height, p ? p.y : -1,
                                                                              emojiButton.height);
            width = w;
            height = h;
            above = up;
            x = p ? Math.max(0, Math.min(p.x, overlay.width - w)) : 8;
            y = !p ? overlay.height - h - 8 : (up ? p.y - 10 - h : p.y + emojiButton.height + 10);
            picker.activeSectionId = "common";
            open();
        }
        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 160; easing.type: Easing.OutCubic }
        }
        background: null
        contentItem: EmojiPickerPanel { // qmllint disable deferred-property-id
            id: picker
            recentEmojis: cs.recentEmojis
            onSelected: (emoji) => input.insertEmoji(emoji)
            onCloseRequested: emojiPopup.close()
        }
    }

    Basic.Popup {
        id: shortcutPopup
        objectName: "composerShortcutPopup"
        parent: input.overlayItem
        padding: 0
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutsideParent
        function toggle() {
            if (visible) { close(); return; }
            const overlay = input.overlayItem;
            if (!overlay) return;
            width = cs.shortcutPanelWidth(overlay.width);
            const p = input.popupOrigin(shortcutButton);
            x = p ? Math.max(0, Math.min(p.x, overlay.width - width)) : 8;
            y = p ? p.y - 10 - shortcutPanel.implicitHeight : 8;
            open();
        }
        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 170; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 170; easing.type: Easing.OutCubic }
        }
        background: null
        contentItem: ComposerShortcutPanel { // qmllint disable deferred-property-id
            id: shortcutPanel
        }
    }

    // The voice panel, its bottom-left corner 10 px above the voice button. A press outside it
    // closes it, except while it records. Closing ends the panel, which drops an unsent clip.
    Basic.Popup {
        id: voicePopup
        objectName: "composerVoicePopup"
        parent: input.overlayItem
        property bool busy: false
        property real bottomEdge: 0
        padding: 0
        modal: true
        dim: false
        closePolicy: busy ? Basic.Popup.NoAutoClose : (Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside)
        height: voiceLoader.item ? (voiceLoader.item as Item).implicitHeight : 0
        y: bottomEdge - height
        onClosed: busy = false
        function toggle() {
            if (visible) close();
            else show();
        }
        function show() {
            if (visible || !input.composerEnabled) return;
            emojiPopup.close();
            shortcutPopup.close();
            const overlay = input.overlayItem;
            if (!overlay) return;
            width = cs.voicePanelWidth(overlay.width);
            const p = input.popupOrigin(voiceButton);
            x = p ? Math.max(0, Math.min(p.x, overlay.width - width)) : 8;
            bottomEdge = p ? p.y - 10 : overlay.height - 8;
            open();
        }
        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 160; easing.type: Easing.OutCubic }
        }
        background: null
        contentItem: BoundLoader { // qmllint disable deferred-property-id
            id: voiceLoader
            active: voicePopup.visible
            sourceComponent: VoiceComposerPanel {
                workspaceState: input.workspaceState
                hasUpload: input.hasAudioFileAction
                onCloseRequested: voicePopup.close()
                onRecordingChanged: (recording) => { voicePopup.busy = recording; }
                onUploadRequested: {
                    voicePopup.close();
                    input.pickAudioFile();
                }
            }
        }
    }

    // The lightning button's sheet: extended sending is not there yet. Centred in the window
    // (a sheet against the window's lower edge lost its end below the visible frame), and
    // focused, so that Esc reaches it.
    Basic.Popup {
        id: extendedSheet
        objectName: "composerExtendedSheet"
        parent: input.overlayItem
        modal: true
        focus: true
        width: Math.min(480, parent ? parent.width - 32 : 480)
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? Math.max(0, (parent.height - height) / 2) : 0
        padding: 24
        topPadding: 14
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        background: Rectangle {
            color: AppTheme.colors.surface
            radius: 24
        }
        contentItem: Column {
            spacing: 14
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 36; height: 4; radius: 2
                color: AppTheme.colors.outlineVariant
            }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 56; height: 56; radius: 16
                color: AppTheme.colors.primaryContainer
                ComposerGlyph { anchors.centerIn: parent; name: "rocket"; size: 28; color: AppTheme.colors.onPrimaryContainer }
            }
            Text {
                objectName: "composerExtendedSheetTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("扩展发送暂未开放")
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("当前版本仅支持文本与表情发送，扩展能力已预留界面。")
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
            }
            ChatButton {
                objectName: "composerExtendedSheetClose"
                anchors.horizontalCenter: parent.horizontalCenter
                filled: true
                text: qsTr("我知道了")
                onClicked: extendedSheet.close()
            }
        }
    }
}
