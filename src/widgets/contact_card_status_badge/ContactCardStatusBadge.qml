import QtQuick
import Ravovod

// A conversation's contact-card status as a small tile: syncing, ready (with the sales stage
// in the tooltip), not created yet, no view right, or failed (retried by itself). Shows
// nothing while the window holds no status for the conversation (notice conversations, ids
// not known yet). Rows set the ids; the status service loads what is missing.
Item {
    id: badge
    objectName: "contactCardStatusBadge"

    property alias accountId: badgeState.accountId
    property alias conversationId: badgeState.conversationId
    property alias participantUserId: badgeState.participantUserId
    property bool compact: false

    readonly property ContactCardStatusWatch status: badgeState.status
    readonly property bool shown: !!status && status.hasStatus
    readonly property int kind: shown ? status.kind : ContactCardStatusWatch.Loading
    readonly property string stage: shown ? status.lifecycleStage : ""
    readonly property string iconName: shown ? badgeState.iconName(kind, stage) : ""
    readonly property string tooltip: shown ? badgeState.tooltipText(kind, stage, Qt.uiLanguage) : ""

    readonly property int side: compact ? 18 : 20
    visible: shown
    implicitWidth: shown ? side : 0
    implicitHeight: shown ? side : 0

    ContactCardStatusBadgeState { id: badgeState }

    readonly property color _background: {
        switch (kind) {
        case ContactCardStatusWatch.Ready: return AppTheme.colors.secondaryContainer;
        case ContactCardStatusWatch.Empty: return AppTheme.colors.tertiaryContainer;
        case ContactCardStatusWatch.Error: return AppTheme.colors.errorContainer;
        default: return AppTheme.colors.surfaceContainerHigh;
        }
    }
    readonly property color _foreground: {
        switch (kind) {
        case ContactCardStatusWatch.Ready: return AppTheme.colors.onSecondaryContainer;
        case ContactCardStatusWatch.Empty: return AppTheme.colors.onTertiaryContainer;
        case ContactCardStatusWatch.Error: return AppTheme.colors.onErrorContainer;
        default: return AppTheme.colors.onSurfaceVariant;
        }
    }

    // The tile and its icon are one picture (a list row draws one piece for the badge, not a
    // rectangle and an icon over it).
    ContactCardGlyph {
        objectName: "contactCardStatusBadgeIcon"
        visible: badge.shown
        name: badge.iconName
        size: badge.side
        glyphSize: badge.compact ? 10 : 11
        color: badge._foreground
        tileColor: badge._background
        tileRadius: badge.compact ? 6 : 7
        tileBorderWidth: 0.8
        tileBorderColor: AppTheme.withAlpha(badge._foreground, 0.28)
    }
    HoverTip {
        text: badge.tooltip
        delayMs: 260
    }
}
