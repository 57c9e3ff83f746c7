pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ravovod

// The custom groups of the expanded pane's filter bar: a header that folds the tree, then
// one row per group (colour, name and state, "Active" while the list is filtered on it,
// count), then the drop zone; without groups a hint pointing at "Create group".
//
// A conversation dragged onto another group's row moves it there; a group row dragged onto
// another row reorders the groups; a grouped conversation dropped on the zone leaves its
// group. Drags travel through `dragHost` (the pane's drag proxy), whose `kind` and `itemId`
// the drop targets read. What every gesture does is `actions`'.
Column {
    id: section
    objectName: "conversationGroupSection"
    property ConversationGroupActions actions: null
    property ConversationListActions listActions: null
    property ConversationDragProxy dragHost: null
    signal menuRequested(string groupId, rect overlayRect)
    spacing: 6

    function _accepts(drag, groupId) {
        const src = drag.source;
        if (!src || !actions) return false;
        return actions.enterGroup(groupId, src.kind, src.itemId);
    }
    function _menuAt(item, x, y, w, h) {
        const overlay = item.Window.window ? item.Window.window.contentItem : null;
        if (!overlay) return;
        const p = item.mapToItem(overlay, x, y);
        section.menuRequested(item.groupId || "", Qt.rect(p.x, p.y, w, h));
    }

    // ---- header ----------------------------------------------------------------------------
    Rectangle {
        id: header
        objectName: "groupSectionHeader"
        width: section.width
        height: 36
        radius: 10
        color: headerMouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.05) : "transparent"
        ChatGlyph {
            id: folder
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            name: section.actions && section.actions.treeExpanded ? "folder_open" : "folder_copy"
            size: 18
            color: AppTheme.colors.primary
        }
        Text {
            objectName: "groupSectionTitle"
            anchors.left: folder.right
            anchors.leftMargin: 8
            anchors.right: headerBadge.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: section.actions ? section.actions.sectionTitle : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        ConversationCountBadge {
            id: headerBadge
            objectName: "groupSectionCount"
            anchors.right: chevron.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: section.actions ? String(section.actions.groupCount) : "0"
        }
        ChatGlyph {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            name: section.actions && section.actions.treeExpanded ? "expand_less" : "expand_more"
            size: 18
            color: AppTheme.colors.onSurfaceVariant
        }
        MouseArea {
            id: headerMouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: if (section.actions) section.actions.toggleTree()
        }
    }

    // ---- the tree ----------------------------------------------------------------------------
    Item {
        id: tree
        width: section.width
        readonly property bool expanded: section.actions !== null && section.actions.treeExpanded
        height: expanded ? treeColumn.implicitHeight : 0
        opacity: expanded ? 1 : 0
        clip: true
        visible: expanded || height > 0
        Behavior on height { NumberAnimation { duration: 220; easing.type: Easing.InOutCubic } }
        Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.InOutCubic } }

        Column {
            id: treeColumn
            width: parent.width
            spacing: 6
            // While folded nothing of the tree exists, so nothing can be dropped on it.
            BoundLoader {
                width: parent.width
                active: tree.expanded
                sourceComponent: Column {
                    spacing: 6
                    width: treeColumn.width
                    Rectangle {
                        objectName: "groupSectionEmpty"
                        readonly property bool noGroups: section.actions !== null && section.actions.groupCount === 0
                        visible: noGroups
                        width: parent.width
                        height: noGroups ? emptyText.implicitHeight + 20 : 0
                        radius: 10
                        color: AppTheme.withAlpha(AppTheme.colors.onSurface, 0.03)
                        Text {
                            id: emptyText
                            x: 10
                            y: 10
                            width: parent.width - 20
                            text: qsTr("暂无自定义分组，点击右上角创建。")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                        }
                    }
                    Repeater {
                        model: section.actions ? section.actions.groups : []
                        delegate: groupEntry
                    }
                    BoundLoader {
                        width: parent.width
                        active: section.actions !== null && section.actions.groupCount > 0
                        sourceComponent: dropZone
                    }
                }
            }
        }
    }

    // ---- one group ---------------------------------------------------------------------------
    Component {
        id: groupEntry
        Item {
            id: entry
            required property var modelData
            readonly property string groupId: modelData.id
            readonly property color groupColor: modelData.color
            readonly property bool beingDragged: section.actions && section.actions.draggingGroupId === groupId
            readonly property bool conversationOver: section.actions && section.actions.conversationDropTargetGroupId === groupId
            readonly property bool groupOver: section.actions && section.actions.groupReorderTargetGroupId === groupId
            readonly property bool pulsing: section.listActions !== null && section.listActions.pulsingFilterValue === "custom:" + groupId
            objectName: "groupEntry_" + groupId
            width: section.width
            height: 40

            Rectangle {
                id: frame
                objectName: "groupEntryFrame_" + entry.groupId
                anchors.fill: parent
                visible: !entry.beingDragged
                radius: 12
                color: "transparent"
                border.width: entry.conversationOver || entry.groupOver ? 1.5 : 0
                border.color: entry.conversationOver ? entry.groupColor : AppTheme.colors.primary
                Behavior on border.width { NumberAnimation { duration: 160 } }

                Rectangle {
                    id: insertionMark
                    objectName: "groupInsertionMark"
                    visible: entry.groupOver
                    x: 2
                    anchors.verticalCenter: parent.verticalCenter
                    width: 3
                    height: 28
                    radius: 1.5
                    color: AppTheme.colors.primary
                }
                ConversationGroupRow {
                    id: row
                    objectName: "groupRow_" + entry.groupId
                    x: insertionMark.visible ? 8 : 0
                    width: parent.width - x - 6 - trailing.width
                    height: parent.height
                    group: entry.modelData
                    pulse: entry.pulsing
                    onTapped: if (section.listActions) section.listActions.chooseFilter("custom:" + entry.groupId)
                }
                Row {
                    id: trailing
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    ChatGlyph {
                        visible: entry.conversationOver
                        anchors.verticalCenter: parent.verticalCenter
                        name: "move_to_inbox"
                        size: 16
                        color: entry.groupColor
                    }
                    ChatGlyph {
                        visible: entry.groupOver
                        anchors.verticalCenter: parent.verticalCenter
                        name: "swap_vert"
                        size: 16
                        color: AppTheme.colors.primary
                    }
                    ChatIconButton {
                        id: more
                        objectName: "groupMenuButton_" + entry.groupId
                        width: 26
                        height: 26
                        icon: "more"
                        iconSize: 16
                        tooltip: qsTr("管理分组")
                        onClicked: section._menuAt(entry, more.x + trailing.x, more.y + trailing.y, more.width, more.height)
                    }
                }
                DropArea {
                    anchors.fill: parent
                    onEntered: (drag) => { drag.accepted = section._accepts(drag, entry.groupId); }
                    onExited: if (section.actions) section.actions.leaveGroup(entry.groupId)
                    onDropped: (drop) => {
                        const src = drop.source;
                        if (section.actions && src) section.actions.dropOnGroup(entry.groupId, src.kind, src.itemId);
                    }
                }
            }
            // While it is dragged, the row stands dimmed in place.
            ConversationGroupRow {
                objectName: "groupRowDimmed_" + entry.groupId
                anchors.fill: parent
                visible: entry.beingDragged
                opacity: 0.38
                group: entry.modelData
            }
            // Right click: the menu at the pointer; long press: anchored on the line; a move
            // with the button held drags the group.
            MouseArea {
                id: lineMouse
                anchors.fill: parent
                anchors.rightMargin: trailing.width
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                preventStealing: true
                propagateComposedEvents: true
                property point _pressAt: Qt.point(0, 0)
                property bool _dragging: false
                onPressed: (m) => {
                    _pressAt = Qt.point(m.x, m.y);
                    _dragging = false;
                    if (m.button === Qt.RightButton) section._menuAt(entry, m.x - 1, m.y - 1, 2, 2);
                }
                onPressAndHold: if (!_dragging) section._menuAt(entry, 0, 0, entry.width, entry.height)
                onPositionChanged: (m) => {
                    if (!(m.buttons & Qt.LeftButton) || !section.dragHost) return;
                    const scene = lineMouse.mapToItem(null, m.x, m.y);
                    if (!_dragging) {
                        if (Math.abs(m.x - _pressAt.x) + Math.abs(m.y - _pressAt.y) < Qt.styleHints.startDragDistance) return;
                        _dragging = true;
                        section.actions.groupDragStarted(entry.groupId);
                        section.dragHost.beginDrag("group", entry.groupId, entry.modelData.name, entry.groupColor, scene);
                    } else {
                        section.dragHost.moveDrag(scene);
                    }
                }
                onReleased: (m) => {
                    if (!_dragging) return;
                    _dragging = false;
                    section.dragHost.endDrag(true);
                }
                onCanceled: {
                    if (!_dragging) return;
                    _dragging = false;
                    section.dragHost.endDrag(false);
                }
                onClicked: (m) => {
                    if (m.button === Qt.LeftButton && !_dragging && section.listActions)
                        section.listActions.chooseFilter("custom:" + entry.groupId);
                }
            }
        }
    }

    // ---- the drop zone -----------------------------------------------------------------------
    Component {
        id: dropZone
        Rectangle {
            id: zone
            objectName: "groupDropZone"
            readonly property bool active: section.actions !== null && section.actions.ungroupDropZoneActive
            width: parent ? parent.width : 0
            height: zoneColumn.implicitHeight + 20
            radius: 12
            color: active ? AppTheme.colors.errorContainer : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.025)
            border.width: 1
            border.color: active ? AppTheme.colors.error : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
            Behavior on color { ColorAnimation { duration: 160 } }
            Column {
                id: zoneColumn
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 4
                Row {
                    width: parent.width
                    spacing: 6
                    ChatGlyph {
                        id: zoneIcon
                        name: "folder_off"
                        size: 16
                        color: zone.active ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
                    }
                    Text {
                        objectName: "groupDropZoneTitle"
                        width: parent.width - zoneIcon.width - 6
                        text: section.actions ? section.actions.dropZoneTitle : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: zone.active ? AppTheme.colors.onErrorContainer : AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
                Text {
                    objectName: "groupDropZoneNote"
                    width: parent.width
                    text: section.actions ? section.actions.dropZoneNote : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    color: zone.active ? AppTheme.colors.onErrorContainer : AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                }
                ChatButton {
                    objectName: "groupRemoveSelected"
                    visible: !zone.active && section.actions !== null && section.actions.canRemoveSelected
                    text: qsTr("移出当前选中会话")
                    accent: AppTheme.colors.error
                    onClicked: section.actions.removeSelected()
                }
            }
            DropArea {
                anchors.fill: parent
                onEntered: (drag) => {
                    const src = drag.source;
                    drag.accepted = !!(src && src.kind === "conversation" && section.actions && section.actions.enterDropZone(src.itemId));
                }
                onExited: if (section.actions) section.actions.leaveDropZone()
                onDropped: (drop) => {
                    const src = drop.source;
                    if (section.actions && src && src.kind === "conversation") section.actions.dropOnZone(src.itemId);
                }
            }
        }
    }
}
