pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Ravovod

// The menu of one custom group: rename and recolour, expand or collapse, delete (the last
// opens the editor, where only its own "Delete group" deletes). Laid over the window at a
// rectangle of the overlay; a choice, or none, is answered to `actions`.
//   showFor(groupId, rectangle in the overlay)
Basic.Popup {
    id: menu
    objectName: "conversationGroupMenu"
    property ConversationGroupActions actions: null
    property string groupId: ""
    property var entries: []
    property string _chosen: ""

    function showFor(id, rect) {
        if (!actions) return;
        const o = parent;
        if (!o || o.width <= 0 || o.height <= 0) return;
        groupId = id;
        entries = actions.menuEntries(id);
        if (entries.length === 0) return;
        _chosen = "";
        const r = rect || Qt.rect(o.width / 2 - 1, o.height / 2 - 1, 2, 2);
        const w = 220 + leftPadding + rightPadding;
        x = Math.max(8, Math.min(r.x, o.width - w - 8));
        const h = entries.length * 48 + topPadding + bottomPadding;
        y = r.y + r.height + h + 8 <= o.height ? r.y + r.height : Math.max(8, r.y - h);
        open();
    }
    function choose(value) { _chosen = value; close(); }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    dim: false
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    padding: 6
    onClosed: {
        const v = _chosen;
        _chosen = "";
        if (actions && v !== "") actions.chooseMenu(groupId, v);
    }
    background: Rectangle {
        radius: 14
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.28)
    }
    contentItem: Column { // qmllint disable deferred-property-id
        width: 220
        Repeater {
            model: menu.entries
            delegate: Rectangle {
                required property var modelData
                objectName: "groupMenuEntry_" + modelData.id
                readonly property color tone: modelData.tone === "error" ? AppTheme.colors.error : AppTheme.colors.onSurface
                width: 220
                height: 48
                radius: 10
                color: hover.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
                ChatGlyph {
                    id: icon
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: parent.modelData.icon
                    size: 18
                    color: parent.modelData.tone === "error" ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
                }
                Text {
                    anchors.left: icon.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.modelData.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: parent.tone
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                }
                MouseArea {
                    id: hover
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: menu.choose(parent.modelData.id)
                }
            }
        }
    }
}
