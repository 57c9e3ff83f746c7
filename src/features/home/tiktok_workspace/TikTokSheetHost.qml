import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Ravovod

// A modal bottom sheet of the compact workspace: surface colour, 28 px radius on its two
// top corners, a drag handle (dragging the sheet down by more than 96 px, or a tap above
// it, dismisses it). Its content takes `heightFactor` of the window's height and keeps
// clear of the keyboard inset measured when it opens. The hosted panel goes into the slot
// named `slotName`; the close button shows while the slot is empty.
Basic.Popup {
    id: host

    property string slotName: "conversationSearchSlot"
    property real heightFactor: 0.84
    readonly property Item slot: slotItem
    signal dismissed()

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    readonly property real windowWidth: parent ? parent.width : 0
    readonly property real windowHeight: parent ? parent.height : 0
    property real keyboardInset: 0
    onAboutToShow: keyboardInset = Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0 // qmllint disable type
    width: windowWidth
    height: Math.round(windowHeight * heightFactor) + keyboardInset
    x: 0
    y: windowHeight - height + dragOffset
    property real dragOffset: 0
    padding: 0
    onOpenedChanged: OverlayTracker.setOpen(host, opened)
    onClosed: { dragOffset = 0; host.dismissed(); }
    Component.onDestruction: OverlayTracker.setOpen(host, false)

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180 } }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 28
            color: AppTheme.colors.surface
            // Square bottom corners: the sheet stands on the window's edge.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 28
                color: parent.color
            }
        }
    }
    contentItem: Item { // qmllint disable deferred-property-id
        Item {
            id: handleArea
            objectName: "sheetDragHandle"
            width: parent.width
            height: 24
            Rectangle {
                anchors.centerIn: parent
                width: 36
                height: 4
                radius: 2
                color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.4)
            }
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onTranslationChanged: host.dragOffset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active) return;
                    if (host.dragOffset > 96) host.close();
                    else host.dragOffset = 0;
                }
            }
        }
        Item {
            id: slotItem
            objectName: host.slotName
            anchors.top: handleArea.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: host.keyboardInset
            clip: true
        }
        TikTokCardButton {
            objectName: "sheetHostClose"
            visible: slotItem.children.length === 0
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 10
            iconOnly: true
            icon: "close"
            tooltip: qsTr("关闭")
            onTapped: host.close()
        }
    }
}
