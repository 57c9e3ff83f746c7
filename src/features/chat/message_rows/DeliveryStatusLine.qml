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
    // status at once: the swap below is for one message's status moving on.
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
    readonly property string tooltipText: DeliveryStatusRules.tooltip(status, failureReason, sendErrorCode, Qt.uiLanguage)
    readonly property int controls: DeliveryStatusRules.failedControls(status, appealStatus, canAppeal, hasVerify,
                                                                      hasResend, hasAppeal)
    readonly property color _secondaryText: AppTheme.colors.onSurfaceVariant
    readonly property color _tertiary: AppTheme.colors.tertiary

    function _iconName(s: string): string {
        switch (s) {
        case "sending":
        case "pending": return "spinner";
        case "sent": return "check";
        case "delivered":
        case "read": return "done_all";
        case "failed": return "error_outline";
        default: return "help_outline";
        }
    }
    function _iconColor(s: string): color {
        switch (s) {
        case "read": return AppTheme.colors.primary;
        case "failed": return AppTheme.colors.error;
        case "pending":
        case "unknown": return line._tertiary;
        default: return line._secondaryText;
        }
    }
    function _iconSize(s: string): int { return s === "sending" || s === "pending" ? 14 : 16; }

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
        // fades and grows in, stacked on each other.
        Item {
            id: iconBox
            objectName: "deliveryStatusIcon"
            width: 16
            height: line.failed ? 28 : 16
            Accessible.role: Accessible.StaticText
            Accessible.name: DeliveryStatusRules.accessibleLabel(line.status, line.failureReason, line.sendErrorCode,
                                                                 Qt.uiLanguage)

            // Set here and by the handler below, not bound: a binding to the line's status
            // would take the new value before the handler could keep the old one.
            property string shownStatus
            property string previousStatus: ""
            Component.onCompleted: shownStatus = line.status
            // Set while a new subject's values arrive (all in the turn that hands it over).
            property bool handingOver: false
            function settle() { handingOver = false; }
            Connections {
                target: line
                function onSubjectChanged() {
                    swap.complete();
                    iconBox.handingOver = true;
                    Qt.callLater(iconBox.settle); // qmllint disable type
                }
                function onStatusChanged() {
                    iconBox.previousStatus = iconBox.shownStatus;
                    iconBox.shownStatus = line.status;
                    // A handed-over row's swap was ended with its subject's change.
                    if (!iconBox.handingOver) swap.restart();
                }
            }
            ChatStatusIcon {
                id: outgoing
                objectName: "deliveryStatusGlyphLeaving"
                anchors.centerIn: parent
                visible: opacity > 0
                opacity: 0
                name: line._iconName(iconBox.previousStatus)
                color: line._iconColor(iconBox.previousStatus)
                size: line._iconSize(iconBox.previousStatus)
            }
            ChatStatusIcon {
                id: incoming
                objectName: "deliveryStatusGlyph"
                anchors.centerIn: parent
                name: line._iconName(iconBox.shownStatus)
                color: line._iconColor(iconBox.shownStatus)
                size: line._iconSize(iconBox.shownStatus)
            }
            ParallelAnimation {
                id: swap
                NumberAnimation { target: outgoing; property: "opacity"; from: 1; to: 0; duration: 180; easing.type: Easing.InCubic }
                NumberAnimation { target: outgoing; property: "scale"; from: 1; to: 0.86; duration: 180; easing.type: Easing.InCubic }
                NumberAnimation { target: incoming; property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
                NumberAnimation { target: incoming; property: "scale"; from: 0.86; to: 1; duration: 180; easing.type: Easing.OutCubic }
            }
            HoverTip {
                objectName: "deliveryStatusTip"
                text: line.tooltipText
                delayMs: 250
                timeoutMs: line.failed ? 6000 : 5000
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
            shown: DeliveryStatusRules.shows(line.controls, DeliveryStatusRules.Verify)
            icon: "sync"
            label: qsTr("核对")
            tone: line._tertiary
            onClicked: line.verifyRequested()
        }
        LineButton {
            id: resendButton
            objectName: "deliveryResendButton"
            shown: DeliveryStatusRules.shows(line.controls, DeliveryStatusRules.Resend)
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
            active: DeliveryStatusRules.shows(line.controls, DeliveryStatusRules.AppealPill)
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
            shown: DeliveryStatusRules.shows(line.controls, DeliveryStatusRules.Appeal)
            icon: "policy"
            label: qsTr("申诉")
            tone: AppTheme.colors.secondary
            onClicked: line.appealRequested()
        }
    }
}
