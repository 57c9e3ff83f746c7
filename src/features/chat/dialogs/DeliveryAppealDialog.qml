import QtQuick
import Ravovod

// The appeal for one refused outgoing message: which refusal applies, the blocked text, a
// warning that nothing is resent, and the submit button (spinner while it runs, the error
// box when it failed). Only its buttons close it.
ChatDialogCard {
    id: card

    property var dialog: ({})
    readonly property var appeal: dialog.panel ?? null
    readonly property bool busy: !!appeal && appeal.submitting

    objectName: "deliveryAppealDialog"
    maxWidth: 520

    Row {
        width: parent.width
        spacing: 14
        Rectangle {
            objectName: "appealBadge"
            width: 42
            height: 42
            radius: 12
            color: AppTheme.colors.errorContainer
            ChatGlyph {
                anchors.centerIn: parent
                name: "policy"
                size: 24
                color: AppTheme.colors.error
            }
        }
        Column {
            width: parent.width - 56
            spacing: 4
            Text {
                objectName: "appealTitle"
                width: parent.width
                text: card.appeal ? card.appeal.title : ""
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.text.titleLarge.size
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                objectName: "appealExplanation"
                width: parent.width
                text: card.appeal ? card.appeal.explanation : ""
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.text.bodyMedium.size
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }

    Rectangle {
        width: parent.width
        height: noteRow.implicitHeight + 24
        radius: 12
        color: AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.55)
        Row {
            id: noteRow
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10
            ChatGlyph {
                name: "info_outline"
                size: 18
                color: AppTheme.colors.primary
            }
            Text {
                objectName: "appealNote"
                width: parent.width - 28
                text: card.appeal ? card.appeal.note : ""
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.text.bodySmall.size
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }

    Column {
        width: parent.width
        spacing: 8
        Text {
            objectName: "appealBlockedLabel"
            text: card.appeal ? card.appeal.blockedLabel : ""
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.text.labelLarge.size
            font.weight: Font.Medium
            textFormat: Text.PlainText
        }
        Rectangle {
            width: parent.width
            height: Math.min(148, blockedText.implicitHeight + 24)
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: AppTheme.colors.outlineVariant
            Flickable {
                id: blockedScroller
                anchors.fill: parent
                anchors.margins: 12
                contentHeight: blockedText.implicitHeight
                clip: true
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                TextEdit {
                    id: blockedText
                    objectName: "appealBlockedText"
                    width: blockedScroller.width
                    text: card.appeal ? card.appeal.blockedText : ""
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    color: AppTheme.colors.onSurface
                    selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
                    font.family: AppTheme.fontFamily
                    font.pixelSize: AppTheme.text.bodyMedium.size
                }
            }
        }
    }

    Rectangle {
        objectName: "appealErrorBox"
        visible: !!card.appeal && card.appeal.error !== ""
        width: parent.width
        height: errorRow.implicitHeight + 24
        radius: 12
        color: AppTheme.withAlpha(AppTheme.colors.errorContainer, 0.7)
        Row {
            id: errorRow
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10
            ChatGlyph {
                name: "error_outline"
                size: 18
                color: AppTheme.colors.error
            }
            Text {
                objectName: "appealErrorText"
                width: parent.width - 28
                text: card.appeal ? card.appeal.error : ""
                color: AppTheme.colors.onErrorContainer
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.text.bodySmall.size
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }

    Row {
        anchors.right: parent.right
        spacing: 8
        ChatDialogButton {
            objectName: "appealCancelButton"
            label: card.appeal ? card.appeal.cancelLabel : ""
            enabled: !card.busy
            onClicked: DialogHelper.answer(card.dialog.id, "cancel")
        }
        ChatDialogButton {
            objectName: "appealSubmitButton"
            filled: true
            glyph: "send"
            busy: card.busy
            label: card.appeal ? card.appeal.submitLabel : ""
            enabled: !card.busy
            onClicked: if (card.appeal) card.appeal.submit()
        }
    }
}
