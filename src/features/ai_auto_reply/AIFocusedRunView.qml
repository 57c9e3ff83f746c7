pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The body of the pending section for a focused run: the chips of the pending runs (two or
// more), the run's header, the state hint of a run that does not wait for review, the
// customer's latest message, the knowledge hits, the assistant's suggestion, then either the
// two editors and the two decisions, or the read-only boxes and the disabled footer.
Column {
    id: view
    objectName: "focusedRunView"

    required property AIAutoReplyProvider review
    property bool compact: false

    readonly property string status: review.focusedStatus
    readonly property bool pendingReview: status === "pending_review"
    readonly property bool canReview: review.canReviewFocusedRun

    spacing: compact ? 8 : 10

    // A short cross-fade when another run comes into focus.
    property real fade: 1
    opacity: fade
    NumberAnimation { id: fadeIn; target: view; property: "fade"; from: 0.2; to: 1; duration: 180 }
    Connections {
        target: view.review
        function onFocusChanged() {
            if (view._shownRunId !== view.review.focusedRunId) {
                view._shownRunId = view.review.focusedRunId;
                fadeIn.restart();
            }
        }
        function onEditorsFilled() {
            finalEditor.fill(view.review.finalText);
            noteEditor.fill(view.review.reviewNote);
        }
    }
    property real _shownRunId: review.focusedRunId

    // 1. The pending runs as chips.
    ListView {
        id: chips
        objectName: "pendingChips"
        visible: view.review.pendingRuns.count >= 2
        width: parent.width
        height: visible ? (view.compact ? 34 : 38) : 0
        orientation: ListView.Horizontal
        spacing: 6
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: view.review.pendingRuns
        delegate: Rectangle {
            id: chip
            required property int runId
            required property string title
            required property string conversationId
            readonly property bool selected: runId === view.review.focusedRunId
            objectName: "pendingChip_" + runId
            height: chips.height - 4
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            width: Math.min(chipText.implicitWidth + 24, 180)
            radius: height / 2
            color: selected ? AppTheme.withAlpha(AppTheme.colors.primary, 0.14) : AppTheme.colors.surfaceContainerLow
            border.width: 1
            border.color: selected ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
            Text {
                id: chipText
                anchors.centerIn: parent
                width: Math.min(implicitWidth, chip.width - 20)
                text: AIReviewTexts.shortTitle(chip.title, chip.conversationId, Qt.uiLanguage)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: chip.selected ? AppTheme.colors.primary : AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: view.compact ? 11 : 12
                font.weight: chip.selected ? Font.DemiBold : Font.Normal
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: view.review.focusRun(chip.runId)
            }
        }
    }

    // 2. Header.
    Item {
        width: parent.width
        height: Math.max(headerText.implicitHeight, headerBadge.implicitHeight)
        Column {
            id: headerText
            anchors.left: parent.left
            anchors.right: headerBadge.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "focusedRunTitle"
                width: parent.width
                text: AIReviewTexts.shortTitle(view.review.focusedTitle, view.review.focusedConversationId, Qt.uiLanguage)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: view.compact ? 14 : 15
                font.weight: Font.Bold
            }
            Text {
                objectName: "focusedRunConversation"
                width: parent.width
                text: AIReviewTexts.conversationBadge(view.review.focusedConversationId, Qt.uiLanguage)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
        }
        AIReviewStatusBadge {
            id: headerBadge
            objectName: "focusedRunBadge"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            compact: view.compact
            icon: AIReviewTexts.badgeIcon(view.status, true)
            tone: AIReviewTexts.badgeTone(view.status, true)
            label: AIReviewTexts.statusLabel(view.status, Qt.uiLanguage)
        }
    }

    // 3. What a run that does not wait for review is.
    AIReviewBanner {
        objectName: "focusedRunHint"
        visible: !view.pendingReview
        width: parent.width
        compact: view.compact
        lines: view.compact ? 4 : 5
        icon: AIReviewTexts.hintIcon(view.status)
        tone: AIReviewTexts.hintTone(view.status)
        title: AIReviewTexts.hintTitle(view.status, Qt.uiLanguage)
        message: AIReviewTexts.hintMessage(view.status, Qt.uiLanguage)
    }

    // 4. The customer's latest message.
    AIReviewReadonlyBox {
        objectName: "latestCustomerMessageBox"
        width: parent.width
        compact: view.compact
        icon: "chat"
        title: qsTr("客户最新消息")
        text: view.review.focusedLatestCustomerMessage !== "" ? view.review.focusedLatestCustomerMessage
                                                              : qsTr("暂无客户最新消息摘要")
    }

    // 5. Knowledge hits: the first 3 (compact) or 5, then "+N".
    Flow {
        objectName: "knowledgeHits"
        visible: view.review.focusedKnowledgeHits.length > 0
        width: parent.width
        spacing: 6
        Repeater {
            model: AIReviewTexts.hitChips(view.review.focusedKnowledgeHits, view.compact)
            delegate: Rectangle {
                id: hit
                required property string modelData
                required property int index
                objectName: "knowledgeHit_" + index
                width: Math.min(hitRow.implicitWidth + 16, view.width)
                height: 24
                radius: 12
                color: AppTheme.withAlpha(AppTheme.colors.secondary, 0.1)
                border.width: 1
                border.color: AppTheme.withAlpha(AppTheme.colors.secondary, 0.25)
                Row {
                    id: hitRow
                    anchors.centerIn: parent
                    spacing: 4
                    AIReviewGlyph { anchors.verticalCenter: parent.verticalCenter; name: "book"; size: 12; color: AppTheme.colors.secondary }
                    Text {
                        objectName: "knowledgeHitText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, view.width - 36)
                        text: hit.modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 11
                    }
                }
            }
        }
    }

    // 6. What the assistant wrote.
    AIReviewReadonlyBox {
        objectName: "suggestionBox"
        width: parent.width
        compact: view.compact
        icon: "sparkles"
        title: qsTr("AI 原始建议")
        text: view.review.focusedSuggestionText
    }

    // 7. The reply as it stands, when it cannot be edited here.
    AIReviewReadonlyBox {
        objectName: "finalTextBox"
        visible: !view.canReview
        width: parent.width
        compact: view.compact
        icon: "send"
        title: qsTr("最终发送内容")
        text: view.review.focusedReplyText !== "" ? view.review.focusedReplyText : qsTr("暂无可展示的回复内容")
    }

    // 8. The editors.
    AIReviewEditor {
        id: finalEditor
        objectName: "finalTextEditor"
        visible: view.canReview
        width: parent.width
        compact: view.compact
        label: qsTr("最终发送内容")
        hint: qsTr("可以在 AI 建议基础上继续微调")
        icon: "edit"
        minLines: view.compact ? 2 : 3
        maxLines: view.compact ? 4 : 5
        onEdited: (text) => { view.review.finalText = text; }
        Component.onCompleted: fill(view.review.finalText)
    }
    AIReviewEditor {
        id: noteEditor
        objectName: "reviewNoteEditor"
        visible: view.canReview
        width: parent.width
        compact: view.compact
        label: qsTr("审核备注")
        hint: qsTr("可选，记录驳回原因或人工修改思路")
        icon: "note"
        minLines: 1
        maxLines: view.compact ? 2 : 3
        onEdited: (text) => { view.review.reviewNote = text; }
        Component.onCompleted: fill(view.review.reviewNote)
    }

    // 9. The note the decision carried.
    AIReviewReadonlyBox {
        objectName: "reviewNoteBox"
        visible: !view.canReview && view.review.focusedReviewNote.trim() !== ""
        width: parent.width
        compact: view.compact
        icon: "note"
        title: qsTr("审核备注")
        text: view.review.focusedReviewNote
    }

    // 10. Why the send failed.
    AIReviewReadonlyBox {
        objectName: "sendErrorBox"
        visible: view.review.focusedSendError.trim() !== ""
        width: parent.width
        compact: view.compact
        icon: "error"
        title: qsTr("失败原因")
        text: view.review.focusedSendError
    }

    // 11. What the operator lacks.
    Text {
        objectName: "permissionLine"
        visible: !view.review.canUseAutoReply || !view.review.canSendMessages
        width: parent.width
        text: view.review.canUseAutoReply ? qsTr("当前账号没有发送权限，因此只能只读查看建议。")
                                          : qsTr("当前账号未开启 AI 审核权限，因此这里只能查看服务端建议。")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppTheme.colors.error
        font.family: AppTheme.fontFamily
        font.pixelSize: view.compact ? 11 : 12
    }

    // 12. The decisions, or the footer that explains why there are none.
    Row {
        objectName: "decisionButtons"
        visible: view.canReview
        width: parent.width
        spacing: 8
        AIReviewButton {
            objectName: "rejectButton"
            width: (parent.width - 8) / 2
            compact: view.compact
            icon: "close"
            label: qsTr("驳回")
            busy: view.review.rejecting
            enabled: !view.review.rejecting
            onClicked: view.review.reject()
        }
        AIReviewButton {
            objectName: "approveButton"
            width: (parent.width - 8) / 2
            compact: view.compact
            filled: true
            icon: "send"
            label: qsTr("采纳发送")
            busy: view.review.approving
            enabled: !view.review.approving
            onClicked: view.review.approve()
        }
    }
    Column {
        objectName: "readonlyFooter"
        visible: !view.canReview
        width: parent.width
        spacing: 8
        Text {
            objectName: "readonlyFooterExplanation"
            width: parent.width
            text: AIReviewTexts.footerExplanation(view.status, Qt.uiLanguage)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: view.compact ? 11 : 12
        }
        AIReviewButton {
            objectName: "readonlyFooterButton"
            width: parent.width
            compact: view.compact
            enabled: false
            icon: AIReviewTexts.footerIcon(view.status)
            label: AIReviewTexts.footerLabel(view.status, Qt.uiLanguage)
        }
    }
}
