pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The delivery line after an own message's time: one icon for the status with its tooltip,
// and for a failed message the verify, resend and appeal controls the chat pane granted
// (a control whose handler is missing is left out, never shown disabled). It only shows
// state and reports taps; the chat pane does the work.
Item {
    id: line
    objectName: "deliveryStatusLine"

    property string status: "sent"
    // The message the status belongs to. A row handed another message shows that one's
    // status at once: the state's swap is for one message's status moving on.
    property string subject: ""
    property string failureReason: ""
    property int sendErrorCode: 0
    property string appealStatus: ""
    property bool canAppeal: false
    property bool hasVerify: false
    property bool hasResend: false
    property bool hasAppeal: false
    // A failed send the backend never stored can be deleted here.
    property bool hasDiscard: false

    signal verifyRequested()
    signal resendRequested()
    signal discardRequested()
    signal appealRequested()

    readonly property bool failed: status === "failed"
    readonly property string tooltipText: lineState.tooltip
    readonly property color _secondaryText: AppTheme.colors.onSurfaceVariant
    readonly property color _tertiary: AppTheme.colors.tertiary

    // All items on one line; a narrower width given by the row wraps them.
    readonly property real naturalWidth: iconBox.width + (verifyButton.visible ? 6 + verifyButton.width : 0)
                                         + (resendButton.visible ? 6 + resendButton.width : 0)
                                         + (discardButton.visible ? 6 + discardButton.width : 0)
                                         + (appealPill.visible ? 6 + appealPill.width : 0)
                                         + (appealButton.visible ? 6 + appealButton.width : 0)
    implicitWidth: naturalWidth
    implicitHeight: flow.implicitHeight

    Flow {
        id: flow
        width: line.failed ? Math.max(line.width, 1) : implicitWidth
        spacing: 6

        // The icon: on a status change the old one fades and shrinks out while the new one
        // fades and grows in, stacked on each other (the state plays the swap).
        Item {
            id: iconBox
            objectName: "deliveryStatusIcon"
            width: 16
            height: line.failed ? 28 : 16
            Accessible.role: Accessible.StaticText
            Accessible.name: lineState.accessibleLabel

            // Only while a swap plays; it has no icon otherwise.
            ChatStatusIcon {
                objectName: "deliveryStatusGlyphLeaving"
                anchors.centerIn: parent
                visible: lineState.swapping
                opacity: lineState.leavingOpacity
                scale: lineState.leavingScale
                name: lineState.leavingIcon
                color: lineState.leavingColor
                size: lineState.leavingSize
            }
            ChatStatusIcon {
                objectName: "deliveryStatusGlyph"
                anchors.centerIn: parent
                opacity: lineState.shownOpacity
                scale: lineState.shownScale
                name: lineState.shownIcon
                color: lineState.shownColor
                size: lineState.shownSize
            }
            // The status's tip, its host made only while the pointer is over the icon.
            HoverHandler { id: iconHover }
            BoundLoader {
                anchors.fill: parent
                active: iconHover.hovered
                sourceComponent: HoverTip {
                    objectName: "deliveryStatusTip"
                    text: line.tooltipText
                    delayMs: 250
                    timeoutMs: line.failed ? 6000 : 5000
                }
            }
        }

        // A failed message's control. Its button is made only while shown: most lines show
        // none of them.
        component LineButton: BoundLoader {
            id: button
            property bool shown: false
            property string icon: ""
            property string label: ""
            property color tone: line._secondaryText
            signal clicked()
            active: shown
            visible: active
            sourceComponent: Component {
                Item {
                    width: row.implicitWidth + 16
                    height: 28
                    Accessible.role: Accessible.Button
                    Accessible.name: button.label
                    Row {
                        id: row
                        anchors.centerIn: parent
                        spacing: 4
                        AccountViewIcon { anchors.verticalCenter: parent.verticalCenter; name: button.icon; color: button.tone; size: 14 }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: button.label
                            color: button.tone
                            font.pixelSize: 12
                            font.bold: true
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: button.clicked()
                    }
                }
            }
        }

        LineButton {
            id: verifyButton
            objectName: "deliveryVerifyButton"
            shown: lineState.showsVerify
            icon: "sync"
            label: qsTr("核对")
            tone: line._tertiary
            onClicked: line.verifyRequested()
        }
        LineButton {
            id: resendButton
            objectName: "deliveryResendButton"
            shown: lineState.showsResend
            icon: "refresh"
            label: qsTr("重发")
            tone: AppTheme.colors.error
            onClicked: line.resendRequested()
        }
        LineButton {
            id: discardButton
            objectName: "deliveryDiscardButton"
            shown: line.failed && line.hasDiscard
            icon: "close"
            label: qsTr("删除")
            tone: line._secondaryText
            onClicked: line.discardRequested()
        }
        // The appeal under review, made only while shown.
        BoundLoader {
            id: appealPill
            active: lineState.showsAppealPill
            visible: active
            sourceComponent: Rectangle {
                objectName: "deliveryAppealPill"
                width: pillRow.implicitWidth + 16
                height: pillRow.implicitHeight + 6
                radius: height / 2
                color: AppTheme.colors.secondaryContainer
                Row {
                    id: pillRow
                    anchors.centerIn: parent
                    spacing: 3
                    AccountViewIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "hourglass"
                        size: 13
                        color: AppTheme.colors.onSecondaryContainer
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("申诉审核中")
                        color: AppTheme.colors.onSecondaryContainer
                        font.pixelSize: 11
                        font.bold: true
                    }
                }
            }
        }
        LineButton {
            id: appealButton
            objectName: "deliveryAppealButton"
            shown: lineState.showsAppeal
            icon: "policy"
            label: qsTr("申诉")
            tone: AppTheme.colors.secondary
            onClicked: line.appealRequested()
        }
    }

    // Declared last: the engine evaluates a file's bindings last to first when it makes the
    // line, so the state has the message's status before the bindings that read it are
    // evaluated, and none of them is evaluated a second time for its arrival.
    DeliveryLineState {
        id: lineState
        subject: line.subject
        status: line.status
        failureReason: line.failureReason
        sendErrorCode: line.sendErrorCode
        appealStatus: line.appealStatus
        canAppeal: line.canAppeal
        hasVerify: line.hasVerify
        hasResend: line.hasResend
        hasAppeal: line.hasAppeal
        readColor: AppTheme.colors.primary
        failedColor: AppTheme.colors.error
        pendingColor: line._tertiary
        plainColor: line._secondaryText
    }
}
