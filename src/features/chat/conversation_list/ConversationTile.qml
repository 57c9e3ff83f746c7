pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ravovod

// One row of the conversation list: in the expanded pane a card with the peer's avatar,
// name, marks, latest message (or the typing line), last activity time and unread count;
// in the collapsed pane the avatar alone with its marks. Resting the pointer on it opens
// the peer's profile card beside it; a click opens the conversation.
//
// The row reads its conversation from row `row` of `listModel`; what it shows is worked
// out by its presenter, so the delegate stays a plain drawing.
Item {
    id: tile
    objectName: "conversationTile"

    property ConversationListModel listModel: null
    property MessageProvider messageProvider: null
    property int row: -1
    // The workspace's account (for rows without their own account id).
    property string accountId: ""
    property bool collapsed: false
    property bool dragging: false
    // On Windows, macOS and Linux moving the pointer with the button held drags the
    // conversation (onto a custom group or the drop zone); elsewhere nothing drags.
    readonly property bool immediateDrag: Qt.platform.os === "windows" || Qt.platform.os === "osx" || Qt.platform.os === "linux"

    signal activated(string conversationId)
    // A drag of this conversation, in scene positions; `dropped` is false when cancelled.
    signal dragStarted(string conversationId, point scenePosition)
    signal dragMoved(point scenePosition)
    signal dragFinished(point scenePosition, bool dropped)
    // Right click (scene position) or long press (no position): the context menu's hook.
    signal contextMenuRequested(string conversationId, point scenePosition, bool hasPosition)

    readonly property alias presenter: presenter
    readonly property alias hoverState: hoverState
    readonly property alias conversationId: presenter.conversationId

    // The preview's fixed words, translated once per row: the preview's binding, run on every
    // reuse, then reads typed values only (a translation call in it would take the whole
    // binding, and the row's text with it, through the script engine).
    readonly property string _pictureText: qsTr("图片")
    readonly property string _noMessageText: qsTr("暂无消息")

    implicitWidth: 280
    implicitHeight: collapsed ? 56 : Math.max(64, content.implicitHeight + 20)

    ConversationTilePresenter {
        id: presenter
        listModel: tile.listModel
        messageProvider: tile.messageProvider
        row: tile.row
        fallbackAccountId: tile.accountId
    }
    ConversationTileHover {
        id: hoverState
        target: tile
        hasProfile: presenter.hasProfile
        canRefresh: presenter.canRefreshProfile
    }
    // A reused or removed row drops its popover and timers. Timers run only while the
    // pointer is on the row or its popover, or while a popover shows: a row that shows
    // nothing of a hover has nothing to drop (and calls nothing while the list scrolls).
    onRowChanged: {
        if (hoverState.hovering || hoverState.hoveringPopover || hoverState.popoverVisible || hoverState.suppressed)
            hoverState.reset();
    }
    Component.onDestruction: hoverState.reset()

    Item {
        id: card
        anchors.fill: parent
        anchors.leftMargin: tile.collapsed ? 4 : 8
        anchors.rightMargin: tile.collapsed ? 4 : 8
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        opacity: tile.dragging ? 0.46 : 1

        // The selected row's card: one row of the list at a time, so made only there.
        BoundLoader {
            anchors.fill: parent
            active: presenter.selected
            sourceComponent: GradientBox {
                radius: 12
                gradient: AppTheme.helpers.selectedListCardGradient
                borderColor: AppTheme.helpers.selectedListCardOutlineColor
                borderWidth: 1.05
            }
        }
        Rectangle {
            anchors.fill: parent
            visible: !presenter.selected && mouse.containsMouse
            radius: 12
            color: AppTheme.withAlpha(AppTheme.workstation.surfaceColor, AppTheme.isDark ? 0.55 : 0.75)
            border.width: 1
            border.color: AppTheme.colors.outlineVariant
        }

        // ---- expanded card --------------------------------------------------------------
        Item {
            id: content
            visible: !tile.collapsed
            x: 10
            y: 10
            width: card.width - 20
            implicitHeight: Math.max(avatar.height, column.implicitHeight)
            readonly property bool wide: width >= 210

            ConversationAvatar {
                id: avatar
                url: presenter.avatarUrl
                initial: presenter.initial
                radius: 18
            }
            Column {
                id: column
                x: avatar.width + 10
                width: content.width - x - (content.wide ? meta.width + 8 : 0)
                spacing: 3
                Row {
                    width: parent.width
                    spacing: 4
                    Text {
                        objectName: "conversationTileName"
                        width: Math.min(implicitWidth, parent.width - (pin.visible ? pin.width + 4 : 0)
                                        - (deactivated.visible ? deactivated.width + 4 : 0)
                                        - (cardBadge.visible ? cardBadge.width + 4 : 0))
                        text: presenter.userName
                        textFormat: Text.PlainText
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    ContactCardStatusBadge {
                        id: cardBadge
                        anchors.verticalCenter: parent.verticalCenter
                        compact: true
                        accountId: presenter.accountId
                        conversationId: presenter.conversationId
                    }
                    SidebarGlyph {
                        id: pin
                        objectName: "conversationTilePin"
                        visible: presenter.isPinned
                        anchors.verticalCenter: parent.verticalCenter
                        name: "pin"
                        size: 13
                        color: AppTheme.colors.primary
                        HoverTip { objectName: "conversationTilePinTip"; text: qsTr("本地已顶置"); delayMs: 240 }
                    }
                    Rectangle {
                        id: deactivated
                        objectName: "conversationTileDeactivated"
                        visible: presenter.userDeactivated
                        anchors.verticalCenter: parent.verticalCenter
                        width: deactivatedText.implicitWidth + 10
                        height: 16
                        radius: 8
                        color: AppTheme.colors.errorContainer
                        Text {
                            id: deactivatedText
                            anchors.centerIn: parent
                            text: qsTr("已注销")
                            textFormat: Text.PlainText
                            color: AppTheme.colors.onErrorContainer
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                        }
                    }
                }
                Text {
                    objectName: "conversationTileTyping"
                    visible: presenter.isTyping
                    width: parent.width
                    text: qsTr("正在输入…")
                    textFormat: Text.PlainText
                    color: AppTheme.colors.primary
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.italic: true
                    elide: Text.ElideRight
                }
                ConversationLatestMessagePreview {
                    visible: !presenter.isTyping
                    width: parent.width
                    isPicture: presenter.previewIsPicture
                    pictureUrl: presenter.previewPictureUrl
                    text: presenter.previewIsPicture ? tile._pictureText : presenter.previewText !== "" ? ConversationTexts.shownPreview(presenter.previewText, Qt.uiLanguage) : tile._noMessageText
                    thumbSize: 28
                }
                BoundLoader {
                    active: !content.wide
                    visible: active
                    anchors.right: parent.right
                    sourceComponent: Row {
                        spacing: 6
                        Text {
                            text: presenter.timeText
                            textFormat: Text.PlainText
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 11
                        }
                        UnreadPill {
                            visible: presenter.unreadCount > 0
                            text: presenter.unreadText
                            compact: true
                        }
                    }
                }
                // The custom group's chip (tinted with its colour), then the first two system groups.
                // A reused row whose chip count stays keeps its chips and rewrites their texts
                // instead of making new ones.
                Flow {
                    objectName: "conversationTileGroupChips"
                    visible: presenter.groupChips.count > 0
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: presenter.groupChips
                        delegate: Rectangle {
                            id: groupChip
                            required property int index
                            required property string label
                            required property string groupColor
                            required property bool custom
                            objectName: "conversationTileGroupChip_" + groupChip.index
                            readonly property color tint: groupChip.custom ? groupChip.groupColor : AppTheme.colors.onSurfaceVariant
                            // The flow spans the column.
                            width: Math.min(chipText.implicitWidth + 12, groupChip.parent ? groupChip.parent.width : 0)
                            height: 18
                            radius: 9
                            color: groupChip.custom ? AppTheme.withAlpha(groupChip.tint, 0.14) : AppTheme.colors.surfaceContainerHigh
                            Text {
                                id: chipText
                                objectName: "conversationTileGroupChipText"
                                anchors.centerIn: parent
                                width: Math.min(implicitWidth, parent.width - 12)
                                text: groupChip.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: groupChip.tint
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 10
                                font.weight: groupChip.custom ? Font.Bold : Font.Normal
                            }
                        }
                    }
                }
            }
            Column {
                id: meta
                visible: content.wide
                anchors.right: parent.right
                spacing: 6
                Text {
                    objectName: "conversationTileTime"
                    anchors.right: parent.right
                    text: presenter.timeText
                    textFormat: Text.PlainText
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                    // Asked for only while the pointer rests on the time (not on every reuse).
                    HoverTip { id: timeTip; text: timeTip.hovered ? presenter.detailedTimeText : ""; delayMs: 250 }
                }
                UnreadPill {
                    objectName: "conversationTileUnread"
                    anchors.right: parent.right
                    visible: presenter.unreadCount > 0
                    text: presenter.unreadText
                    compact: true
                }
            }
        }

        // ---- collapsed card ---------------------------------------------------------------
        BoundLoader {
            active: tile.collapsed
            anchors.centerIn: parent
            sourceComponent: Item {
                width: 40
                height: 40
                ConversationAvatar {
                    url: presenter.avatarUrl
                    initial: presenter.initial
                    radius: 20
                    labelPixelSize: 18
                    HoverTip { text: presenter.userName; delayMs: 320 }
                }
                Rectangle {
                    visible: presenter.isPinned
                    x: -3; y: -3
                    width: 14; height: 14; radius: 7
                    color: AppTheme.colors.primary
                    SidebarGlyph { anchors.centerIn: parent; name: "pin"; size: 9; color: AppTheme.colors.onPrimary; strokeWidth: 2.2 }
                }
                Rectangle {
                    visible: presenter.userDeactivated
                    x: parent.width - 11; y: parent.height - 11
                    width: 14; height: 14; radius: 7
                    color: AppTheme.colors.error
                    SidebarGlyph { anchors.centerIn: parent; name: "person_off"; size: 9; color: AppTheme.colors.onError; strokeWidth: 2.2 }
                }
                MiniUnreadBadge {
                    visible: presenter.unreadCount > 0
                    z: 2
                    x: parent.width - width + 6
                    y: -5
                    count: Math.min(presenter.unreadCount, 1000)
                    compact: true
                }
            }
        }

        MouseArea {
            id: mouse
            objectName: "conversationTileMouseArea"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: Qt.PointingHandCursor
            onEntered: hoverState.cardEntered()
            onExited: hoverState.cardExited()
            // The list does not take a held-button move away from the row: it drags.
            preventStealing: tile.immediateDrag
            property point _pressAt: Qt.point(0, 0)
            property bool _armed: false
            property bool _dragged: false
            onPositionChanged: function(m) {
                hoverState.cardMoved();
                if (!(m.buttons & Qt.LeftButton) || !_armed) return;
                const scene = mouse.mapToItem(null, m.x, m.y);
                if (!tile.dragging) {
                    if (Math.abs(m.x - _pressAt.x) + Math.abs(m.y - _pressAt.y) < Qt.styleHints.startDragDistance) return;
                    _dragged = true;
                    tile.dragging = true;
                    tile.dragStarted(presenter.conversationId, scene);
                } else {
                    tile.dragMoved(scene);
                }
            }
            onReleased: function(m) {
                _armed = false;
                if (!tile.dragging) return;
                tile.dragging = false;
                tile.dragFinished(mouse.mapToItem(null, m.x, m.y), true);
            }
            onCanceled: {
                _armed = false;
                if (!tile.dragging) return;
                tile.dragging = false;
                tile.dragFinished(Qt.point(0, 0), false);
            }
            onPressed: function(m) {
                hoverState.clicked();
                _dragged = false;
                _armed = m.button === Qt.LeftButton && tile.immediateDrag;
                _pressAt = Qt.point(m.x, m.y);
                if (m.button === Qt.RightButton)
                    tile.contextMenuRequested(presenter.conversationId, mouse.mapToItem(null, m.x, m.y), true);
            }
            onPressAndHold: if (!_dragged) tile.contextMenuRequested(presenter.conversationId, Qt.point(0, 0), false)
            onClicked: function(m) {
                if (m.button !== Qt.LeftButton || _dragged) return;
                presenter.open();
                tile.activated(presenter.conversationId);
            }
        }
    }

    // ---- hover popover (drawn over the whole window) -------------------------------------
    function _overlayHost() {
        if (tile.Window.window) return tile.Window.window.contentItem;
        let top = tile;
        while (top.parent) top = top.parent;
        return top;
    }
    BoundLoader {
        id: popoverLoader
        active: hoverState.popoverVisible
        sourceComponent: Item {
            objectName: "conversationProfilePopover"
            parent: tile._overlayHost()
            z: 1000
            x: hoverState.popoverX
            y: hoverState.popoverY
            width: hoverState.popoverWidth
            height: profileLoader.item ? (profileLoader.item as Item).implicitHeight : hoverState.popoverHeight
            SoftShadow {
                anchors.fill: parent
                radius: 12
                color: AppTheme.colors.shadow
                strength: AppTheme.isDark ? 0.40 : 0.18
                blur: 18
                offsetY: 6
            }
            HoverHandler {
                onHoveredChanged: hovered ? hoverState.popoverEntered() : hoverState.popoverExited()
            }
            BoundLoader {
                id: profileLoader
                width: parent.width
                sourceComponent: Component { ConversationUserProfileCard {} }
                onLoaded: {
                    item.messageProvider = Qt.binding(function() { return tile.messageProvider; });
                    item.conversationId = Qt.binding(function() { return presenter.conversationId; });
                    item.accountId = Qt.binding(function() { return presenter.accountId; });
                    item.showRefreshAction = Qt.binding(function() { return presenter.canRefreshProfile; });
                    item.refreshRequested.connect(presenter.refreshProfile);
                }
            }
        }
    }
}
