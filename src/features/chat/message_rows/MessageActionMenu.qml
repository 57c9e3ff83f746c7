pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// A message's right-click menu (at the pointer) or its long-press options sheet (at the
// bottom of the window), from the entries the row state gives. A choice closes it first,
// then reports the action; a disabled entry (the time, a pending appeal) does nothing.
// It destroys itself once closed.
Basic.Popup {
    id: menu
    objectName: sheet ? "messageOptionsSheet" : "messageContextMenu"

    property var entries: []
    property bool sheet: false
    property real atX: 0
    property real atY: 0

    signal chosen(string action)

    readonly property real overlayWidth: parent ? parent.width : 0
    readonly property real overlayHeight: parent ? parent.height : 0

    modal: sheet
    dim: sheet
    padding: 6
    width: sheet ? Math.min(overlayWidth, 480) : 220
    x: sheet ? (overlayWidth - width) / 2 : Math.max(0, Math.min(atX, overlayWidth - width))
    y: sheet ? overlayHeight - height : Math.max(0, Math.min(atY, overlayHeight - height))
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    Component.onCompleted: open()
    onOpenedChanged: OverlayTracker.setOpen(menu, opened)
    onClosed: destroy()

    property string _choice: ""
    onAboutToHide: if (_choice !== "") { const a = _choice; _choice = ""; chosen(a); }

    background: Rectangle {
        radius: menu.sheet ? 16 : 12
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.colors.outlineVariant
    }
    contentItem: Column { // qmllint disable deferred-property-id
        spacing: 0
        Repeater {
            model: menu.entries
            Item {
                id: entry
                required property var modelData
                objectName: modelData.divider ? "messageMenuDivider" : "messageMenuEntry_" + modelData.action
                readonly property bool interactive: !modelData.divider && modelData.enabled
                readonly property color tone: modelData.destructive ? AppTheme.colors.error
                                            : (modelData.accent ? AppTheme.colors.primary : AppTheme.colors.onSurface)
                width: menu.width - menu.leftPadding - menu.rightPadding
                height: modelData.divider ? (menu.sheet ? 1 : 16) : (menu.sheet ? 48 : 44)
                Rectangle {
                    visible: entry.modelData.divider
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: AppTheme.colors.outlineVariant
                }
                Rectangle {
                    visible: !entry.modelData.divider
                    anchors.fill: parent
                    radius: 8
                    color: hover.containsMouse && entry.interactive ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
                }
                Row {
                    visible: !entry.modelData.divider
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    opacity: entry.modelData.enabled ? 1 : 0.6
                    MessageGlyph {
                        anchors.verticalCenter: parent.verticalCenter
                        name: entry.modelData.icon || ""
                        size: 19
                        color: entry.tone
                    }
                    Text {
                        objectName: "messageMenuLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        width: entry.width - 55
                        text: entry.modelData.label || ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: entry.tone
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: entry.modelData.destructive ? Font.Bold : Font.DemiBold
                    }
                }
                MouseArea {
                    id: hover
                    anchors.fill: parent
                    enabled: !entry.modelData.divider
                    hoverEnabled: true
                    onClicked: entry.choose()
                }
                function choose() {
                    if (!interactive) return;
                    menu._choice = modelData.action;
                    menu.close();
                }
            }
        }
    }
}
