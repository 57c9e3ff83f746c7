import QtQuick
import QtQuick.Window
import Ravovod

// Screenshot preview of a loading placeholder ("home-skeleton-<name>[-<width>]"): the
// dashboard and statistics placeholders fill the page; the side ones (contact card form,
// compact relationship deck, auto-reply review panel) stand in a panel of the given width.
Rectangle {
    id: preview
    color: AppTheme.colors.surfaceContainerLowest

    readonly property string name: WindowContext.root ? WindowContext.root.previewScreen.substring(14) : ""
    readonly property var parts: preview.name.split("-")
    readonly property real panelWidth: {
        const last = Number(preview.parts[preview.parts.length - 1]);
        return isNaN(last) ? 360 : last;
    }
    readonly property string kind: preview.name.startsWith("dashboard") ? "dashboard"
                                 : preview.name.startsWith("stats") ? "stats"
                                 : preview.name.startsWith("contact-card") ? "contact-card"
                                 : preview.name.startsWith("deck") ? "deck" : "auto-reply"

    // "-wide": the window takes the whole screen (the placeholders at a second width).
    Component.onCompleted: {
        const w = Window.window;
        if (preview.name.endsWith("-wide") && w && w.screen) {
            w.x = 0;
            w.y = 0;
            w.width = w.screen.width;
            w.height = w.screen.height;
        }
    }

    WorkstationDashboardScreenSkeleton {
        visible: preview.kind === "dashboard"
        anchors.fill: parent
    }
    WorkstationStatsScreenSkeleton {
        visible: preview.kind === "stats"
        anchors.fill: parent
    }
    Rectangle {
        visible: preview.kind !== "dashboard" && preview.kind !== "stats"
        x: 24
        y: 24
        width: preview.panelWidth
        height: parent.height - 48
        radius: 16
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.4)
        WorkstationContactCardFormSkeleton {
            visible: preview.kind === "contact-card"
            x: 12
            y: 12
            width: parent.width - 24
            height: implicitHeight
        }
        WorkstationCompactRelationshipDeckSkeleton {
            visible: preview.kind === "deck"
            x: 12
            y: 12
            width: parent.width - 24
            height: implicitHeight
        }
        WorkstationAutoReplyPanelSkeleton {
            visible: preview.kind === "auto-reply"
            anchors.fill: parent
        }
    }
}
