import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The feedback card floating above the composer: an icon by kind, the title (with the detail
// on the same line for a short success or loading card), the detail, the action and the
// dismiss button. A new card fades and rises in; the last one fades out.
Item {
    id: card

    property var feedback: ({})
    signal actionTriggered()
    signal dismissed()

    readonly property string kind: feedback && feedback.kind ? feedback.kind : ""
    readonly property bool active: kind !== ""
    readonly property bool hasAction: active && (feedback.actionLabel || "") !== ""
    readonly property bool hasDetail: active && (feedback.detail || "") !== ""
    readonly property bool mini: !hasAction && hasDetail && (kind === "success" || kind === "loading")
    // The card keeps showing the last feedback while it fades out.
    property var lastShown: ({})
    onFeedbackChanged: if (feedback && feedback.kind) lastShown = feedback
    readonly property var shown: active ? feedback : lastShown

    readonly property color background: {
        const c = AppTheme.colors;
        const k = shown.kind || "";
        if (k === "success") return AppTheme.withAlpha(c.secondaryContainer, 0.72);
        if (k === "warning") return AppTheme.withAlpha(c.tertiaryContainer, 0.72);
        if (k === "error") return AppTheme.withAlpha(c.errorContainer, 0.76);
        return c.surfaceContainerHigh;
    }
    readonly property color foreground: {
        const c = AppTheme.colors;
        const k = shown.kind || "";
        if (k === "success") return c.onSecondaryContainer;
        if (k === "warning") return c.onTertiaryContainer;
        if (k === "error") return c.onErrorContainer;
        return c.onSurfaceVariant;
    }
    readonly property color border: {
        const c = AppTheme.colors;
        const k = shown.kind || "";
        if (k === "success") return AppTheme.withAlpha(c.secondary, 0.4);
        if (k === "warning") return AppTheme.withAlpha(c.tertiary, 0.4);
        if (k === "error") return AppTheme.withAlpha(c.error, 0.35);
        return AppTheme.withAlpha(c.outlineVariant, 0.65);
    }

    implicitHeight: box.height
    visible: active || opacity > 0.01
    opacity: active ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: card.active ? 180 : 220; easing.type: Easing.OutCubic } }

    Rectangle {
        id: box
        objectName: "composerFeedbackCard"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: Math.max(120, Math.min(420, card.width - 32))
        height: row.implicitHeight + 20
        radius: 18
        color: Qt.tint(AppTheme.colors.surface, card.background)
        border.width: 1
        border.color: card.border
        Accessible.role: Accessible.AlertMessage
        Accessible.name: titleText.text

        // A soft shadow below the card.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 6
            anchors.bottomMargin: -6
            radius: parent.radius
            color: AppTheme.withAlpha(AppTheme.colors.shadow, 0.12)
        }

        Row {
            id: row
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 10
            Rectangle {
                width: 28
                height: 28
                radius: 14
                color: AppTheme.withAlpha(card.foreground, 0.08)
                Basic.BusyIndicator {
                    anchors.centerIn: parent
                    visible: card.shown.kind === "loading"
                    running: visible
                    width: 16
                    height: 16
                    padding: 0
                }
                ComposerGlyph {
                    anchors.centerIn: parent
                    visible: card.shown.kind !== "loading"
                    size: 16
                    color: card.foreground
                    name: card.shown.kind === "success" ? "check_circle"
                          : (card.shown.kind === "error" ? "error_outline" : "info_outline")
                }
            }
            Column {
                width: row.width - 38 - (action.visible ? action.width + 10 : 0) - (close.visible ? 32 : 0)
                spacing: 3
                Text {
                    id: titleText
                    objectName: "composerFeedbackTitle"
                    width: parent.width
                    text: card.mini ? (card.shown.title || "") + " · " + (card.shown.detail || "") : (card.shown.title || "")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: card.mini ? 2 : 4
                    elide: Text.ElideRight
                    color: card.foreground
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "composerFeedbackDetail"
                    width: parent.width
                    visible: !card.mini && (card.shown.detail || "") !== ""
                    text: card.shown.detail || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: card.shown.kind === "error" ? 6 : 4
                    elide: Text.ElideRight
                    color: AppTheme.withAlpha(card.foreground, 0.9)
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    HoverTip { text: parent.text; delayMs: 250 }
                }
            }
            Basic.Button {
                id: action
                objectName: "composerFeedbackAction"
                anchors.verticalCenter: parent.verticalCenter
                visible: (card.shown.actionLabel || "") !== ""
                text: card.shown.actionLabel || ""
                flat: true
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                contentItem: Text {
                    text: action.text
                    font: action.font
                    color: card.foreground
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                }
                background: Rectangle {
                    radius: 10
                    color: action.hovered ? AppTheme.withAlpha(card.foreground, 0.1) : "transparent"
                }
                onClicked: card.actionTriggered()
            }
            ChatIconButton {
                id: close
                objectName: "composerFeedbackDismiss"
                anchors.verticalCenter: parent.verticalCenter
                visible: card.shown.kind !== "loading"
                width: 22
                height: 22
                icon: "close"
                iconSize: 14
                iconColor: card.foreground
                tooltip: qsTr("关闭提示")
                onClicked: card.dismissed()
            }
        }
    }
}
