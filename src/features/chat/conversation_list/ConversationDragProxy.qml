import QtQuick
import Ravovod

// What is being dragged in the conversation pane (a conversation or a group row), drawn under
// the pointer with its top-left corner at the pointer; the group rows and the drop zone read
// `kind` and `itemId`. A drag ends dropped (the target under the pointer acts) or cancelled,
// and then says `ended` with the kind it had. It is laid over `host` (its parent), in whose
// coordinates it places itself.
Rectangle {
    id: dragProxy
    objectName: "conversationDragProxy"
    property Item host: null
    property string kind: ""
    property string itemId: ""
    property string label: ""
    property color accent: AppTheme.colors.primary
    signal ended(string kind)
    function beginDrag(k, id, text, color, scenePosition) {
        if (kind !== "") endDrag(false);
        label = text;
        accent = color;
        itemId = id;
        const p = dragProxy.host.mapFromItem(null, scenePosition.x, scenePosition.y);
        x = p.x;
        y = p.y;
        kind = k;
    }
    function moveDrag(scenePosition) {
        if (kind === "") return;
        const p = dragProxy.host.mapFromItem(null, scenePosition.x, scenePosition.y);
        x = p.x;
        y = p.y;
    }
    function endDrag(dropped) {
        if (kind === "") return;
        if (dropped) Drag.drop();
        const k = kind;
        kind = "";
        itemId = "";
        dragProxy.ended(k);
    }
    z: 1000
    visible: kind !== ""
    opacity: 0.94
    width: Math.min(248, proxyText.implicitWidth + 34)
    height: 32
    radius: 10
    color: AppTheme.colors.surface
    border.width: 1
    border.color: AppTheme.withAlpha(accent, 0.7)
    Drag.active: kind !== ""
    Drag.keys: ["ravovod-sidebar"]
    Drag.hotSpot.x: 0
    Drag.hotSpot.y: 0
    Rectangle {
        id: proxyDot
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 8
        height: 8
        radius: 4
        color: dragProxy.accent
    }
    Text {
        id: proxyText
        anchors.left: proxyDot.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: dragProxy.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: AppTheme.colors.onSurface
        font.family: AppTheme.fontFamily
        font.pixelSize: 12
    }
}
