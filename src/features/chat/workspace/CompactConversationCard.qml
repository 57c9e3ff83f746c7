pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ravovod

// One card of the compact strip: avatar, name and marks (deactivated peer in the wide set,
// pin, unread), then the typing line or the latest message. A tap opens the conversation;
// a right click (at the pointer) or a long press opens its menu; resting on it shows the
// peer's profile below, above or beside the card. Any press hides the popover until the
// pointer leaves the card.
Item {
    id: card
    objectName: "compactConversationCard"

    property ConversationListModel listModel: null
    property MessageProvider messageProvider: null
    property int row: -1
    property string accountId: ""
    property var metrics: ({})

    signal contextMenuRequested(string conversationId, point scenePosition, bool hasPosition)

    readonly property alias presenter: presenter
    readonly property alias hoverState: hoverState
    readonly property string conversationId: presenter.conversationId
    readonly property bool narrow: metrics.compact === true

    width: metrics.cardWidth || 170

    ConversationTilePresenter {
        id: presenter
        listModel: card.listModel
        messageProvider: card.messageProvider
        row: card.row
        fallbackAccountId: card.accountId
    }
    CompactCardHover {
        id: hoverState
        target: card
        hasProfile: presenter.hasProfile
        canRefresh: presenter.canRefreshProfile
    }
    onRowChanged: hoverState.reset()
    Component.onDestruction: hoverState.reset()

    GradientBox {
        anchors.fill: parent
        visible: presenter.selected
        radius: 14
        gradient: AppTheme.helpers.selectedListCardGradient
        borderColor: AppTheme.helpers.selectedListCardOutlineColor
        borderWidth: 1.05
    }
    Rectangle {
        anchors.fill: parent
        visible: !presenter.selected
        radius: 14
        color: AppTheme.withAlpha(AppTheme.workstation.surfaceColor, 0.72)
        border.width: 1
        border.color: mouse.containsMouse ? AppTheme.colors.outlineVariant : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.45)
    }

    Column {
        x: card.metrics.cardPaddingX || 12
        y: card.metrics.cardPaddingY || 10
        width: card.width - 2 * x
        spacing: card.metrics.previewGap || 8
        Row {
            width: parent.width
            spacing: card.metrics.avatarGap || 8
            ConversationAvatar {
                id: avatar
                width: 2 * (card.metrics.avatarRadius || 14)
                height: width
                radius: width / 2
                initial: presenter.initial
                url: presenter.avatarUrl
                labelPixelSize: 11
            }
            Text {
                objectName: "compactCardName"
                width: parent.width - avatar.width - parent.spacing - marks.width
                anchors.verticalCenter: avatar.verticalCenter
                text: presenter.userName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: card.metrics.nameFontSize || 14
                font.weight: Font.Bold
            }
            Row {
                id: marks
                anchors.verticalCenter: avatar.verticalCenter
                spacing: 4
                ChatGlyph {
                    visible: presenter.userDeactivated && !card.narrow
                    name: "person_off"
                    size: 14
                    color: AppTheme.colors.error
                }
                ChatGlyph {
                    visible: presenter.isPinned
                    name: "push_pin"
                    size: card.narrow ? 12 : 13
                    color: AppTheme.colors.primary
                }
                MiniUnreadBadge {
                    visible: presenter.unreadCount > 0
                    count: presenter.unreadCount
                    compact: card.narrow
                }
            }
        }
        BoundLoader {
            width: parent.width
            sourceComponent: presenter.isTyping ? typing : preview
        }
    }
    Component {
        id: typing
        Text {
            objectName: "compactCardTyping"
            text: qsTr("正在输入…")
            textFormat: Text.PlainText
            font.italic: true
            font.weight: Font.DemiBold
            font.family: AppTheme.fontFamily
            font.pixelSize: card.metrics.previewFontSize || 12
            lineHeight: card.metrics.previewLineHeight || 1.3
            maximumLineCount: card.metrics.previewMaxLines || 2
            elide: Text.ElideRight
            color: AppTheme.colors.primary
        }
    }
    Component {
        id: preview
        ConversationLatestMessagePreview {
            isPicture: presenter.previewIsPicture
            pictureUrl: presenter.previewPictureUrl
            text: presenter.previewIsPicture ? qsTr("图片") : presenter.previewText !== "" ? ConversationTexts.shownPreview(presenter.previewText, Qt.uiLanguage) : qsTr("暂无消息")
            maxLines: card.metrics.previewMaxLines || 2
            thumbSize: card.narrow ? 24 : 28
            pixelSize: card.metrics.previewFontSize || 12
        }
    }

    MouseArea {
        id: mouse
        objectName: "compactCardMouseArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onEntered: hoverState.cardEntered()
        onExited: hoverState.cardExited()
        onPositionChanged: hoverState.cardMoved()
        onPressed: (m) => {
            hoverState.clicked();
            if (m.button === Qt.RightButton)
                card.contextMenuRequested(presenter.conversationId, mouse.mapToItem(null, m.x, m.y), true);
        }
        onPressAndHold: card.contextMenuRequested(presenter.conversationId, Qt.point(0, 0), false)
        onClicked: (m) => { if (m.button === Qt.LeftButton) presenter.open(); }
    }

    function _overlayHost() {
        if (card.Window.window) return card.Window.window.contentItem;
        let top = card;
        while (top.parent) top = top.parent;
        return top;
    }
    BoundLoader {
        active: hoverState.popoverVisible
        sourceComponent: Item {
            objectName: "compactProfilePopover"
            parent: card._overlayHost()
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
                    item.messageProvider = Qt.binding(function() { return card.messageProvider; });
                    item.conversationId = Qt.binding(function() { return presenter.conversationId; });
                    item.accountId = Qt.binding(function() { return presenter.accountId; });
                    item.showRefreshAction = Qt.binding(function() { return presenter.canRefreshProfile; });
                    item.refreshRequested.connect(presenter.refreshProfile);
                }
            }
        }
    }
}
