import QtQuick
import Ravovod

// One recent run: its title in bold with the status badge at the right, the preview on at
// most 2 lines, the time with a chevron. The focused run's tile is tinted and outlined.
Rectangle {
    id: tile
    required property int runId
    required property string status
    required property string title
    required property string conversationId
    required property int previewKind
    required property string previewText
    required property int previewDelay
    required property string timeText
    required property bool timeIsPlanned
    property bool focusedRun: false
    property bool compact: false
    signal picked(int runId)

    objectName: "recentRun_" + runId
    implicitHeight: column.implicitHeight + (compact ? 20 : 24)
    radius: compact ? 12 : 14
    color: focusedRun ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08)
                      : (hover.hovered ? AppTheme.colors.surfaceContainerLow : AppTheme.colors.surfaceContainerLowest)
    border.width: focusedRun ? 1.5 : 1
    border.color: focusedRun ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
    Accessible.role: Accessible.Button
    Accessible.name: titleText.text

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: tile.picked(tile.runId) }

    Column {
        id: column
        x: tile.compact ? 10 : 12
        y: tile.compact ? 10 : 12
        width: tile.width - x * 2
        spacing: 6
        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, badge.implicitHeight)
            Text {
                id: titleText
                objectName: "recentRunTitle"
                anchors.left: parent.left
                anchors.right: badge.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: AIReviewTexts.shortTitle(tile.title, tile.conversationId, Qt.uiLanguage)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: tile.compact ? 13 : 14
                font.weight: Font.Bold
            }
            AIReviewStatusBadge {
                id: badge
                objectName: "recentRunBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                compact: tile.compact
                icon: AIReviewTexts.badgeIcon(tile.status, false)
                tone: AIReviewTexts.badgeTone(tile.status, false)
                label: AIReviewTexts.statusLabel(tile.status, Qt.uiLanguage)
            }
        }
        Text {
            objectName: "recentRunPreview"
            width: parent.width
            text: AIReviewTexts.previewLine(tile.previewKind, tile.previewText, tile.previewDelay, Qt.uiLanguage)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: tile.compact ? 11 : 12
        }
        Item {
            width: parent.width
            height: timeLine.implicitHeight
            Text {
                id: timeLine
                objectName: "recentRunTime"
                anchors.left: parent.left
                anchors.right: chevron.left
                text: AIReviewTexts.timeLine(tile.timeText, tile.timeIsPlanned, Qt.uiLanguage)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
            }
            AIReviewGlyph {
                id: chevron
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron_right"
                size: 14
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }
}
