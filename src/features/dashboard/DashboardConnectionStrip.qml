import QtQuick
import Ravovod

// The live-service strip: its accent and fill follow the connection's tone (healthy
// secondary, progress tertiary, error error, neutral on-surface-variant), filled at 62 %
// and outlined in the accent at 22 %; the symbol, the title over the description, and the
// online count of the focused accounts.
Rectangle {
    id: strip
    property DashboardScreenState screenState
    property DashboardTexts texts

    readonly property int tone: screenState ? screenState.connectionTone : 3
    readonly property color accent: tone === 0 ? AppTheme.colors.secondary
                                  : tone === 1 ? AppTheme.colors.tertiary
                                  : tone === 2 ? AppTheme.colors.error
                                  : AppTheme.colors.onSurfaceVariant
    readonly property color fill: tone === 0 ? AppTheme.colors.secondaryContainer
                                : tone === 1 ? AppTheme.colors.tertiaryContainer
                                : tone === 2 ? AppTheme.colors.errorContainer
                                : AppTheme.colors.surfaceContainerHigh

    implicitHeight: flow.height + 32
    radius: 20
    color: AppTheme.withAlpha(fill, 0.62)
    border.width: 1
    border.color: AppTheme.withAlpha(accent, 0.22)

    Flow {
        id: flow
        x: 20
        y: 16
        width: strip.width - 40
        spacing: 16
        OverviewGlyph {
            objectName: "connectionIcon"
            size: 28
            name: strip.texts.connectionIcon(strip.screenState.connectionIcon)
            color: strip.accent
        }
        Column {
            width: Math.min(520, flow.width - 44)
            spacing: 4
            Text {
                objectName: "connectionTitle"
                width: parent.width
                text: strip.texts.said(strip.screenState.connectionTitle)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 15
                font.weight: Font.Bold
                color: strip.accent
            }
            Text {
                objectName: "connectionDescription"
                width: parent.width
                text: strip.texts.said(strip.screenState.connectionDescription)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 12
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        Row {
            height: 28
            spacing: 6
            OverviewGlyph { anchors.verticalCenter: parent.verticalCenter; size: 16; name: "signal"; color: AppTheme.colors.onSurfaceVariant }
            Text {
                objectName: "connectionFact"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("%1 / %2 在线").arg(strip.screenState.onlineAccounts).arg(strip.screenState.totalAccounts)
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Medium
                color: AppTheme.colors.onSurface
            }
        }
    }
}
