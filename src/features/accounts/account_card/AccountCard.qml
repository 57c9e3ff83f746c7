pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ravovod

// One managed account in the sidebar: the expanded row (avatar column with pin button and
// drag handle, name row, second line, tags and detail line) or the collapsed tile (the
// avatar alone). Resting the pointer on it opens the account's detail popover beside it;
// a click selects, a right click or long press asks for the context menu.
//
// The card reads its account from row `row` of `listModel`; what it shows is worked out
// by its presenter from the shared account rules.
Item {
    id: card
    objectName: "accountCard"

    property AccountsListModel listModel: null
    property int row: -1
    property var displayOptions: []
    property bool isSelected: false
    property bool isExpanded: true
    property bool canReorder: false
    property int reorderIndex: -1
    // The account's DM line in one object (status, reason, message, line1RuntimeState,
    // line1LastError, refreshing): a changed line updates the card once.
    property var dmValues: null
    property bool isCurrentUserDeactivated: false
    // A drag is under way in the list (hover popovers stay closed meanwhile).
    property bool listDragging: false
    // Non-empty: the group divider with this label is drawn above the card (the first of the
    // other accounts after the pinned group).
    property string groupLabel: ""
    readonly property real topInset: groupLabel !== "" ? (isExpanded ? 32 : 13) : 0

    signal tapped()
    signal longPressed()
    // The pointer's position in window (scene) coordinates.
    signal secondaryTapped(point scenePosition)
    signal togglePinRequested()
    // The drag handle: pressed, moved and released, with the pointer's scene y.
    signal dragStarted(real sceneY)
    signal dragMoved(real sceneY)
    signal dragEnded(real sceneY)

    readonly property alias presenter: presenter
    readonly property alias hoverState: hoverState
    readonly property string accountId: presenter.accountId

    implicitWidth: 256
    implicitHeight: topInset + (isExpanded ? Math.max(expanded.implicitHeight + 20, 60) : 56)

    SidebarTone {
        id: toneMap
    }

    AccountCardPresenter {
        id: presenter
        listModel: card.listModel
        row: card.row
        displayOptions: card.displayOptions
        uiLanguage: Qt.uiLanguage
        dmLine: card.dmValues || ({})
        isCurrentUserDeactivated: card.isCurrentUserDeactivated
    }

    AccountCardHover {
        id: hoverState
        target: body
    }
    onListDraggingChanged: if (listDragging) hoverState.clicked()
    Component.onDestruction: hoverState.reset()

    // ---- background by state -----------------------------------------------------------
    readonly property string look: isSelected ? "selected"
                                  : presenter.isChatBlocked ? "blocked"
                                  : (isExpanded && hoverState.hovering) ? "hovered" : "plain"

    // ---- group divider above the first of the other accounts ---------------------------------
    Item {
        id: groupDivider
        objectName: card.groupLabel !== "" ? "accountGroupDivider" : "accountGroupDividerNone"
        visible: card.groupLabel !== ""
        width: card.width
        height: card.topInset
        // Drawn above one card of the list only: made only there.
        BoundLoader {
            anchors.fill: parent
            active: card.groupLabel !== ""
            sourceComponent: Item {
                Row {
                    visible: card.isExpanded
                    anchors.centerIn: parent
                    width: parent.width - 16
                    spacing: 8
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: (parent.width - dividerLabel.implicitWidth - 16) / 2
                        height: 1
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: "transparent" }
                            GradientStop { position: 1; color: AppTheme.colors.outlineVariant }
                        }
                    }
                    Text {
                        id: dividerLabel
                        objectName: "accountGroupDividerLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.groupLabel
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 11
                        font.letterSpacing: 0.4
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: (parent.width - dividerLabel.implicitWidth - 16) / 2
                        height: 1
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: AppTheme.colors.outlineVariant }
                            GradientStop { position: 1; color: "transparent" }
                        }
                    }
                }
                Rectangle {
                    visible: !card.isExpanded
                    anchors.centerIn: parent
                    width: parent.width - 12
                    height: 1
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 0.5; color: AppTheme.colors.outlineVariant }
                        GradientStop { position: 1; color: "transparent" }
                    }
                }
            }
        }
    }

    // The card itself, below the divider when there is one.
    Item {
        id: body
        objectName: "cardBody"
        y: card.topInset
        width: card.width
        height: card.height - card.topInset

        // The shadow and the selected fill are made only for the card that shows them: most
        // cards are plain, and a list fills its visible cards in one frame.
        BoundLoader {
            objectName: "cardShadow"
            anchors.fill: parent
            active: card.look === "selected" || (card.look === "blocked" && card.isExpanded)
            sourceComponent: SoftShadow {
                radius: 12
                color: card.look === "selected" ? AppTheme.colors.primary : AppTheme.colors.error
                strength: card.look === "selected" ? (AppTheme.isDark ? 0.20 : 0.12) : 0.10
                blur: 12
                offsetY: 4
            }
        }
        BoundLoader {
            objectName: "cardSelectedFill"
            anchors.fill: parent
            active: card.look === "selected"
            sourceComponent: GradientBox {
                radius: 12
                gradient: AppTheme.helpers.selectedListCardGradient
                borderColor: AppTheme.helpers.selectedListCardOutlineColor
                borderWidth: 1.05
            }
        }
        Rectangle {
            objectName: "cardBackground"
            anchors.fill: parent
            visible: card.look !== "selected"
            radius: 12
            color: card.look === "blocked" ? AppTheme.withAlpha(AppTheme.colors.errorContainer, card.isExpanded ? 0.28 : 0.22)
                 : card.look === "hovered" ? AppTheme.withAlpha(AppTheme.workstation.surfaceColor, AppTheme.isDark ? 0.55 : 0.75)
                 : "transparent"
            border.width: card.look === "blocked" ? (card.isExpanded ? 1.2 : 1.1) : (card.look === "hovered" ? 1 : 0)
            border.color: card.look === "blocked" ? AppTheme.withAlpha(AppTheme.colors.error, card.isExpanded ? 0.58 : 0.52)
                        : AppTheme.colors.outlineVariant
            Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutCubic } }
        }

        // ---- pointer handling ----------------------------------------------------------------
        MouseArea {
            id: cardMouse
            objectName: "cardMouseArea"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: presenter.isChatBlocked ? Qt.ForbiddenCursor : Qt.PointingHandCursor
            onEntered: if (!card.listDragging) hoverState.cardEntered()
            onExited: hoverState.cardExited()
            onPositionChanged: if (!card.listDragging) hoverState.cardMoved()
            onPressed: function(mouse) {
                hoverState.clicked();
                if (mouse.button === Qt.RightButton)
                    card.secondaryTapped(cardMouse.mapToItem(null, mouse.x, mouse.y));
            }
            onClicked: function(mouse) {
                if (mouse.button === Qt.LeftButton) card.tapped();
            }
            onPressAndHold: function(mouse) {
                if (mouse.button !== Qt.LeftButton) return;
                hoverState.clicked();
                card.longPressed();
            }
        }

        // ---- expanded form ----------------------------------------------------------------------
        // Made by an asynchronous Loader: the card itself (its frame, pointer handling and
        // presenter) comes with the list, what it draws in the frames after. A list makes all
        // the cards it shows in one frame, and that frame would also lay out, paint and load
        // the glyphs of every card's texts and pictures; this spreads them over the next
        // frames, and the card grows to its full height once its contents are there.
        Item {
            id: expanded
            visible: card.isExpanded
            x: 10
            y: 10
            width: card.width - 20
            // Before the contents: the height of the picture column with its pin button.
            implicitHeight: details.item ? (details.item as Item).implicitHeight : 70
            height: implicitHeight

            BoundLoader {
                id: details
                objectName: "cardDetails"
                width: expanded.width
                asynchronous: true
                sourceComponent: cardDetails
            }
        }

        // ---- collapsed form -----------------------------------------------------------------------
        Item {
            id: collapsed
            objectName: "cardCollapsed"
            visible: !card.isExpanded
            anchors.fill: parent
            // Made only while folded: the open sidebar makes a card per visible row at once.
            BoundLoader {
                anchors.centerIn: parent
                width: 40
                height: 40
                active: !card.isExpanded
                sourceComponent: collapsedMarks
            }
        }
    }
    // The expanded card's contents: the picture with its marks, the pin button and drag
    // handle, the name with its icons, the second line, the tags and the detail line.
    Component {
        id: cardDetails
        Item {
            id: detailsRoot
            implicitHeight: Math.max(leftColumn.implicitHeight, info.implicitHeight)

            AccountCardAvatar {
                objectName: "cardAvatar"
                url: presenter.avatarUrl
            }
            // The name, narrowed by the name-row icons beside it.
            Item {
                x: 50
                width: detailsRoot.width - 50 - (nameRow.showIcons ? iconRow.width + 4 : 0)
                height: 20
                Text {
                    objectName: "cardPrimaryLine"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    text: presenter.primaryLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
            }
            Item {
                width: 40
                height: 40
                // The marks on the picture are made only while shown: most cards show
                // few of them, and a list makes its visible cards in one frame.
                // AI auto-reply mark in the middle of the picture.
                BoundLoader {
                    active: presenter.isAiAutoReply
                    anchors.centerIn: parent
                    sourceComponent: Rectangle {
                        width: 20
                        height: 20
                        radius: 10
                        color: toneMap.purple
                        SidebarGlyph { anchors.centerIn: parent; name: "robot"; size: 13; color: "white"; strokeWidth: 2.2 }
                    }
                }
                StatusDot {
                    visible: presenter.showStatusDot
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.rightMargin: -1
                    anchors.bottomMargin: -1
                    dotColor: toneMap.color(presenter.statusColor)
                }
                BoundLoader {
                    active: presenter.unreadText !== ""
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.rightMargin: -7
                    anchors.topMargin: -5
                    sourceComponent: UnreadPill {
                        objectName: "cardUnreadBadge"
                        text: presenter.unreadText
                    }
                }
                BoundLoader {
                    active: presenter.notificationText !== ""
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.leftMargin: -7
                    anchors.topMargin: -5
                    sourceComponent: UnreadPill {
                        objectName: "cardNotificationBadge"
                        text: presenter.notificationText
                        fill: toneMap.orange
                        ink: "white"
                    }
                }
                BoundLoader {
                    active: presenter.isPinned && presenter.notificationCount === 0
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.leftMargin: -4
                    anchors.topMargin: -4
                    sourceComponent: Rectangle {
                        objectName: "cardPinMark"
                        width: 16
                        height: 16
                        radius: 8
                        color: toneMap.amber
                        SidebarGlyph { anchors.centerIn: parent; name: "pin"; size: 10; color: "white"; strokeWidth: 2.4 }
                    }
                }
            }
            Column {
                id: leftColumn
                width: 40
                spacing: 0

                // The picture and the gap below it.
                Item { width: 1; height: 48 }
                Rectangle {
                    id: pinButton
                    objectName: "cardPinButton"
                    width: 40
                    height: 22
                    radius: 7
                    color: presenter.isPinned ? AppTheme.withAlpha(toneMap.amber, 0.16)
                           : pinMouse.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
                    SidebarGlyph {
                        anchors.centerIn: parent
                        name: "pin"
                        size: 14
                        filled: presenter.isPinned
                        color: presenter.isPinned ? toneMap.amber : AppTheme.colors.onSurfaceVariant
                    }
                    MouseArea {
                        id: pinMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onPressed: hoverState.clicked()
                        onClicked: card.togglePinRequested()
                    }
                }
                Item { width: 1; height: 4; visible: dragHandle.visible }
                Rectangle {
                    id: dragHandle
                    objectName: "cardDragHandle"
                    visible: !presenter.isPinned && card.canReorder
                    width: 40
                    height: 22
                    radius: 7
                    color: handleMouse.containsMouse || handleMouse.pressed ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent"
                    SidebarGlyph {
                        anchors.centerIn: parent
                        name: "drag"
                        size: 14
                        strokeWidth: 2.6
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    MouseArea {
                        id: handleMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: card.reorderIndex >= 0
                        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                        preventStealing: true
                        onPressed: function(mouse) {
                            hoverState.clicked();
                            card.dragStarted(mapToItem(null, mouse.x, mouse.y).y);
                        }
                        onPositionChanged: function(mouse) {
                            if (pressed) card.dragMoved(mapToItem(null, mouse.x, mouse.y).y);
                        }
                        onReleased: function(mouse) { card.dragEnded(mapToItem(null, mouse.x, mouse.y).y) }
                        onCanceled: card.dragEnded(-1)
                    }
                }
            }

            Column {
                id: info
                objectName: "cardInfo"
                x: 50
                width: detailsRoot.width - 50
                spacing: 3
                readonly property bool full: width >= 50
                readonly property bool rich: width >= 120

                Item {
                    id: nameRow
                    width: info.width
                    height: 20
                    readonly property int iconCount: presenter.nameIconModel.count
                    readonly property bool showIcons: info.full && iconCount > 0 && width >= 80
                                                      && iconCount * 18 + 4 <= width * 0.4
                    Row {
                        id: iconRow
                        objectName: "cardNameIcons"
                        visible: nameRow.showIcons
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        // The presenter keeps the entries in place: a changed value
                        // updates its delegate instead of remaking the row.
                        Repeater {
                            model: nameRow.showIcons ? presenter.nameIconModel : null
                            Item {
                                id: nameIcon
                                required property string entryKey
                                required property string entryIcon
                                required property string entryColor
                                required property string entryTooltip
                                width: 16
                                height: 16
                                SidebarGlyph {
                                    anchors.centerIn: parent
                                    name: nameIcon.entryIcon
                                    size: 14
                                    color: toneMap.color(nameIcon.entryColor)
                                }
                                HoverTip { text: nameIcon.entryTooltip; delayMs: 500 }
                                MouseArea {
                                    anchors.fill: parent
                                    visible: nameIcon.entryKey === "tiktokProfile"
                                    cursorShape: Qt.PointingHandCursor
                                    onPressed: hoverState.clicked()
                                    onClicked: presenter.openTiktokProfile()
                                }
                            }
                        }
                    }
                }
                Text {
                    objectName: "cardSecondLine"
                    visible: info.full && text !== ""
                    width: info.width
                    text: presenter.secondLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
                Flow {
                    id: tagRow
                    objectName: "cardTags"
                    visible: info.rich && presenter.tagModel.count > 0
                    width: info.width
                    spacing: 4
                    Repeater {
                        model: info.rich ? presenter.tagModel : null
                        AccountCardTag {
                            required property string entryKey
                            required property string entryText
                            required property string entryColor
                            required property string entryIcon
                            required property string entryTooltip
                            objectName: "cardTag_" + entryKey
                            text: entryText
                            icon: entryKey === "status" ? toneMap.statusGlyph(presenter.status) : entryIcon
                            tone: toneMap.color(entryColor)
                            tooltip: entryTooltip
                            maxWidth: entryKey === "dm" ? 136 : info.width
                        }
                    }
                }
                Text {
                    objectName: "cardDetailLine"
                    visible: info.rich && text !== ""
                    width: info.width
                    text: presenter.detailLine
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                }
            }
        }
    }
    Component {
        id: collapsedMarks
        Item {
            AccountCardAvatar {
                url: presenter.avatarUrl
            }
            StatusDot {
                visible: presenter.showStatusDot
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: -1
                anchors.bottomMargin: -1
                dotColor: toneMap.color(presenter.statusColor)
            }
            UnreadPill {
                objectName: "cardCompactUnreadBadge"
                visible: presenter.unreadText !== ""
                compact: true
                text: presenter.unreadText
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.rightMargin: -6
                anchors.topMargin: -4
            }
            Rectangle {
                objectName: "cardPinStar"
                visible: presenter.isPinned
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.leftMargin: -4
                anchors.topMargin: -4
                width: 16
                height: 16
                radius: 8
                color: toneMap.amber
                SidebarGlyph { anchors.centerIn: parent; name: "star"; size: 11; filled: true; color: "white"; strokeWidth: 1.2 }
            }
        }
    }

    // ---- hover popover (drawn over the whole window) -----------------------------------------
    function _overlayHost() {
        if (card.Window.window) return card.Window.window.contentItem;
        let top = card;
        while (top.parent) top = top.parent;
        return top;
    }
    BoundLoader {
        id: popoverLoader
        active: hoverState.popoverVisible
        sourceComponent: Item {
            id: popFrame
            objectName: "accountCardPopover"
            parent: card._overlayHost()
            z: 1000
            x: hoverState.popoverX
            y: hoverState.popoverY
            width: hoverState.popoverWidth
            height: hoverState.popoverHeight
            opacity: 0
            scale: 0.95
            transformOrigin: Item.TopLeft
            Component.onCompleted: { opacity = 1; scale = 1 }
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
            Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

            SoftShadow {
                anchors.fill: parent
                radius: 18
                color: AppTheme.colors.shadow
                strength: AppTheme.isDark ? 0.40 : 0.18
                blur: 22
                offsetY: 8
            }
            HoverHandler {
                onHoveredChanged: hovered ? hoverState.popoverEntered() : hoverState.popoverExited()
            }
            BoundLoader {
                anchors.fill: parent
                // The popover's file, loaded by its address when a card first shows it: named
                // here as a component, its type would be loaded with the sidebar's cards.
                sourceComponent: Qt.createComponent("../account_detail_popover/AccountDetailPopover.qml",
                                                    Component.PreferSynchronous, popFrame)
                onLoaded: item.account = Qt.binding(function() { return presenter.account; })
            }
        }
    }
}
