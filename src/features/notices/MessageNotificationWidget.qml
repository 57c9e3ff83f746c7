import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The title bar's bell: the badge of unhandled alerts and the 388 × 520 notification
// centre below it (grouped mode or the paged activity feed), with refresh, mark all read
// and "open workspace". The host gives it the overview's total (`totalUnread`); its state
// and rules live in MessageNotificationState.
Item {
    id: bell
    objectName: "messageNotificationWidget"

    required property int totalUnread
    property alias centre: st
    // A message card opened its conversation in this account.
    signal conversationOpened(string accountId)

    implicitWidth: 36
    implicitHeight: 36

    MessageNotificationState {
        id: st
        objectName: "messageNotificationState"
        totalUnread: bell.totalUnread
        onConversationOpened: (accountId) => bell.conversationOpened(accountId)
        onDropdownChanged: {
            if (st.dropdownOpen && !dropdown.visible) {
                bell.fillCentre();
                dropdown.open();
            }
            else if (!st.dropdownOpen && dropdown.visible)
                dropdown.close();
        }
    }

    NoticeButton {
        id: bellButton
        objectName: "bellButton"
        anchors.fill: parent
        radius: 10
        icon: "bell"
        iconSize: 19
        iconOnly: true
        label: qsTr("通知中心")
        tone: AppTheme.colors.onSurfaceVariant
        onClicked: st.toggleDropdown()
    }
    Rectangle {
        objectName: "bellBadge"
        visible: st.badgeText.length > 0
        x: parent.width - width / 2 - 6
        y: 1
        height: 16
        width: Math.max(16, badgeLabel.implicitWidth + 8)
        radius: 8
        color: AppTheme.helpers.unreadBadgeBackground
        Text {
            id: badgeLabel
            objectName: "bellBadgeText"
            anchors.centerIn: parent
            text: st.badgeText
            textFormat: Text.PlainText
            color: AppTheme.helpers.unreadBadgeForeground
            font.family: AppTheme.fontFamily
            font.pixelSize: 10
            font.weight: Font.Bold
        }
    }

    Basic.Popup {
        id: dropdown
        objectName: "notificationCentre"
        y: bell.height + 6
        x: Math.min(0, bell.width - width)
        width: 388
        height: 520
        padding: 0
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutsideParent
        onClosed: st.closeDropdown()
        // Open, it covers the window as a menu does (tips step aside).
        onOpenedChanged: OverlayTracker.setOpen(dropdown, opened)
        Component.onDestruction: OverlayTracker.setOpen(dropdown, false)
        background: Rectangle {
            radius: 18
            color: AppTheme.colors.surfaceContainerHigh
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
        }
        // Made when the centre first opens, from its file loaded by its address then: named
        // here, the content and its types would be made with the title bar, opened or not.
        contentItem: BoundLoader {
            active: false
            sourceComponent: null
            initialProperties: ({ centre: st })
        }
    }
    function fillCentre() {
        const centreContent = dropdown.contentItem as BoundLoader;
        if (centreContent.sourceComponent === null)
            centreContent.sourceComponent = Qt.createComponent("NotificationCentreContent.qml",
                                                               Component.PreferSynchronous, bell);
        centreContent.active = true;
    }
}
