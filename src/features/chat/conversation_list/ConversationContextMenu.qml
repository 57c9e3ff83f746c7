pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Ravovod

// The context menu of one conversation, laid over the window: the header card (avatar,
// name, handle or id, state chips), then the entries `actions` decided when the menu was
// opened for the conversation (ConversationListActions.openContextMenu). A choice, or
// closing without one, is answered to `actions`; disabled entries cannot be chosen.
//   showAt(point in the overlay, or null for the window's centre)
Basic.Popup {
    id: menu
    objectName: "conversationContextMenu"
    property ConversationListActions actions: null
    property string _chosen: ""

    function showAt(position) {
        _chosen = "";
        const o = parent;
        const w = 300 + leftPadding + rightPadding;
        if (position === null || position === undefined || !o) {
            x = Math.round(((o ? o.width : 0) - w) / 2);
            y = Math.round(((o ? o.height : 0) - implicitHeight) / 2);
        } else {
            x = position.x;
            y = position.y;
        }
        open();
    }
    function choose(id) { _chosen = id; close(); }
    function _tone(tone) {
        switch (tone) {
        case "primary": return AppTheme.colors.primary;
        case "tertiary": return AppTheme.colors.tertiary || AppTheme.colors.secondary;
        case "secondary": return AppTheme.colors.secondary;
        case "teal": return "#009688";
        case "muted": return AppTheme.colors.onSurfaceVariant;
        case "error": return AppTheme.colors.error;
        case "amber": return "#FF8F00";
        default: return tone;
        }
    }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    dim: false
    closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
    padding: 6
    margins: 8
    onClosed: {
        const id = _chosen;
        _chosen = "";
        if (actions) actions.chooseContextMenu(id);
    }
    background: Rectangle {
        radius: 14
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.28)
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.margins: -2
            radius: 16
            color: AppTheme.withAlpha(AppTheme.colors.shadow || "black", 0.18)
            opacity: 0.5
        }
    }

    contentItem: Column { // qmllint disable deferred-property-id
        width: 300
        Repeater {
            model: menu.actions ? menu.actions.contextEntries.length : 0
            delegate: BoundLoader {
                id: row
                required property int index
                readonly property var modelData: menu.actions.contextEntries[row.index] || ({})
                width: 300
                sourceComponent: row.modelData.kind === "header" ? headerCard
                               : row.modelData.kind === "divider" ? divider
                               : row.modelData.kind === "caption" ? caption : entry
                Component {
                    id: caption
                    Text {
                        objectName: "contextMenuCaption"
                        leftPadding: 12
                        topPadding: 4
                        bottomPadding: 4
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Bold
                    }
                }
                Component {
                    id: entry
                    Rectangle {
                        id: item
                        readonly property var e: row.modelData
                        readonly property color faded: AppTheme.withAlpha(AppTheme.colors.onSurface, 0.38)
                        objectName: "contextEntry_" + e.id
                        property bool enabledEntry: e.enabled
                        property string title: e.title
                        height: e.subtitle !== "" ? 48 : 38
                        radius: 10
                        color: mouse.containsMouse && e.enabled ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
                        ChatGlyph {
                            id: icon
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: item.e.icon
                            size: 18
                            color: item.e.enabled ? menu._tone(item.e.tone) : item.faded
                        }
                        Column {
                            anchors.left: icon.right
                            anchors.leftMargin: 12
                            anchors.right: shortcut.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            Text {
                                width: parent.width
                                text: item.e.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: item.e.enabled ? AppTheme.colors.onSurface : item.faded
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 13
                            }
                            Text {
                                width: parent.width
                                visible: item.e.subtitle !== ""
                                text: item.e.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                color: item.e.enabled ? AppTheme.colors.onSurfaceVariant : item.faded
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 11
                            }
                        }
                        Text {
                            id: shortcut
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            visible: item.e.enabled && item.e.shortcut !== ""
                            text: item.e.shortcut
                            textFormat: Text.PlainText
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 11
                            font.weight: Font.Bold
                        }
                        MouseArea {
                            id: mouse
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: item.e.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onClicked: if (item.e.enabled) menu.choose(item.e.id)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: divider
        Item {
            height: 9
            Rectangle { y: 4; width: parent.width; height: 1; color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5) }
        }
    }
    Component {
        id: headerCard
        Item {
            id: headerRoot
            objectName: "contextMenuHeader"
            readonly property var header: menu.actions ? menu.actions.contextHeader : ({})
            height: Math.max(56, info.implicitHeight + 16)
            ConversationAvatar {
                id: avatar
                x: 10
                y: 8
                width: 40
                height: 40
                name: headerRoot.header.name || ""
                url: headerRoot.header.avatar || ""
                radius: 20
            }
            Column {
                id: info
                anchors.left: avatar.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 10
                y: 8
                spacing: 3
                Text {
                    objectName: "contextMenuName"
                    width: parent.width
                    text: headerRoot.header.name || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "contextMenuLine"
                    width: parent.width
                    text: headerRoot.header.line || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
                Flow {
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: headerRoot.header.chips || []
                        delegate: Rectangle {
                            id: contextChip
                            required property var modelData
                            objectName: "contextMenuChip"
                            property string text: modelData.text
                            width: Math.min(chipText.implicitWidth + 12, info.width)
                            height: 20
                            radius: 10
                            color: AppTheme.withAlpha(menu._tone(modelData.tone), 0.14)
                            Text {
                                id: chipText
                                anchors.centerIn: parent
                                width: Math.min(implicitWidth, parent.width - 12)
                                text: contextChip.modelData.text
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: menu._tone(contextChip.modelData.tone)
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 11
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
            }
        }
    }
}
