pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// A notice in the conversation (recall, hidden message, system and status notices): a
// centred card in the notice's tone with its label chip and body, and the time under it.
// A notice announcing an incoming message request, in a conversation that is still an
// unapproved request, offers Approve and Delete. A long press opens the options sheet.
Item {
    id: card
    objectName: "systemNoticeCard"

    property MessageRowState rowState: null
    signal openSheet()

    readonly property string tone: rowState ? rowState.systemTone : "info"
    readonly property color toneColor: {
        switch (tone) {
        case "tertiary": return AppTheme.colors.tertiary;
        case "error": return AppTheme.colors.error;
        case "secondary": return AppTheme.colors.secondary;
        case "primary": return AppTheme.colors.primary;
        default: return AppTheme.colors.onSurfaceVariant;
        }
    }
    readonly property bool neutral: tone === "neutral" || tone === "info"
    readonly property bool busy: rowState !== null && (rowState.approving || rowState.deletingRequest)


    implicitHeight: column.implicitHeight + 12

    Column {
        id: column
        width: Math.min(card.width - 32, 560)
        x: (card.width - width) / 2
        y: 4
        spacing: 4

        Rectangle {
            id: box
            objectName: "systemNoticeBox"
            // The body's natural width comes from its own measure, not from the wrapped text,
            // whose implicit width follows the width this box gives it.
            width: Math.min(column.width, Math.max(chip.width, body.visible ? bodyMeasure.bodyWidth : 0,
                                                   actions.visible ? actions.implicitWidth : 0) + 32)
            x: (column.width - width) / 2
            height: inner.implicitHeight + 24
            radius: 16
            color: card.neutral ? AppTheme.withAlpha(AppTheme.colors.surfaceContainerHighest, 0.55)
                                : AppTheme.withAlpha(card.toneColor, 0.07)
            border.width: 1
            border.color: card.neutral ? AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
                                       : AppTheme.withAlpha(card.toneColor, 0.22)

            Column {
                id: inner
                x: 16
                y: 12
                width: box.width - 32
                spacing: 8

                Rectangle {
                    id: chip
                    objectName: "systemNoticeChip"
                    x: (inner.width - width) / 2
                    width: Math.min(420, chipRow.implicitWidth + 20)
                    height: 26
                    radius: 13
                    color: card.tone === "info" ? AppTheme.colors.secondaryContainer
                          : card.neutral ? AppTheme.colors.surfaceContainerHighest
                                         : AppTheme.withAlpha(card.toneColor, 0.14)
                    readonly property color accent: card.tone === "info" ? AppTheme.colors.onSecondaryContainer : card.toneColor
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6
                        MessageGlyph {
                            objectName: "systemNoticeIcon"
                            anchors.verticalCenter: parent.verticalCenter
                            name: card.rowState ? card.rowState.systemIcon : "info"
                            size: 14
                            color: chip.accent
                        }
                        Text {
                            objectName: "systemNoticeLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, 420 - 40)
                            text: card.rowState ? card.rowState.systemLabel : ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: chip.accent
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            font.bold: true
                        }
                    }
                }
                TextMetrics {
                    id: bodyMeasure
                    // Measured once per text and font (the metrics shape the text again on
                    // every read of their width, and the box reads it whenever it is laid out).
                    readonly property real bodyWidth: Math.ceil(advanceWidth)
                    font: body.font
                    text: body.text
                }
                Text {
                    id: body
                    objectName: "systemNoticeBody"
                    visible: text !== ""
                    width: inner.width
                    text: card.rowState ? card.rowState.systemBody : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: card.neutral ? AppTheme.colors.onSurfaceVariant : AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    lineHeight: 1.2
                }
                // The request's buttons and note, made only for a notice that offers them (one
                // notice of a conversation at most): every other notice carries none of them.
                BoundLoader {
                    id: actions
                    active: card.rowState !== null && card.rowState.showRequestActions
                    visible: active
                    width: inner.width
                    // As wide as its buttons (the note wraps at the box's width).
                    sourceComponent: Item {
                        objectName: "requestActions"
                        implicitWidth: buttons.implicitWidth
                        implicitHeight: actionColumn.implicitHeight
                        Column {
                            id: actionColumn
                            width: parent.width
                            spacing: 6
                            Row {
                                id: buttons
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 8
                                RequestButton {
                                    objectName: "requestApproveButton"
                                    visible: card.rowState !== null && card.rowState.canApproveRequest
                                    filled: true
                                    icon: "check_circle"
                                    label: qsTr("批准请求")
                                    busy: card.rowState !== null && card.rowState.approving
                                    enabled: !card.busy
                                    onClicked: card.rowState.approveRequest()
                                }
                                RequestButton {
                                    objectName: "requestDeleteButton"
                                    visible: card.rowState !== null && card.rowState.canDeleteRequest
                                    filled: false
                                    icon: "delete"
                                    label: qsTr("删除请求")
                                    busy: card.rowState !== null && card.rowState.deletingRequest
                                    enabled: !card.busy
                                    onClicked: card.rowState.deleteRequest()
                                }
                            }
                            Text {
                                objectName: "requestNote"
                                visible: text !== ""
                                width: parent.width
                                text: card.rowState ? card.rowState.requestNote : ""
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignHCenter
                                color: AppTheme.colors.onSurfaceVariant
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 11
                            }
                        }
                    }
                }
            }
            TapHandler {
                onLongPressed: card.openSheet()
            }
        }
        Text {
            objectName: "messageTime"
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.rowState ? card.rowState.timeText : ""
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 11
            // The full time's tip, its host made only while the pointer is over the time.
            HoverHandler { id: timeHover }
            BoundLoader {
                anchors.fill: parent
                active: timeHover.hovered
                sourceComponent: HoverTip {
                    objectName: "messageTimeTip"
                    text: card.rowState ? card.rowState.detailedTime : ""
                    delayMs: 250
                    timeoutMs: 5000
                }
            }
        }
    }

    component RequestButton: Rectangle {
        id: button
        property bool filled: true
        property string icon: ""
        property string label: ""
        property bool busy: false
        signal clicked()
        width: buttonRow.implicitWidth + 24
        height: 32
        radius: 16
        opacity: enabled ? 1 : 0.55
        color: filled ? AppTheme.colors.primary : "transparent"
        border.width: filled ? 0 : 1
        border.color: AppTheme.colors.error
        Accessible.role: Accessible.Button
        Accessible.name: label
        Row {
            id: buttonRow
            anchors.centerIn: parent
            spacing: 6
            Spinner {
                visible: button.busy
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                strokeWidth: 2
            }
            MessageGlyph {
                visible: !button.busy
                anchors.verticalCenter: parent.verticalCenter
                name: button.icon
                size: 15
                color: button.filled ? AppTheme.colors.onPrimary : AppTheme.colors.error
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                color: button.filled ? AppTheme.colors.onPrimary : AppTheme.colors.error
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: button.enabled
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }
}
