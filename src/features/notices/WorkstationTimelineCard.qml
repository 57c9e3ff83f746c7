pragma ComponentBehavior: Bound

import QtQuick
import Ravovod

// One notice of the workstation timeline: the stem, title and meta line, the unread dot and
// relative time, up to four lines of content (two on a narrow card), the section, sender
// and priority chips and a delete button. A tap anywhere but the delete button selects it;
// the delete button hands its own rectangle to the panel so the confirmation points at it.
Item {
    id: card

    required property int index
    required property string noticeId
    required property string title
    required property string metaText
    required property string content
    required property string timeText
    required property string sectionLabel
    required property string sectionIcon
    required property string toneRole
    required property string senderName
    required property string priority
    required property bool isRead
    required property bool selected

    signal tapped(string id)
    signal deleteRequested(string id, Item button)

    objectName: "timelineCard_" + noticeId
    NoticeColors { id: tones }
    readonly property color tone: tones.of(toneRole)
    readonly property color accent: selected ? AppTheme.colors.primary : AppTheme.withAlpha(tone, 0.95)
    readonly property bool narrow: width < 300

    implicitHeight: Math.max(stem.height, body.implicitHeight) + 20

    // A faint shadow: one soft edge under the frame (cheap to draw for every row).
    Rectangle {
        anchors.fill: frame
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: frame.radius
        color: AppTheme.withAlpha(AppTheme.colors.shadow, 0.06)
    }
    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 16
        color: card.selected ? AppTheme.withAlpha(AppTheme.colors.primaryContainer, 0.38)
                             : AppTheme.withAlpha(AppTheme.colors.surfaceContainerLow, 0.92)
        border.width: 1
        border.color: card.selected ? AppTheme.withAlpha(AppTheme.colors.primary, 0.34)
                                    : AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.26)
        Behavior on color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on border.color { ColorAnimation { duration: 180; easing.type: Easing.OutCubic } }
    }
    // A preview of a few lines lays out a bounded part of a long text (one of megabytes laid
    // out whole held the window): its first 1,000 units, a surrogate pair kept whole.
    function previewOf(text: string): string {
        if (text.length <= 1000) return text;
        const cut = text.charCodeAt(999) >= 0xD800 && text.charCodeAt(999) <= 0xDBFF ? 999 : 1000;
        return text.substring(0, cut) + "\u2026";
    }

    TapHandler {
        // The delete button is the card's only part that does not select it.
        onTapped: point => {
            const p = deleteButton.mapFromItem(card, point.position.x, point.position.y);
            if (!deleteButton.contains(p))
                card.tapped(card.noticeId);
        }
    }

    WorkstationTimelineStem {
        id: stem
        x: 10
        y: 10
        icon: card.sectionIcon
        tone: card.tone
        accent: card.accent
        isRead: card.isRead
    }

    Column {
        id: body
        anchors.left: stem.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 10
        spacing: 6

        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, side.implicitHeight)
            Column {
                id: heading
                anchors.left: parent.left
                anchors.right: side.left
                anchors.rightMargin: 8
                spacing: 2
                Text {
                    objectName: "timelineCardTitle"
                    width: parent.width
                    text: card.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: card.isRead ? Font.Medium : Font.Bold
                }
                Text {
                    objectName: "timelineCardMeta"
                    width: parent.width
                    text: card.metaText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 11
                }
            }
            Column {
                id: side
                anchors.right: parent.right
                spacing: 4
                Rectangle {
                    objectName: "timelineCardDot"
                    anchors.right: parent.right
                    width: 7; height: 7; radius: 3.5
                    color: card.isRead ? "transparent" : card.accent
                }
                Rectangle {
                    anchors.right: parent.right
                    height: 18
                    width: timeLabel.implicitWidth + 12
                    radius: 9
                    color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.08)
                    Text {
                        id: timeLabel
                        objectName: "timelineCardTime"
                        anchors.centerIn: parent
                        text: card.timeText
                        textFormat: Text.PlainText
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 10
                    }
                }
            }
        }

        Text {
            objectName: "timelineCardContent"
            width: parent.width
            visible: card.content.length > 0
            text: card.previewOf(card.content)
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: card.narrow ? 2 : 4
            elide: Text.ElideRight
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            lineHeight: 1.15
        }

        Item {
            width: parent.width
            height: Math.max(chips.implicitHeight, deleteButton.height)
            Flow {
                id: chips
                anchors.left: parent.left
                anchors.right: deleteButton.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                WorkstationMetaChip {
                    objectName: "timelineSectionChip"
                    label: card.sectionLabel
                    icon: card.sectionIcon
                    background: AppTheme.withAlpha(card.tone, 0.14)
                    foreground: card.tone
                }
                // The sender's and the priority's pills are made only for notices that have
                // them.
                BoundLoader {
                    visible: card.senderName.length > 0
                    active: visible
                    sourceComponent: WorkstationMetaChip {
                        objectName: "timelineSenderChip"
                        label: card.senderName
                        icon: "id_card"
                    }
                }
                BoundLoader {
                    visible: card.priority.length > 0
                    active: visible
                    sourceComponent: WorkstationMetaChip {
                        objectName: "timelinePriorityChip"
                        label: card.priority
                        icon: "flag"
                        background: AppTheme.withAlpha(AppTheme.colors.errorContainer, 0.4)
                        foreground: AppTheme.colors.onErrorContainer
                    }
                }
            }
            NoticeButton {
                id: deleteButton
                objectName: "timelineCardDelete"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                icon: "delete"; iconSize: 16; iconOnly: true
                label: qsTr("删除这条通知")
                tone: AppTheme.colors.error
                onClicked: card.deleteRequested(card.noticeId, deleteButton)
            }
        }
    }
}
