import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Ravovod

// The add-conversation search as a modal dialog: 24 px from the window's left and right
// edges and 20 from the top and bottom, its content clipped to its shape and at most
// 920 × 780. The search panel goes into "conversationSearchSlot"; a tap beside the dialog,
// Escape or close() closes it (the close button shows while the slot is empty).
Basic.Popup {
    id: host
    objectName: "addConversationDialog"

    required property TikTokWorkspaceState ws
    readonly property Item slot: slotItem
    // Closed, whichever way.
    signal dismissed()

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    readonly property real windowWidth: parent ? parent.width : 0
    readonly property real windowHeight: parent ? parent.height : 0
    width: ws.dialogWidth(windowWidth, windowHeight)
    height: ws.dialogHeight(windowWidth, windowHeight)
    x: Math.round((windowWidth - width) / 2)
    y: Math.round((windowHeight - height) / 2)
    padding: 0
    clip: true
    onOpenedChanged: OverlayTracker.setOpen(host, opened)
    onClosed: host.dismissed()
    Component.onDestruction: OverlayTracker.setOpen(host, false)

    background: Rectangle {
        radius: 24
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.4)
    }
    contentItem: Item { // qmllint disable deferred-property-id
        clip: true
        Item {
            id: slotItem
            objectName: "conversationSearchSlot"
            anchors.fill: parent
        }
        TikTokCardButton {
            objectName: "searchHostClose"
            visible: slotItem.children.length === 0
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 14
            iconOnly: true
            icon: "close"
            tooltip: qsTr("关闭")
            onTapped: host.close()
        }
    }
}
