import QtQuick
import Ravovod

// The home screen's title bar (52 px): the drag area with the brand, the product title and
// the version badge (double click maximises or restores), the operator's menu, the place
// of the notification bell, then pin, a divider, minimise, maximise-or-restore and close
// (by the operator's close action, with a confirmation for exit).
Item {
    id: bar
    objectName: "customTitleBar"

    readonly property var hostWindow: Window.window
    readonly property alias titleState: vm
    implicitHeight: 52
    // The bell's message card opened its conversation in this account.
    signal conversationOpened(string accountId)

    TitleBarState {
        id: vm
        objectName: "titleBarState"
    }

    // The pin's turn: to 45° when pinned, back when unpinned (300 ms, ease in-out).
    property real pinAngle: vm.isPinned ? 0.785398 : 0
    Behavior on pinAngle { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

    // A soft fill with no border (the line below is its own): painted at a quarter of the
    // pixels and drawn stretched.
    GradientBox {
        pictureScale: 0.25
        anchors.fill: parent
        gradient: AppTheme.workstation.barGradient
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
    }

    // The drag area: everything left of the controls.
    Item {
        id: dragArea
        objectName: "titleBarDragArea"
        anchors.left: parent.left
        anchors.right: controls.left
        anchors.rightMargin: 8
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onPressed: if (bar.hostWindow) bar.hostWindow.startSystemMove()
            onDoubleClicked: bar.maximizeOrRestore()
        }
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            BrandLogo {
                objectName: "titleBarLogo"
                size: 32
                borderRadius: 8
                clip: true
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: titleText
                objectName: "titleBarTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 42 - badge.width - 20)
                text: qsTr("Ravovod - 客服工作台")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            AppVersionBadge {
                id: badge
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Row {
        id: controls
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        UserInfoWidget {
            anchors.verticalCenter: parent.verticalCenter
        }
        // The notification bell and its centre are placed here by their own component.
        Item {
            objectName: "titleBarNotificationSlot"
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40

            MessageNotificationWidget {
                objectName: "titleBarBell"
                anchors.centerIn: parent
                readonly property var overview: WindowContext.root && WindowContext.root.messageProvider
                                                ? WindowContext.root.messageProvider.notificationCenterOverview : null
                totalUnread: overview ? overview.totalUnread : 0
                onConversationOpened: (accountId) => bar.conversationOpened(accountId)
            }
        }
        TitleBarButton {
            objectName: "pinButton"
            anchors.verticalCenter: parent.verticalCenter
            icon: "pin"
            iconFilled: vm.isPinned
            iconRotation: bar.pinAngle
            isActive: vm.isPinned
            color: vm.isPinned ? AppTheme.colors.primary : "transparent"
            tooltip: vm.isPinned ? qsTr("取消窗口顶置") : qsTr("窗口顶置")
            onPressed: vm.togglePin()
        }
        Rectangle {
            width: 1
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
        }
        TitleBarButton {
            objectName: "minimizeButton"
            anchors.verticalCenter: parent.verticalCenter
            icon: "minimize"
            tooltip: qsTr("最小化")
            onPressed: if (bar.hostWindow) WindowService.minimize(bar.hostWindow)
        }
        TitleBarButton {
            objectName: "maximizeButton"
            anchors.verticalCenter: parent.verticalCenter
            icon: vm.isMaximized ? "restore" : "maximize"
            tooltip: vm.isMaximized ? qsTr("还原窗口") : qsTr("最大化")
            onPressed: bar.maximizeOrRestore()
        }
        TitleBarButton {
            objectName: "closeButton"
            anchors.verticalCenter: parent.verticalCenter
            icon: "close"
            isClose: true
            tooltip: qsTr("关闭")
            onPressed: bar.requestClose()
        }
    }

    function maximizeOrRestore() {
        if (bar.hostWindow) WindowService.maximizeOrRestore(bar.hostWindow);
        vm.flipMaximized();
    }

    // Closes by the operator's close action: minimise hides to the tray without a question,
    // exit asks first.
    function requestClose() {
        if (!bar.hostWindow) return;
        // No object merged with null here: compiled, such a value is read as if it were a
        // value type's (scripts/check_qml_compiled.py refuses the shape).
        let action = "minimize";
        if (WindowContext.root) {
            const settings = WindowContext.root.settingsProvider;
            if (settings) action = settings.closeAction;
        }
        WindowService.requestClose(bar.hostWindow, action);
    }
}
