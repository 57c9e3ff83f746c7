pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The reply composer at the bottom of the TikTok notice panel: expanded (the notice's
// header, the blocking reason, the field, open and send) or collapsed to a bar. At least
// 320 px wide the field and both buttons share a row; narrower the buttons sit below.
Rectangle {
    id: composer
    objectName: "noticeComposer"
    required property TikTokNoticePanelState panelState
    readonly property bool wide: width >= 320

    implicitHeight: (panelState.composerExpanded ? expanded.implicitHeight : collapsed.implicitHeight) + 20
    color: AppTheme.colors.surfaceContainerLow
    Rectangle { width: parent.width; height: 1; color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6) }

    // ---- collapsed bar ----
    Item {
        id: collapsed
        objectName: "noticeComposerCollapsed"
        visible: !composer.panelState.composerExpanded
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 180 } }
        x: 12
        y: 10
        width: parent.width - 24
        implicitHeight: 40
        NoticeGlyph { id: upMark; name: "expand_less"; size: 18; color: AppTheme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
        Column {
            anchors.left: upMark.right
            anchors.leftMargin: 8
            anchors.right: expandButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            Text {
                width: parent.width
                text: composer.panelState.collapsedTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                text: composer.panelState.collapsedSubtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
        NoticeButton {
            id: expandButton
            objectName: "noticeComposerExpand"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            icon: "expand_less"; label: qsTr("展开"); look: "tonal"
            onClicked: composer.panelState.expandComposer()
        }
    }

    // ---- expanded ----
    Column {
        id: expanded
        visible: composer.panelState.composerExpanded
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 180 } }
        x: 12
        y: 10
        width: parent.width - 24
        spacing: 8

        // Without a notice: the hint.
        Row {
            visible: !composer.panelState.hasComposerNotice
            width: parent.width
            spacing: 8
            NoticeGlyph { name: "touch"; size: 20; color: AppTheme.colors.onSurfaceVariant }
            Column {
                width: parent.width - 28
                Text {
                    text: qsTr("选择通知后开始处理")
                    textFormat: Text.PlainText
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    text: qsTr("你可以在这里快速打开会话，或对已匹配的用户直接发送私信。")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                }
            }
        }

        // The notice's header, made only while there is a notice.
        BoundLoader {
            visible: composer.panelState.hasComposerNotice
            active: visible
            width: parent.width
            sourceComponent: Item {
                height: 36
                NoticeGlyph { id: replyIcon; name: "reply"; size: 18; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                Column {
                    anchors.left: replyIcon.right
                    anchors.leftMargin: 8
                    anchors.right: clearButton.left
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "noticeComposerTitle"
                        width: parent.width
                        text: composer.panelState.composerTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Bold
                    }
                    Text {
                        width: parent.width
                        text: composer.panelState.composerSubtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 11
                    }
                }
                NoticeButton {
                    id: clearButton
                    objectName: "noticeComposerClear"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "close"; iconOnly: true; label: qsTr("取消选择"); tone: AppTheme.colors.onSurfaceVariant
                    enabled: !composer.panelState.isSending
                    onClicked: composer.panelState.clearSelection()
                }
            }
        }

        // The reason the notice cannot be answered directly, made only while there is one.
        BoundLoader {
            visible: composer.panelState.hasComposerNotice && composer.panelState.composerReason.length > 0
            active: visible
            width: parent.width
            sourceComponent: Rectangle {
                objectName: "noticeComposerReason"
                height: reasonText.implicitHeight + 14
                radius: 10
                readonly property bool isError: composer.panelState.composerReasonIsError
                color: isError ? AppTheme.colors.errorContainer : AppTheme.colors.secondaryContainer
                NoticeGlyph {
                    id: reasonIcon
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    name: parent.isError ? "error" : "info"
                    size: 16
                    color: parent.isError ? AppTheme.colors.onErrorContainer : AppTheme.colors.onSecondaryContainer
                }
                Text {
                    id: reasonText
                    anchors.left: reasonIcon.right
                    anchors.leftMargin: 6
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: composer.panelState.composerReason
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: parent.isError ? AppTheme.colors.onErrorContainer : AppTheme.colors.onSecondaryContainer
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                }
            }
        }

        // Field and buttons, made only while there is a notice to answer: the panel opens
        // without one, and the field is the composer's heaviest part.
        BoundLoader {
            visible: composer.panelState.hasComposerNotice
            active: visible
            width: parent.width
            sourceComponent: Flow {
                spacing: 8
                Rectangle {
                    width: composer.wide ? parent.width - 40 - 100 - 16 : parent.width
                    height: Math.min(72, Math.max(40, field.implicitHeight + 12))
                    radius: 12
                    color: AppTheme.workstation.inputFillColor
                    border.width: 1
                    border.color: field.activeFocus ? AppTheme.workstation.inputFocusBorderColor : AppTheme.workstation.inputBorderColor
                    opacity: field.enabled ? 1 : 0.6
                    NoticeGlyph { id: editIcon; x: 8; y: 11; name: "edit"; size: 16; color: AppTheme.colors.onSurfaceVariant }
                    Basic.TextArea {
                        id: field
                        objectName: "noticeComposerField"
                        anchors.left: editIcon.right
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.leftMargin: 2
                        padding: 8
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        enabled: composer.panelState.composerCanReply && !composer.panelState.isSending
                        text: composer.panelState.replyText
                        onTextChanged: if (text !== composer.panelState.replyText) composer.panelState.replyText = text
                        placeholderText: composer.panelState.composerCanReply ? qsTr("输入私信内容...") : qsTr("当前通知暂不可直接私信")
                        placeholderTextColor: AppTheme.colors.onSurfaceVariant
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        background: null
                    }
                }
                NoticeButton {
                    objectName: "noticeComposerOpen"
                    width: composer.wide ? 40 : (parent.width - 8) / 2
                    height: 40
                    radius: 12
                    icon: "open_in_new"; iconSize: 16; iconOnly: composer.wide
                    label: composer.wide ? qsTr("打开会话") : qsTr("会话")
                    look: "tonal"
                    enabled: composer.panelState.composerCanOpen && !composer.panelState.isSending
                    onClicked: composer.panelState.openFromComposer()
                }
                NoticeBusyButton {
                    objectName: "noticeComposerSend"
                    width: composer.wide ? 100 : (parent.width - 8) / 2
                    height: 40
                    radius: 12
                    icon: "send"; iconSize: 16
                    busy: composer.panelState.isSending
                    label: composer.panelState.isSending && !composer.wide ? qsTr("发送中") : (composer.panelState.isSending ? "" : qsTr("发送"))
                    tip: qsTr("发送")
                    fontSize: 12
                    look: "filled"
                    enabled: composer.panelState.composerCanReply && !composer.panelState.isSending
                    onClicked: composer.panelState.send()
                }
            }
        }
    }
}
