pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The operator's button in the title bar: avatar or initials and the name; a click opens
// the menu with the profile dialog, the system settings sheet and the sign-out of this
// window. The menu and the dialogs are laid over the whole window (the shell's layer under
// the toasts and confirmations).
Item {
    id: widget
    objectName: "userInfoWidget"

    readonly property alias model: vm
    readonly property bool menuOpen: menuLoader.active
    property var dialog: null
    property var sheet: null

    implicitWidth: pill.width
    implicitHeight: 32
    width: implicitWidth
    height: implicitHeight

    UserInfoWidgetModel {
        id: vm
        objectName: "userInfoWidgetModel"
    }

    // The layer the menu and the dialogs go to: the window shell when there is one,
    // else the outermost item.
    function overlayHost() {
        let item = widget;
        let top = widget;
        while (item) {
            if (item.objectName === "appShell") return item;
            top = item;
            item = item.parent;
        }
        return top;
    }

    function toggleMenu() {
        if (menuLoader.active) closeMenu();
        else openMenu();
    }
    function openMenu() {
        const host = overlayHost();
        const p = widget.mapToItem(host, 0, 0);
        menuLoader.hostItem = host;
        menuLoader.anchorX = p.x + widget.width;
        menuLoader.anchorY = p.y + widget.height + 6;
        menuLoader.active = true;
        widget.loadTypesAhead();
    }
    function closeMenu() { menuLoader.active = false; }

    function showProfileDialog(tab) {
        closeMenu();
        if (widget.dialog) return widget.dialog;
        const host = overlayHost();
        widget.profileDialogType = widget.loadedType(widget.profileDialogType, "UserMenuProfileDialog.qml");
        const d = widget.profileDialogType.createObject(host, { z: 0.5 });
        if (!d) return null;
        if (tab !== undefined) d.model.currentTab = tab;
        d.closed.connect(function() {
            if (widget.dialog === d) widget.dialog = null;
            d.destroy();
        });
        widget.dialog = d;
        return d;
    }
    function showSettingsDialog() {
        closeMenu();
        if (widget.sheet) return widget.sheet;
        const host = overlayHost();
        widget.settingsSheetType = widget.loadedType(widget.settingsSheetType, "../../features/settings/SettingsSheetFilling.qml");
        const s = widget.settingsSheetType.createObject(host, { z: 0.5 });
        if (!s) return null;
        s.closed.connect(function() {
            if (widget.sheet === s) widget.sheet = null;
            s.destroy();
        });
        widget.sheet = s;
        return s;
    }
    function handleLogout() {
        closeMenu();
        vm.logout();
    }

    Component.onDestruction: {
        if (widget.dialog) widget.dialog.destroy();
        if (widget.sheet) widget.sheet.destroy();
    }

    Rectangle {
        id: pill
        objectName: "userInfoButton"
        signal clicked()
        onClicked: widget.toggleMenu()
        anchors.verticalCenter: parent.verticalCenter
        width: content.implicitWidth + 24
        height: 32
        radius: 16
        color: area.containsMouse || widget.menuOpen ? AppTheme.colors.surfaceContainerHigh : AppTheme.colors.surfaceContainer
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outline, widget.menuOpen ? 0.35 : 0.15)

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            ProfileDialogAvatar {
                id: avatar
                objectName: "userInfoAvatar"
                anchors.verticalCenter: parent.verticalCenter
                size: 28
                source: vm.avatarUrl
                initials: vm.initials
                fillColor: AppTheme.colors.primary
                fallbackColor: AppTheme.onBrandAccent()
                showProgress: false
                onFailed: (url, error) => vm.markAvatarUrlAsUnavailable(url, error)
            }
            Text {
                objectName: "userInfoName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 100)
                text: vm.displayName
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            ProfileDialogIcon {
                objectName: "userInfoArrow"
                anchors.verticalCenter: parent.verticalCenter
                name: widget.menuOpen ? "arrow_up" : "arrow_down"
                size: 14
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: pill.clicked()
        }
    }

    BoundLoader {
        id: menuLoader
        property Item hostItem: null
        onActiveChanged: OverlayTracker.setOpen(menuLoader, active)
        property real anchorX: 0
        property real anchorY: 0
        active: false
        parent: hostItem ? hostItem : widget
        z: 0.6
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        sourceComponent: menuComponent
    }

    Component {
        id: menuComponent
        Item {
            id: menuLayer
            objectName: "userMenuLayer"
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onPressed: widget.closeMenu()
            }
            Item {
                id: menuCard
                objectName: "userMenu"
                width: Math.max(184, menuColumn.implicitWidth)
                height: menuColumn.implicitHeight + 12
                x: Math.max(8, Math.min(menuLoader.anchorX - width, menuLayer.width - width - 8))
                y: menuLoader.anchorY
                opacity: 0
                Component.onCompleted: opacity = 1
                Behavior on opacity { NumberAnimation { duration: 120 } }
                SoftShadow {
                    anchors.fill: parent
                    radius: 12
                    strength: 0.22
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: AppTheme.colors.surface
                    border.width: 1
                    border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.2)
                }
                MouseArea { anchors.fill: parent }
                Column {
                    id: menuColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: 6
                    UserInfoWidgetMenuEntry {
                        objectName: "userMenuProfile"
                        width: menuCard.width
                        iconName: "person"
                        text: qsTr("个人信息")
                        onClicked: widget.showProfileDialog()
                    }
                    UserInfoWidgetMenuEntry {
                        objectName: "userMenuSettings"
                        width: menuCard.width
                        iconName: "settings"
                        text: qsTr("系统设置")
                        onClicked: widget.showSettingsDialog()
                    }
                    Rectangle {
                        width: menuCard.width
                        height: 9
                        color: "transparent"
                        Rectangle {
                            anchors.centerIn: parent
                            width: parent.width
                            height: 1
                            color: AppTheme.withAlpha(AppTheme.colors.outline, 0.2)
                        }
                    }
                    UserInfoWidgetMenuEntry {
                        objectName: "userMenuLogout"
                        width: menuCard.width
                        iconName: "logout"
                        danger: true
                        text: qsTr("退出登录")
                        onClicked: widget.handleLogout()
                    }
                }
            }
        }
    }

    // The profile dialog and the settings sheet are files loaded by their address: named here
    // as components, their types (some 45 files) would be loaded and compiled for the window's
    // engine with the title bar, opened or not. They are loaded over the engine's loader
    // thread when the menu first opens (the operator is then a click away from either), and
    // at once if one is asked for before that has finished.
    property Component profileDialogType: null
    property Component settingsSheetType: null
    function loadedType(type: Component, url: string): Component {
        if (type !== null && type.status === Component.Ready)
            return type;
        return Qt.createComponent(url, Component.PreferSynchronous, widget);
    }
    function loadTypesAhead() {
        if (widget.profileDialogType === null)
            widget.profileDialogType = Qt.createComponent("UserMenuProfileDialog.qml", Component.Asynchronous, widget);
        if (widget.settingsSheetType === null)
            widget.settingsSheetType = Qt.createComponent("../../features/settings/SettingsSheetFilling.qml", Component.Asynchronous, widget);
    }

    // Screenshot previews of the menu and the dialogs.
    Timer {
        id: previewTimer
        interval: 600
        property int waits: 0
        onTriggered: {
            const root = WindowContext.root;
            const name = root ? root.previewScreen : "";
            // The preview's demo sign-in may still be on its way.
            if (!vm.hasUser && waits < 20) {
                ++waits;
                previewTimer.start();
                return;
            }
            if (name === "home-usermenu") widget.openMenu();
            else if (name === "home-profile") widget.showProfileDialog(0);
            else if (name === "home-password") {
                const d = widget.showProfileDialog(1);
                if (d) {
                    d.model.currentPassword = "current-password";
                    d.model.newPassword = "Ravovod#2026";
                    d.model.confirmPassword = "Ravovod#2026";
                }
            }
            else if (name === "home-preferences") widget.showProfileDialog(2);
            else if (name === "home-settings") widget.showSettingsDialog();
            else if (name.startsWith("home-settings-")) {
                const tabs = ["appearance", "notifications", "proxy", "translation", "about"];
                const s = widget.showSettingsDialog();
                if (s) s.model.currentTab = Math.max(0, tabs.indexOf(name.substring(14).split("-")[0]));
            }
        }
    }
    Component.onCompleted: {
        const root = WindowContext.root;
        const name = root ? root.previewScreen : "";
        if (["home-usermenu", "home-profile", "home-password", "home-preferences", "home-settings"].indexOf(name) >= 0
                || name.startsWith("home-settings-")) {
            previewTimer.start();
        }
    }
}
