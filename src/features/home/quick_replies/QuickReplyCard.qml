import QtQuick
import Ravovod

// One template in the quick-replies list: tick box (managers), title, category chip,
// "Disabled" chip, the content, the use count, the send button and the more-actions button,
// with a stripe in the category's accent colour. A tap ticks (managers) or sends (others).
Rectangle {
    id: card
    objectName: "quickReplyCard_" + replyId

    required property int index
    required property var replyId
    required property string title
    required property string content
    required property string categoryLabel
    required property int accent
    required property bool isActive
    required property var usageCount
    required property bool selected
    required property bool sending

    property QuickReplyPanelState panelState
    property bool compact: false
    property bool dense: false
    property color accentColor: AppTheme.colors.primary
    readonly property bool manager: panelState ? panelState.canManage : false

    signal moreRequested(var replyId, Item anchor)

    height: body.implicitHeight + (dense ? 16 : 20)
    radius: 12
    color: selected ? AppTheme.over(AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.55), AppTheme.colors.surface)
                    : (index % 2 === 0 ? AppTheme.colors.surfaceContainerLow : AppTheme.colors.surfaceContainer)
    border.width: selected ? 1.5 : 1
    border.color: selected ? AppTheme.colors.primary : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)

    // The deeper shadow of a ticked card.
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: parent.radius
        visible: card.selected
        color: AppTheme.withAlpha(AppTheme.colors.primary, 0.18)
    }

    Rectangle {
        objectName: "quickReplyStripe"
        x: 0
        y: 6
        width: card.selected ? 5 : 4
        height: parent.height - 12
        radius: 2
        color: card.accentColor
    }

    TapHandler {
        onTapped: {
            if (!card.panelState) return;
            if (card.manager) card.panelState.toggleSelected(card.replyId);
            else card.panelState.tapCard(card.replyId);
        }
    }

    Column {
        id: body
        x: card.dense ? 12 : 14
        y: card.dense ? 8 : 10
        width: card.width - x - (card.dense ? 8 : 10)
        spacing: card.dense ? 4 : 6

        Row {
            width: parent.width
            spacing: 6
            Rectangle {
                id: tick
                objectName: "quickReplyTick"
                visible: card.manager
                width: 16
                height: 16
                radius: 4
                anchors.verticalCenter: parent.verticalCenter
                color: card.selected ? AppTheme.colors.primary : "transparent"
                border.width: card.selected ? 0 : 1.5
                border.color: AppTheme.colors.outline
                ChatGlyph { anchors.centerIn: parent; visible: card.selected; name: "done"; size: 12; color: AppTheme.colors.onPrimary }
            }
            Text {
                objectName: "quickReplyTitle"
                width: parent.width - (tick.visible ? tick.width + 6 : 0) - categoryChip.width - 6
                anchors.verticalCenter: parent.verticalCenter
                text: card.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: card.dense ? 13 : 14
                font.weight: Font.Bold
            }
            QuickReplyMetaChip {
                id: categoryChip
                objectName: "quickReplyCategoryChip"
                anchors.verticalCenter: parent.verticalCenter
                icon: "badge"
                text: card.categoryLabel
                dense: card.dense
                maxWidth: card.dense ? 74 : 96
            }
        }
        QuickReplyMetaChip {
            objectName: "quickReplyDisabledChip"
            visible: card.manager && !card.isActive
            icon: "block"
            text: qsTr("已停用")
            dense: card.dense
            maxWidth: 86
            tone: AppTheme.colors.errorContainer
            ink: AppTheme.colors.onErrorContainer
        }
        Text {
            objectName: "quickReplyContent"
            width: parent.width
            text: card.content
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: card.dense ? 4 : 6
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            lineHeight: 1.3
        }
        Item {
            width: parent.width
            height: card.dense ? 28 : 30
            Row {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                ChatGlyph { name: "swap_vert"; size: 13; color: AppTheme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    objectName: "quickReplyUsage"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("使用 %1 次").arg(card.usageCount)
                    textFormat: Text.PlainText
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                QuickReplyButton {
                    objectName: "quickReplySend"
                    height: card.dense ? 28 : 30
                    icon: "send"
                    busy: card.sending
                    text: card.sending ? qsTr("发送中") : (card.compact ? qsTr("发") : qsTr("发送"))
                    enabled: card.panelState && card.panelState.canSend && !card.sending
                    onClicked: card.panelState.send(card.replyId)
                }
                ChatIconButton {
                    id: more
                    objectName: "quickReplyMore"
                    visible: card.manager
                    width: card.dense ? 28 : 30
                    height: width
                    icon: "more"
                    tooltip: qsTr("更多操作")
                    enabled: card.panelState && !card.panelState.saving
                    onClicked: card.moreRequested(card.replyId, more)
                }
            }
        }
    }
}
