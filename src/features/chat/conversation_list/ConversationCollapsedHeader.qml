pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Ravovod

// The folded pane's header: one 42 px filter button centred in 56 px. Its tooltip sums up
// the list, its badge shows the unread total (or the results while a filter or search is
// active), and it is tinted while a filter or search narrows the list. A tap opens the
// filter menu at the button's right edge, level with its top.
Item {
    id: header
    objectName: "collapsedConversationHeader"
    property ConversationListActions actions: null
    height: 56

    readonly property bool active: actions !== null && actions.collapsedActive
    readonly property color accent: actions && actions.collapsedAccent !== "" ? actions.collapsedAccent : AppTheme.colors.primary

    function openFilterMenu() {
        const overlay = filterMenu.parent;
        if (!overlay || button.width <= 0) return;
        const p = button.mapToItem(overlay, 0, 0);
        filterMenu.x = p.x + button.width - 4;
        filterMenu.y = Math.max(p.y - 4, 8);
        filterMenu.chosen = "";
        filterMenu.open();
    }

    Rectangle {
        id: button
        objectName: "collapsedFilterButton"
        property string tooltip: header.actions ? header.actions.collapsedTooltip : ""
        anchors.centerIn: parent
        width: 42
        height: 42
        radius: 12
        color: header.active ? AppTheme.withAlpha(header.accent, 0.14) : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.04)
        border.width: 1
        border.color: header.active ? AppTheme.withAlpha(header.accent, 0.45) : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
        ChatGlyph {
            anchors.centerIn: parent
            name: "tune"
            size: 20
            color: header.active ? header.accent : AppTheme.colors.onSurfaceVariant
        }
        Rectangle {
            objectName: "collapsedFilterBadge"
            property string text: header.actions ? header.actions.collapsedBadge : ""
            visible: text !== ""
            x: parent.width - width / 2 - 4
            y: -5
            width: Math.max(18, badgeText.implicitWidth + 8)
            height: 18
            radius: 9
            color: header.active ? header.accent : AppTheme.colors.error
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: parent.text
                textFormat: Text.PlainText
                color: "white"
                font.family: AppTheme.fontFamily
                font.pixelSize: 10
                font.weight: Font.Bold
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: header.openFilterMenu()
        }
        HoverTip { text: button.tooltip; delayMs: 260 }
    }

    Basic.Popup {
        id: filterMenu
        objectName: "collapsedFilterMenu"
        property string chosen: ""
        function choose(value) { chosen = value; close(); }
        parent: T.Overlay.overlay
        modal: true
        focus: true
        dim: false
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        padding: 6
        margins: 8
        onClosed: {
            const v = chosen;
            chosen = "";
            if (v !== "" && header.actions) header.actions.chooseCollapsedMenu(v);
        }
        background: Rectangle {
            radius: 14
            color: AppTheme.colors.surface
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.35)
        }
        contentItem: Column { // qmllint disable deferred-property-id
            width: 280
            Repeater {
                model: filterMenu.visible && header.actions ? header.actions.collapsedMenu.length : 0
                delegate: Item {
                    id: row
                    required property int index
                    readonly property var modelData: header.actions.collapsedMenu[index] || ({})
                    readonly property bool selectable: modelData.kind === "item" || modelData.kind === "group"
                    objectName: selectable ? "collapsedMenu_" + modelData.value : ""
                    property string title: modelData.title
                    property string subtitle: modelData.subtitle
                    property string badge: modelData.badge
                    property bool selected: modelData.selected
                    width: 280
                    height: modelData.kind === "divider" ? 9
                          : modelData.kind === "section" ? 26
                          : modelData.kind === "header" ? 48
                          : modelData.kind === "group" ? 36 : 46
                    Rectangle {
                        visible: row.modelData.kind === "divider"
                        y: 4
                        width: parent.width
                        height: 1
                        color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: row.selectable
                        radius: 10
                        color: rowMouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06)
                             : row.selected ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08) : "transparent"
                    }
                    ChatGlyph {
                        id: rowIcon
                        visible: row.modelData.kind === "item"
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.modelData.icon
                        size: 18
                        color: row.selected ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                    }
                    Rectangle {
                        visible: row.modelData.kind === "group"
                        x: 15
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        radius: 5
                        color: row.modelData.color || "transparent"
                    }
                    Column {
                        anchors.left: parent.left
                        anchors.leftMargin: row.selectable ? 38 : 10
                        anchors.right: rowBadge.visible ? rowBadge.left : parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.modelData.kind !== "divider"
                        Text {
                            width: parent.width
                            text: row.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: row.modelData.kind === "section" ? AppTheme.colors.onSurfaceVariant : AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: row.modelData.kind === "section" ? 12 : 13
                            font.weight: row.selected || row.modelData.kind === "header" || row.modelData.kind === "section"
                                         ? Font.Bold : Font.Normal
                        }
                        Text {
                            width: parent.width
                            visible: row.subtitle !== ""
                            text: row.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 11
                        }
                    }
                    ConversationCountBadge {
                        id: rowBadge
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.selectable && row.badge !== ""
                        text: row.badge
                    }
                    MouseArea {
                        id: rowMouse
                        anchors.fill: parent
                        enabled: row.selectable
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: filterMenu.choose(row.modelData.value)
                    }
                }
            }
        }
    }
}
