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

    // What the badge shows comes worked out from its state, straight to the items that draw
    // it: a list row rebinds the badge on every reuse, and a value declared here would keep
    // a script copy of each (see ContactCardStatusBadgeState).
    readonly property alias shown: badgeState.shown
    readonly property alias kind: badgeState.kind
    readonly property alias stage: badgeState.stage
    readonly property alias iconName: badgeState.iconName
    readonly property alias tooltip: badgeState.tooltip

    readonly property int side: compact ? 18 : 20
    visible: shown
    implicitWidth: shown ? side : 0
    implicitHeight: shown ? side : 0

    ContactCardStatusBadgeState {
        id: badgeState
        uiLanguage: Qt.uiLanguage
    }

    // The tile's outline in each kind's foreground, worked out once per badge.
    readonly property color _readyOutline: AppTheme.withAlpha(AppTheme.colors.onSecondaryContainer, 0.28)
    readonly property color _emptyOutline: AppTheme.withAlpha(AppTheme.colors.onTertiaryContainer, 0.28)
    readonly property color _errorOutline: AppTheme.withAlpha(AppTheme.colors.onErrorContainer, 0.28)
    readonly property color _otherOutline: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.28)

    // The tile and its icon are one picture (a list row draws one piece for the badge, not a
    // rectangle and an icon over it).
    ContactCardGlyph {
        objectName: "contactCardStatusBadgeIcon"
        visible: badge.shown
        name: badgeState.iconName
        size: badge.side
        glyphSize: badge.compact ? 10 : 11
        color: {
            switch (badgeState.kind) {
            case ContactCardStatusWatch.Ready: return AppTheme.colors.onSecondaryContainer;
            case ContactCardStatusWatch.Empty: return AppTheme.colors.onTertiaryContainer;
            case ContactCardStatusWatch.Error: return AppTheme.colors.onErrorContainer;
            default: return AppTheme.colors.onSurfaceVariant;
            }
        }
        tileColor: {
            switch (badgeState.kind) {
            case ContactCardStatusWatch.Ready: return AppTheme.colors.secondaryContainer;
            case ContactCardStatusWatch.Empty: return AppTheme.colors.tertiaryContainer;
            case ContactCardStatusWatch.Error: return AppTheme.colors.errorContainer;
            default: return AppTheme.colors.surfaceContainerHigh;
            }
        }
        tileRadius: badge.compact ? 6 : 7
        tileBorderWidth: 0.8
        tileBorderColor: {
            switch (badgeState.kind) {
            case ContactCardStatusWatch.Ready: return badge._readyOutline;
            case ContactCardStatusWatch.Empty: return badge._emptyOutline;
            case ContactCardStatusWatch.Error: return badge._errorOutline;
            default: return badge._otherOutline;
            }
        }
    }
    // The tooltip's text is asked for only while the pointer rests on the badge.
    HoverTip {
        id: tip
        text: tip.hovered ? badgeState.tooltip : ""
        delayMs: 260
    }
}
