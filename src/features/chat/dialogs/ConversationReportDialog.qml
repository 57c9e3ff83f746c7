pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Ravovod

// Reporting a conversation on TikTok's own page: who is reported, what the workstation
// does and does not do, the official page's address once the backend named one that passed
// the checks, and the buttons to copy or open it. Only its buttons close it.
ChatDialogCard {
    id: card

    property var dialog: ({})
    readonly property var report: dialog.panel ?? null
    readonly property bool hasUrl: !!report && report.reportUrl !== ""
    readonly property bool opening: !!report && report.opening

    objectName: "conversationReportDialog"
    maxWidth: 520

    Row {
        width: parent.width
        spacing: 14
        Rectangle {
            width: 42
            height: 42
            radius: 12
            color: AppTheme.colors.errorContainer
            Shape {
                anchors.centerIn: parent
                width: 24
                height: 24
                antialiasing: true
                ShapePath {
                    strokeColor: AppTheme.colors.error
                    strokeWidth: 1.9
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    PathSvg { path: "M6 21 L6 4 M6 4.5 L17.5 4.5 L15 8.5 L17.5 12.5 L6 12.5" }
                }
            }
        }
        Column {
            width: parent.width - 56
            spacing: 4
            Text {
                objectName: "reportTitle"
                width: parent.width
                text: qsTr("举报会话")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.text.titleLarge.size
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                objectName: "reportSubtitle"
                width: parent.width
                text: qsTr("跳转 TikTok 官方举报页，由你选择原因并提交。")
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
        height: 48
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: AppTheme.colors.outlineVariant
        MessageGlyph {
            id: personIcon
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "person"
            size: 18
            color: AppTheme.colors.onSurfaceVariant
        }
        Text {
            objectName: "reportDisplayName"
            x: 40
            width: parent.width - 52 - (handleText.visible ? handleText.implicitWidth + 12 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: card.report ? card.report.displayName : ""
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.text.bodyMedium.size
            font.weight: Font.Medium
            textFormat: Text.PlainText
        }
        Text {
            id: handleText
            objectName: "reportHandle"
            visible: text !== ""
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: card.report ? card.report.handle : ""
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.text.bodySmall.size
            textFormat: Text.PlainText
        }
    }

    Rectangle {
        width: parent.width
        height: infoRow.implicitHeight + 24
        radius: 12
        color: AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.55)
        Row {
            id: infoRow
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
                objectName: "reportInfo"
                width: parent.width - 28
                text: qsTr("举报将在 TikTok 官方页面完成。工作台只负责携带当前会话信息打开官方入口，不会代替你提交，也不会显示虚假的“已举报”状态。")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.text.bodySmall.size
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }

    Row {
        objectName: "reportLoading"
        visible: !!card.report && card.report.loading
        spacing: 10
        Spinner {
            width: 18
            height: 18
            strokeWidth: 2
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("正在获取官方举报入口…")
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: AppTheme.text.bodySmall.size
            textFormat: Text.PlainText
        }
    }

    Repeater {
        model: card.report ? card.report.notes : []
        Row {
            id: reportNote
            required property int index
            required property var modelData
            objectName: "reportNote_" + reportNote.index
            width: card.width - 48
            spacing: 8
            ChatGlyph {
                name: "warning_amber"
                size: 16
                color: AppTheme.colors.tertiary
            }
            Text {
                width: parent.width - 24
                text: reportNote.modelData
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.text.bodySmall.size
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }

    Rectangle {
        objectName: "reportErrorBox"
        visible: !!card.report && card.report.error !== ""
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
                objectName: "reportErrorText"
                width: parent.width - 28
                text: card.report ? card.report.error : ""
                color: AppTheme.colors.onErrorContainer
                font.family: AppTheme.fontFamily
                font.pixelSize: AppTheme.text.bodySmall.size
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }

    Flow {
        width: parent.width
        spacing: 8
        layoutDirection: Qt.RightToLeft
        // Right to left: the last button of the row comes first.
        ChatDialogButton {
            objectName: "reportOpenButton"
            visible: card.hasUrl
            filled: true
            glyph: "open_in_new"
            busy: card.opening
            enabled: !card.opening
            label: card.opening ? qsTr("打开中…") : qsTr("打开官方举报页")
            onClicked: card.report.openReportPage()
        }
        ChatDialogButton {
            objectName: "reportCopyButton"
            visible: card.hasUrl
            glyph: "content_copy"
            enabled: !card.opening
            label: qsTr("复制链接")
            onClicked: card.report.copyReportUrl()
        }
        ChatDialogButton {
            objectName: "reportRetryButton"
            visible: !!card.report && card.report.retryShown
            glyph: "refresh"
            label: qsTr("重试")
            onClicked: card.report.load()
        }
        ChatDialogButton {
            objectName: "reportCancelButton"
            enabled: !card.opening
            label: qsTr("取消")
            onClicked: DialogHelper.answer(card.dialog.id, "cancel")
        }
    }
}
