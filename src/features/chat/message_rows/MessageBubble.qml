pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Ravovod

// One message of the open conversation. A notice gets the centred notice card; every other
// message a bubble beside the sender's avatar (or a 40 px gap when the sender repeats), its
// content by kind, the heart badge, the time and, for the operator's own messages, the
// delivery line. What to show is decided by the row's MessageRowState; the delegate only
// binds. Long press opens the options sheet, a right click the menu, a double tap likes.
Item {
    id: bubble
    objectName: "messageBubble_" + rs.messageId

    // The message, handed straight to the row's state (no copy kept here); or, in a list,
    // the row of the actions' model to read it from.
    property alias record: rs.message
    property alias modelRow: rs.modelRow
    property MessageRowActions actions: null
    property bool showAvatar: true
    property bool showTimestamp: true
    property bool tail: true
    property real bottomSpacing: 12
    property string avatarUrl: ""

    readonly property MessageRowState rowState: rs
    readonly property alias messageId: rs.messageId
    readonly property color ownTextColor: Qt.rgba(1, 1, 1, 0.98)

    // The menus: made when asked for, destroyed when closed.
    function openMenuAt(sceneX, sceneY) {
        const entries = rs.contextMenuEntries();
        if (entries.length === 0) return null;
        return menuComponent.createObject(T.Overlay.overlay, { entries: entries, sheet: false, atX: sceneX, atY: sceneY });
    }
    function openSheet() {
        return menuComponent.createObject(T.Overlay.overlay, { entries: rs.sheetEntries(), sheet: true });
    }

    implicitHeight: rs.isNotice ? noticeLoader.implicitHeight : bubbleRow.implicitHeight
    height: implicitHeight

    Component {
        id: menuComponent
        MessageActionMenu {
            onChosen: function(action) { rs.perform(action); }
        }
    }

    // The entry animation, once per row made (a reused row does not play it again).
    opacity: 0
    scale: 0.8
    transformOrigin: rs.isNotice ? Item.Center : (rs.isMe ? Item.Right : Item.Left)
    Component.onCompleted: rs.playEntry(bubble)

    // A notice's card is made only for a notice, the bubble (below) for every other message.
    // Both are components of this file (bound to it), so their bindings are compiled, and a
    // reused row handed the next message rebinds them without running script.
    BoundLoader {
        id: noticeLoader
        width: bubble.width
        active: rs.isNotice
        visible: active
        sourceComponent: noticeCard
    }

    Component {
        id: noticeCard
        SystemNoticeCard {
            width: bubble.width
            rowState: rs
            onOpenSheet: bubble.openSheet()
        }
    }

    // The bubble, made for every message but a notice (a notice row carries none of it).
    BoundLoader {
        id: bubbleRow
        width: bubble.width
        active: !rs.isNotice
        visible: active
        sourceComponent: Item {
            id: row
            height: implicitHeight
            readonly property real slotWidth: bubble.showAvatar ? 32 : 40
            readonly property real columnMax: Math.max(40, bubble.width - slotWidth - 16)
            readonly property real contentHeight: Math.max(bubble.showAvatar ? 32 : 0, column.height)
            implicitHeight: contentHeight + bubble.bottomSpacing

            // The sender's avatar, made the first time the row shows one (a row that repeats its
            // sender, and a notice, make none) and kept from then on, hidden while the row's
            // message shows none: a reused row does not make it again for every message.
            BoundLoader {
                id: avatarSlot
                readonly property bool wanted: bubble.showAvatar && !rs.isNotice
                active: avatarSlot.wanted
                visible: bubble.showAvatar
                x: rs.isMe ? row.width - width : 0
                y: row.contentHeight - height
                // Once wanted, active for good (the binding is let go).
                onWantedChanged: if (avatarSlot.wanted) avatarSlot.active = true
                sourceComponent: ConversationAvatar {
                    objectName: "messageAvatar"
                    radius: 16
                    url: bubble.avatarUrl
                    name: ""
                }
            }

            Column {
                id: column
                x: rs.isMe ? row.width - row.slotWidth - 8 - width : row.slotWidth + 8
                y: row.contentHeight - height
                width: Math.min(row.columnMax, Math.max(bubbleBox.width, timeLine.naturalWidth + 24, badgeSlot.width))
                spacing: 0

                Item {
                    id: bubbleBox
                    objectName: "messageBubbleBox"
                    readonly property bool transparentSurface: rs.bare || rs.sticker
                    readonly property real hInset: rs.bare ? 0 : (rs.sticker ? 4 : 16)
                    readonly property real vInset: rs.bare ? 0 : (rs.sticker ? 2 : 12)
                    readonly property real sideRadius: bubble.tail ? 4 : 18
                    x: rs.isMe ? column.width - width : 0
                    width: Math.min(row.columnMax, content.width + hInset * 2)
                    height: content.height + vInset * 2

                    Rectangle {
                        visible: rs.isMe && !bubbleBox.transparentSurface
                        x: 2
                        y: 3
                        width: parent.width - 4
                        height: parent.height - 2
                        radius: 18
                        color: AppTheme.helpers.outgoingBubbleShadowColor
                        opacity: 0.55
                    }
                    BubbleShape {
                        objectName: "messageBubbleSurface"
                        anchors.fill: parent
                        visible: !bubbleBox.transparentSurface
                        topLeft: 20
                        topRight: 20
                        bottomRight: rs.isMe ? bubbleBox.sideRadius : 20
                        bottomLeft: rs.isMe ? 20 : bubbleBox.sideRadius
                        gradient: rs.isMe ? AppTheme.workstation.outgoingBubbleGradient : null
                        fillColor: AppTheme.colors.surfaceContainerHighest
                        borderWidth: 1
                        borderColor: rs.isMe ? AppTheme.helpers.outgoingBubbleBorderColor
                                                : AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
                    }

                    Column {
                        id: content
                        x: bubbleBox.hInset
                        y: bubbleBox.vInset
                        readonly property real maxWidth: row.columnMax - bubbleBox.hInset * 2
                        width: Math.min(maxWidth, Math.max(quote.visible ? quote.width : 0,
                                                           markers.visible ? markers.implicitWidth : 0,
                                                           textContent.visible ? textContent.shownWidth : 0,
                                                           kindLoader.active ? kindLoader.implicitWidth : 0))
                        spacing: 8

                        // The quote, the supervisor's marker and the quick reply's title are made
                        // only for a message that has them (few have): a row carries no objects
                        // for them otherwise.
                        BoundLoader {
                            id: quote
                            active: rs.hasReply
                            visible: active
                            width: Math.min(implicitWidth, content.maxWidth)
                            sourceComponent: MessageReplyQuote {
                                text: rs.replyText
                                own: rs.isMe
                            }
                        }
                        BoundLoader {
                            id: markers
                            active: rs.hasMarker
                            visible: active
                            width: content.maxWidth
                            sourceComponent: Flow {
                                objectName: "messageMarkers"
                                spacing: 6
                                Rectangle {
                                    objectName: "messageSupervisorMarker"
                                    width: markerText.implicitWidth + 16
                                    height: 22
                                    radius: 11
                                    color: rs.isMe ? Qt.rgba(1, 1, 1, 0.18) : AppTheme.colors.tertiaryContainer
                                    Text {
                                        id: markerText
                                        anchors.centerIn: parent
                                        text: rs.markerText
                                        textFormat: Text.PlainText
                                        color: rs.isMe ? "white" : AppTheme.colors.onTertiaryContainer
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: 11
                                        font.weight: Font.DemiBold
                                    }
                                }
                                Rectangle {
                                    objectName: "messageAuditTitle"
                                    visible: rs.auditTitle !== ""
                                    width: auditText.implicitWidth + 16
                                    height: 22
                                    radius: 11
                                    color: AppTheme.colors.secondaryContainer
                                    Text {
                                        id: auditText
                                        anchors.centerIn: parent
                                        text: rs.auditTitle
                                        textFormat: Text.PlainText
                                        color: AppTheme.colors.onSecondaryContainer
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: 11
                                    }
                                }
                            }
                        }
                        // A text (most rows) in place; the other kinds made by kind.
                        Column {
                            id: textContent
                            visible: rs.kind === "text"
                            spacing: 6
                            // The width the text's lines take, up to the column: a text of one
                            // paragraph's own implicit width is its unwrapped width at whatever
                            // width it is laid out; a text that breaks its own lines is measured
                            // unwrapped by a hidden copy (its implicit width is not its widest
                            // line). The shown text keeps the column's width, so nothing it
                            // measures feeds back into its own layout.
                            readonly property real textWidth: Math.min(content.maxWidth,
                                rs.contentBreaksLines ? lineMeasure.implicitWidth : messageText.implicitWidth)
                            readonly property real shownWidth: Math.max(textWidth,
                                showMore.visible ? showMore.width : 0, translationView.visible ? translationView.width : 0)
                            BoundLoader {
                                id: lineMeasure
                                active: rs.contentBreaksLines && rs.kind === "text"
                                visible: false
                                sourceComponent: Text {
                                    text: messageText.text
                                    textFormat: Text.PlainText
                                    font: messageText.font
                                }
                            }
                            Text {
                                id: messageText
                                objectName: "messageText"
                                // Wrapped at the column's width; its lines drawn from the left of the
                                // bubble's text, or from its right for a right-to-left text.
                                width: content.maxWidth
                                x: effectiveHorizontalAlignment === Text.AlignRight ? textContent.textWidth - width : 0
                                // A bounded part of a long text: laying out all of it would
                                // hold the window (see MessageRowState.shownContent). A row of
                                // another kind lays out none.
                                text: rs.kind !== "text" ? "" : (rs.contentCut ? rs.shownContent + "…" : rs.content)
                                textFormat: Text.PlainText
                                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                color: rs.isMe ? bubble.ownTextColor : AppTheme.colors.onSurface
                                // Every emoji from the colour emoji font.
                                font: AppTheme.customerTextFont(14)
                                lineHeight: 1.25
                            }
                            // "Show more", made only for a text cut short (few are; a picture's
                            // long inline address is no text to show more of).
                            BoundLoader {
                                id: showMore
                                active: rs.contentCut && rs.kind === "text"
                                visible: active
                                sourceComponent: Text {
                                    objectName: "messageShowMore"
                                    text: qsTr("显示更多")
                                    textFormat: Text.PlainText
                                    color: rs.isMe ? bubble.ownTextColor : AppTheme.colors.primary
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 13
                                    font.underline: true
                                    MouseArea {
                                        anchors.fill: parent
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: rs.showMoreContent()
                                    }
                                }
                            }
                            // The translation's card, button or pill, made only for a message that
                            // shows one: the view is large, and most rows show none of it.
                            BoundLoader {
                                id: translationView
                                readonly property MessageTranslationState tr: rs.translation
                                active: tr ? (tr.resultShown || tr.errorShown || tr.buttonShown || tr.skippedShown) : false
                                visible: active
                                sourceComponent: MessageTranslationView {
                                    tr: rs.translation
                                    maxWidth: Math.min(420, content.maxWidth)
                                }
                            }
                        }
                        BoundLoader {
                            id: kindLoader
                            active: rs.kind !== "text"
                            visible: active
                            sourceComponent: {
                                switch (rs.kind) {
                                case "link": return mediaCardContent;
                                case "image":
                                case "sticker": return imageContent;
                                case "fallback": return fallbackContent;
                                case "audio": return voiceContent;
                                default: return mediaCardContent;
                                }
                            }
                        }
                    }

                    // The heart of a double tap, over the bubble's middle; it may reach past it.
                    // Made when a double tap shows it and let go once it has faded out again.
                    BoundLoader {
                        id: heart
                        anchors.centerIn: parent
                        // Told by the heart: still drawn while it fades out.
                        property bool fading: false
                        active: rs.showDoubleTapHeart || fading
                        visible: active
                        sourceComponent: MessageGlyph {
                            objectName: "messageDoubleTapHeart"
                            name: "heart_filled"
                            size: 54
                            color: AppTheme.withAlpha(AppTheme.colors.primary, 0.96)
                            // Made hidden and small, then shown: it grows in as it did when it
                            // was always there.
                            property bool made: false
                            readonly property bool shown: made && rs.showDoubleTapHeart
                            visible: opacity > 0
                            opacity: shown ? 1 : 0
                            scale: shown ? 1 : 0.72
                            Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
                            Behavior on scale { NumberAnimation { duration: 220; easing.type: Easing.OutBack } }
                            onOpacityChanged: heart.fading = opacity > 0
                            Component.onCompleted: made = true
                        }
                    }

                    TapHandler {
                        acceptedButtons: Qt.LeftButton
                        onDoubleTapped: rs.doubleTapLike()
                        onLongPressed: bubble.openSheet()
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: function(eventPoint) {
                            bubble.openMenuAt(eventPoint.scenePosition.x, eventPoint.scenePosition.y);
                        }
                    }
                }

                // The hearts, made only for a message that has any (few have).
                Item {
                    id: badgeSlot
                    readonly property bool shown: rs.heartCount > 0
                    // Out of the scene while it holds nothing (it still collapses in steps).
                    visible: shown || height > 0
                    x: rs.isMe ? column.width - width : 0
                    width: shown ? badgeLoader.width : 0
                    height: shown ? badgeLoader.height + 4 : 0
                    Behavior on height { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
                    BoundLoader {
                        id: badgeLoader
                        y: 4
                        active: badgeSlot.shown
                        visible: active
                        sourceComponent: MessageHeartBadge { rowState: rs }
                    }
                }

                Flow {
                    id: timeLine
                    objectName: "messageTimeLine"
                    visible: bubble.showTimestamp
                    x: 12
                    width: column.width - 24
                    topPadding: 4
                    spacing: 6
                    layoutDirection: rs.isMe ? Qt.RightToLeft : Qt.LeftToRight
                    readonly property real naturalWidth: timeText.implicitWidth + (statusLine.visible ? statusLine.naturalWidth + 6 : 0)

                    // The delivery line is the operator's own messages' alone: a peer's row makes
                    // none of it (its bindings and its icons would be rebound on every reuse).
                    BoundLoader {
                        id: statusLine
                        readonly property real naturalWidth: item ? (item as DeliveryStatusLine).naturalWidth : 0
                        active: rs.isMe
                        visible: active
                        // The line lays its parts out at the width it is made at, and the column
                        // takes its width from the line's own once it is there: so it is made at
                        // the widest the column can be, and then takes its own width. Made at
                        // none, it stood its parts one above another (the row too tall) until
                        // the window's next layout.
                        readonly property real room: Math.max(16, (item ? timeLine.width : row.columnMax - 24)
                                                                  - timeText.implicitWidth - 6)
                        width: item ? Math.min(naturalWidth, room) : room
                        sourceComponent: DeliveryStatusLine {
                            subject: rs.messageKey
                            status: rs.status
                            failureReason: rs.failureReason
                            sendErrorCode: rs.sendErrorCode
                            appealStatus: rs.appealStatus
                            canAppeal: rs.canAppeal
                            hasVerify: rs.hasVerify
                            hasResend: rs.hasResend
                            hasDiscard: rs.hasDiscard
                            hasAppeal: rs.hasAppeal
                            onVerifyRequested: rs.verify()
                            onResendRequested: rs.resend()
                            onDiscardRequested: rs.discard()
                            onAppealRequested: rs.appeal()
                        }
                    }
                    Text {
                        id: timeText
                        objectName: "messageTime"
                        height: 16
                        verticalAlignment: Text.AlignVCenter
                        text: rs.timeText
                        textFormat: Text.PlainText
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 11
                        // The full time's tip. Its host is made only while the pointer is over
                        // the time: a row carries this one handler for it, and a reused row
                        // rebinds nothing here.
                        HoverHandler { id: timeHover }
                        BoundLoader {
                            anchors.fill: parent
                            active: timeHover.hovered
                            sourceComponent: HoverTip {
                                objectName: "messageTimeTip"
                                text: rs.detailedTime
                                delayMs: 250
                                timeoutMs: 5000
                            }
                        }
                    }
                }
            }

            Component {
                id: mediaCardContent
                MessageMediaCard {
                    width: Math.min(implicitWidth, content.maxWidth)
                    message: bubble.record
                    actions: bubble.actions
                    own: rs.isMe
                    availableWidth: content.maxWidth
                    foreground: rs.isMe ? bubble.ownTextColor : AppTheme.colors.onSurface
                }
            }
            Component {
                id: imageContent
                MessageImageContent {
                    message: bubble.record
                    actions: bubble.actions
                    availableWidth: content.maxWidth
                    captionColor: rs.bare ? AppTheme.colors.onSurfaceVariant
                                          : (rs.isMe ? bubble.ownTextColor : AppTheme.colors.onSurface)
                }
            }
            Component {
                id: voiceContent
                MessageVoiceRow {
                    message: bubble.record
                    actions: bubble.actions
                    availableWidth: content.maxWidth
                    foreground: rs.isMe ? bubble.ownTextColor : AppTheme.colors.onSurface
                }
            }
            // A message the row cannot show, as its text in italics: as wide as its lines up
            // to the column, measured as the message text is (its own implicit width for one
            // paragraph, a hidden unwrapped copy for lines of its own), the text itself wrapped
            // at the column's width so that nothing it measures feeds back into its layout.
            Component {
                id: fallbackContent
                Item {
                    implicitWidth: Math.min(content.maxWidth,
                        rs.contentBreaksLines ? fallbackMeasure.implicitWidth : fallbackText.implicitWidth)
                    implicitHeight: fallbackText.implicitHeight
                    Text {
                        id: fallbackMeasure
                        visible: false
                        text: rs.contentBreaksLines ? fallbackText.text : ""
                        textFormat: Text.PlainText
                        font: fallbackText.font
                    }
                    Text {
                        id: fallbackText
                        objectName: "messageFallbackText"
                        width: content.maxWidth
                        x: effectiveHorizontalAlignment === Text.AlignRight ? parent.width - width : 0
                        text: rs.contentCut ? rs.shownContent + "…" : rs.content
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.italic: true
                        color: rs.isMe ? Qt.rgba(1, 1, 1, 0.88) : AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                    }
                }
            }
        }
    }

    // Declared last: the engine evaluates a file's bindings last to first when it makes the
    // row, so the state has its message before the bindings that read it are evaluated, and
    // none of them is evaluated a second time for the message's arrival.
    MessageRowState {
        id: rs
        actions: bubble.actions
    }
}
