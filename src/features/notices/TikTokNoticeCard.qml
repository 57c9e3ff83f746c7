pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// One TikTok notice in the panel's list: the actor's picture (or the type's icon) with the
// type badge, the title, an unread dot, the relative time, the account and type, the text
// and the action row. Every text that came from TikTok is plain text. It holds nothing:
// its actions go to the panel's state by the notice's key.
Rectangle {
    id: card

    required property string noticeKey
    required property string title
    required property string timeText
    required property string metaText
    required property string content
    required property string typeLabel
    required property string typeIcon
    required property string typeColor
    required property string avatar
    required property bool hasActor
    required property bool isRead
    required property bool selected
    required property bool canOpen
    required property bool canReply
    required property bool canStart
    required property string reason
    required property TikTokNoticePanelState panelState

    objectName: "noticeCard_" + noticeKey
    NoticeColors { id: tones }
    readonly property color tone: tones.of(typeColor)

    implicitHeight: body.implicitHeight + 20
    radius: 16
    color: selected ? AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.34)
                    : AppTheme.withAlpha(AppTheme.colors.surfaceContainerLow, 0.92)
    border.width: 1
    border.color: selected ? AppTheme.withAlpha(AppTheme.colors.primary, 0.36)
                : !isRead ? AppTheme.withAlpha(tone, 0.30)
                : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.24)

    // A preview of a few lines lays out a bounded part of a long text (one of megabytes laid
    // out whole held the window): its first 1,000 units, a surrogate pair kept whole.
    function previewOf(text: string): string {
        if (text.length <= 1000) return text;
        const cut = text.charCodeAt(999) >= 0xD800 && text.charCodeAt(999) <= 0xDBFF ? 999 : 1000;
        return text.substring(0, cut) + "\u2026";
    }

    TapHandler {
        // The delete button asks for the delete alone: its tap neither selects the card nor
        // marks the notice read.
        onTapped: point => {
            const p = deleteButton.mapFromItem(card, point.position.x, point.position.y);
            if (!deleteButton.contains(p))
                card.panelState.tapCard(card.noticeKey);
        }
    }

    // ---- leading picture: the round wash, the icon or the picture over it, the type badge
    // at its lower right ----
    Rectangle {
        id: leading
        x: 10
        y: 10
        width: 38
        height: 38
        radius: 19
        color: AppTheme.withAlpha(card.tone, 0.14)
        NoticeGlyph {
            anchors.centerIn: parent
            visible: picture.status !== Image.Ready
            name: card.hasActor ? "person" : card.typeIcon
            size: 20
            color: card.tone
        }
        Image {
            id: picture
            anchors.fill: parent
            visible: status === Image.Ready
            // A panel made ahead asks for no picture before it shows.
            source: card.panelState.standby ? "" : card.avatar
            sourceSize.width: 96
            sourceSize.height: 96
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
        }
        Rectangle {
            visible: card.hasActor
            width: 17
            height: 17
            radius: 8.5
            x: 22
            y: 22
            color: AppTheme.colors.surface
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
            NoticeGlyph { anchors.centerIn: parent; name: card.typeIcon; size: 10; color: card.tone }
        }
    }

    Column {
        id: body
        anchors.left: leading.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: 10
        spacing: 4

        Item {
            width: parent.width
            height: titleText.implicitHeight
            Text {
                id: titleText
                objectName: "noticeCardTitle"
                anchors.left: parent.left
                anchors.right: dot.visible ? dot.left : time.left
                anchors.rightMargin: 6
                text: card.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: card.isRead ? Font.DemiBold : Font.Bold
            }
            Rectangle {
                id: dot
                visible: !card.isRead
                width: 6
                height: 6
                radius: 3
                color: card.tone
                anchors.right: time.left
                anchors.rightMargin: 6
                anchors.verticalCenter: titleText.verticalCenter
            }
            Text {
                id: time
                objectName: "noticeCardTime"
                anchors.right: parent.right
                anchors.verticalCenter: titleText.verticalCenter
                text: card.timeText
                textFormat: Text.PlainText
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 10
            }
        }
        Text {
            width: parent.width
            text: card.metaText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
        }
        Text {
            objectName: "noticeCardContent"
            visible: card.content.length > 0
            width: parent.width
            text: card.previewOf(card.content)
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            elide: Text.ElideRight
            maximumLineCount: 2
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
        // The type pill and the actions a notice allows on the left (wrapping when they are
        // many); "详情" and the trash always on the first line at the right, on every card.
        Item {
            objectName: "noticeCardActions"
            width: parent.width
            height: Math.max(actionFlow.height, fixedActions.height)
            Flow {
                id: actionFlow
                width: parent.width - fixedActions.width - 5
                spacing: 5
                // The type pill: its icon 7 px in, the label 4 px after it, placed by hand (a
                // row positioner in every card cost a layout pass of its own).
                Rectangle {
                    height: 24
                    width: pillLabel.x + pillLabel.implicitWidth + 7
                    radius: 12
                    color: AppTheme.withAlpha(card.tone, 0.13)
                    NoticeGlyph { x: 7; name: card.typeIcon; size: 12; color: card.tone; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        id: pillLabel
                        x: 23
                        text: card.typeLabel
                        textFormat: Text.PlainText
                        color: card.tone
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 10
                        font.weight: Font.Bold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                // The actions a notice allows are made only on the cards that show them (most
                // cards show one or two of them).
                BoundLoader {
                    visible: card.canStart
                    active: visible
                    sourceComponent: NoticeButton {
                        objectName: "noticeCardStart"
                        icon: "person_add"; label: qsTr("发起私信"); tone: card.tone; look: "tonal"
                        onClicked: card.panelState.startCard(card.noticeKey)
                    }
                }
                BoundLoader {
                    visible: card.canReply
                    active: visible
                    sourceComponent: NoticeButton {
                        objectName: "noticeCardReply"
                        icon: "chat"; label: qsTr("私信", "card reply"); tone: AppTheme.colors.primary; look: "tonal"
                        onClicked: card.panelState.replyCard(card.noticeKey)
                    }
                }
                BoundLoader {
                    visible: card.canOpen
                    active: visible
                    sourceComponent: NoticeButton {
                        objectName: "noticeCardOpen"
                        icon: "open_in_new"; label: qsTr("打开"); tone: AppTheme.colors.onSurfaceVariant
                        onClicked: card.panelState.openCard(card.noticeKey)
                    }
                }
                BoundLoader {
                    visible: !card.canStart && !card.canReply && !card.canOpen && card.reason.length > 0
                    active: visible
                    sourceComponent: NoticeButton {
                        objectName: "noticeCardReason"
                        icon: "info"; iconOnly: true; label: card.reason; tone: AppTheme.colors.onSurfaceVariant
                    }
                }
            }
            Row {
                id: fixedActions
                anchors.right: parent.right
                spacing: 5
                NoticeButton {
                    objectName: "noticeCardDetails"
                    icon: "expand_more"; label: qsTr("详情"); tone: AppTheme.colors.onSurfaceVariant
                    onClicked: card.panelState.openDetails(card.noticeKey)
                }
                NoticeButton {
                    id: deleteButton
                    objectName: "noticeCardDelete"
                    icon: "delete"; label: qsTr("删除"); iconOnly: true; tone: AppTheme.colors.onSurfaceVariant
                    onClicked: card.panelState.deleteCard(card.noticeKey)
                }
            }
        }
    }
}
