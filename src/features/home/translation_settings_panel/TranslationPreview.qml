import QtQuick
import Ravovod

// The "home-translation" screenshot preview: text bubbles with each translation state
// (shown result, Google fallback, collapsed, failure, running, no translation needed) on
// the left, the translation settings panel on the right. Never made outside a preview.
GradientBox {
    id: preview
    objectName: "translationPreview"

    // The sample rows of the chat's translation view, in the window's language.
    readonly property var rows: TranslationCardsSample.rows(Qt.uiLanguage === "en")

    radius: 18
    gradient: AppTheme.workstation.panelGradient
    borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
    borderWidth: 1

    Column {
        x: 20
        y: 20
        width: parent.width - panelBox.width - 60
        spacing: 14
        Repeater {
            model: preview.rows
            Rectangle {
                id: previewRow
                required property var modelData
                width: Math.min(parent.width, body.width + 32)
                height: body.height + 24
                radius: 20
                color: AppTheme.colors.surfaceContainerHighest
                border.width: 1
                border.color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
                Column {
                    id: body
                    x: 16
                    y: 12
                    spacing: 6
                    Text {
                        width: Math.min(implicitWidth, 420)
                        text: previewRow.modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                    }
                    MessageTranslationView {
                        tr: previewRow.modelData.state
                        maxWidth: 420
                    }
                }
            }
        }
    }

    Rectangle {
        id: panelBox
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 12
        width: 400
        radius: 18
        color: AppTheme.colors.surfaceContainerLow
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
        TranslationSettingsPanel {
            anchors.fill: parent
            conversation: ({ id: "preview-conversation", userName: qsTr("陈米娅") })
            conversationIds: ["preview-conversation", "preview-2", "preview-3"]
        }
    }
}
