pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ravovod

// The pop-up menu of one account, placed once over the window by the sidebar:
//   show(account, position, callbacks)   position: a point in this item's coordinates, or
//                                        null (a long press, a key): centred in the window
//   close()
// The entries' enabled states are fixed when it opens. After a choice the menu closes and,
// for the entries that need a permission, reads the operator's permission again: missing,
// it warns instead of running the callback. Only "Copy TikTok ID" is carried out here.
Item {
    id: root
    objectName: "accountContextMenu"
    anchors.fill: parent
    z: 900

    readonly property bool isOpen: _open
    property bool _open: false
    on_OpenChanged: OverlayTracker.setOpen(root, _open)
    property var _account: ({})
    property var _callbacks: ({})
    // The operator's permissions when the menu opened: the entries stay as they were then
    // (their texts follow a language switch).
    property var _perms: null
    readonly property var _entries: _perms ? AccountViewHelpers.menuEntries(_account, _perms, Qt.uiLanguage) : []
    readonly property string _subtitle: _perms ? AccountViewHelpers.menuSubtitle(_account, _perms, Qt.uiLanguage) : ""
    property int _highlighted: -1

    readonly property bool dark: AppTheme.isDark

    function _permissions() {
        var auth = WindowContext.root ? WindowContext.root.authProvider : null
        return {
            canViewAccountInfo: !!auth && !!auth.canViewAccountInfo,
            canEditAccountInfo: !!auth && !!auth.canEditAccountInfo,
            canUpdateAccountProfile: !!auth && !!auth.canUpdateAccountProfile
        }
    }

    function show(account, position, callbacks) {
        _account = account || ({})
        _callbacks = callbacks || ({})
        _perms = _permissions()
        _highlighted = -1
        _open = true
        _place(position)
        panel.forceActiveFocus()
    }

    function close() {
        _open = false
        _highlighted = -1
    }

    function _place(position) {
        var w = panel.width, h = panel.implicitHeight
        var x, y
        if (position !== null && position !== undefined) {
            x = position.x
            y = position.y
        } else {
            x = (root.width - w) / 2
            y = (root.height - h) / 2
        }
        // Kept inside the window.
        panel.x = Math.max(8, Math.min(x, root.width - w - 8))
        panel.y = Math.max(8, Math.min(y, root.height - h - 8))
    }

    // Runs the chosen entry after the menu closed.
    function choose(value) {
        var entry = null
        for (var i = 0; i < _entries.length; ++i)
            if (_entries[i].value === value) entry = _entries[i]
        if (!entry || !entry.enabled || !_open) return
        var account = _account
        var callbacks = _callbacks
        close()
        var warning = AccountViewHelpers.menuDeniedWarning(value, _permissions())
        if (warning !== "") {
            ToastHelper.warning(warning)
            return
        }
        var names = {
            open: "onOpenChat", pin: "onTogglePin", editProfile: "onEditProfile",
            refresh: "onRefreshProfile", refreshDmCredential: "onRefreshDmCredential", copy: "onCopyInfo"
        }
        if (value === "copyId") {
            AccountViewHelpers.copyTiktokId(String(account.tiktokId || ""))
            return
        }
        var fn = callbacks[names[value]]
        if (typeof fn === "function") fn(account)
    }

    function _move(step) {
        if (_entries.length === 0) return
        var i = _highlighted
        for (var n = 0; n < _entries.length; ++n) {
            i = (i + step + _entries.length) % _entries.length
            if (_entries[i].enabled) { _highlighted = i; return }
        }
    }

    function _accent(key) {
        if (key === "primary") return AppTheme.colors.primary
        if (key === "secondary") return AppTheme.colors.secondary
        return AccountViewHelpers.accentColor(key, dark)
    }

    // A click anywhere outside the panel closes the menu without a choice.
    MouseArea {
        objectName: "accountMenuOutside"
        anchors.fill: parent
        visible: root._open
        acceptedButtons: Qt.AllButtons
        onPressed: root.close()
    }

    SoftShadow {
        anchors.fill: panel
        visible: root._open
        radius: 12
        strength: root.dark ? 0.5 : 0.2
        blur: 20
        offsetY: 6
    }

    Rectangle {
        id: panel
        objectName: "accountMenuPanel"
        visible: root._open
        width: 280
        height: implicitHeight
        implicitHeight: menuColumn.implicitHeight + 12
        radius: 12
        color: AppTheme.colors.surface
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, root.dark ? 0.7 : 0.5)
        focus: root._open

        Keys.onEscapePressed: root.close()
        Keys.onUpPressed: root._move(-1)
        Keys.onDownPressed: root._move(1)
        Keys.onReturnPressed: if (root._highlighted >= 0) root.choose(root._entries[root._highlighted].value)
        Keys.onEnterPressed: if (root._highlighted >= 0) root.choose(root._entries[root._highlighted].value)

        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

        Column {
            id: menuColumn
            x: 6
            y: 6
            width: parent.width - 12

            // Header (not selectable)
            Item {
                objectName: "accountMenuHeader"
                width: parent.width
                height: 60
                AccountViewAvatar {
                    id: headerAvatar
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    size: 40
                    url: root._open ? AccountViewHelpers.avatarUrl(root._account.avatar || "") : ""
                }
                Column {
                    anchors.left: headerAvatar.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    Text {
                        objectName: "accountMenuName"
                        width: parent.width
                        text: root._account.displayName || root._account.username || ""
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                    Row {
                        width: parent.width
                        spacing: 6
                        Text {
                            objectName: "accountMenuSubtitle"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - statePill.width - 6)
                            text: root._subtitle
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        Rectangle {
                            id: statePill
                            objectName: "accountMenuStatePill"
                            readonly property bool online: !!root._account.isLoggedIn
                            readonly property color tint: online ? AccountViewHelpers.accentColor("green", root.dark)
                                                                 : AccountViewHelpers.accentColor("grey", root.dark)
                            anchors.verticalCenter: parent.verticalCenter
                            height: 18
                            width: pillRow.implicitWidth + 12
                            radius: 9
                            color: AppTheme.withAlpha(tint, 0.14)
                            Row {
                                id: pillRow
                                anchors.centerIn: parent
                                spacing: 4
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 6
                                    height: 6
                                    radius: 3
                                    color: statePill.tint
                                }
                                Text {
                                    objectName: "accountMenuStateText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: statePill.online ? qsTr("在线") : qsTr("离线")
                                    color: statePill.tint
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 11
                                    font.weight: Font.Medium
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }

            Repeater {
                model: root._entries
                Column {
                    id: menuEntry
                    required property int index
                    required property var modelData
                    width: menuColumn.width
                    Rectangle {
                        visible: menuEntry.index === 0 || menuEntry.modelData.dividerBefore
                        width: parent.width
                        height: visible ? 9 : 0
                        color: "transparent"
                        Rectangle {
                            anchors.centerIn: parent
                            width: parent.width - 8
                            height: 1
                            color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
                        }
                    }
                    Rectangle {
                        id: entryRow
                        objectName: "menuEntry_" + menuEntry.modelData.value
                        readonly property bool entryEnabled: menuEntry.modelData.enabled
                        readonly property bool highlighted: root._highlighted === menuEntry.index
                        readonly property color ink: entryEnabled ? AppTheme.colors.onSurface
                                                                  : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.38)
                        signal clicked()
                        onClicked: root.choose(menuEntry.modelData.value)
                        width: parent.width
                        height: 38
                        radius: 8
                        color: entryEnabled && (highlighted || entryArea.containsMouse)
                               ? AppTheme.withAlpha(AppTheme.colors.primary, root.dark ? 0.16 : 0.08) : "transparent"
                        AccountViewIcon {
                            id: entryIcon
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            name: menuEntry.modelData.icon
                            filled: menuEntry.modelData.icon === "pin_filled"
                            size: 17
                            color: entryRow.entryEnabled ? root._accent(menuEntry.modelData.color) : entryRow.ink
                        }
                        Text {
                            objectName: "menuEntryLabel_" + menuEntry.modelData.value
                            anchors.left: entryIcon.right
                            anchors.leftMargin: 10
                            anchors.right: hintBox.visible ? hintBox.left : parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: menuEntry.modelData.label
                            color: entryRow.ink
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        Rectangle {
                            id: hintBox
                            objectName: "menuEntryHint_" + menuEntry.modelData.value
                            visible: entryRow.entryEnabled && menuEntry.modelData.hint !== ""
                            anchors.right: parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            width: hintText.implicitWidth + 10
                            height: 18
                            radius: 4
                            color: AppTheme.withAlpha(AppTheme.colors.onSurface, 0.04)
                            border.width: 1
                            border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
                            Text {
                                id: hintText
                                anchors.centerIn: parent
                                text: menuEntry.modelData.hint
                                color: AppTheme.colors.onSurfaceVariant
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 10
                                textFormat: Text.PlainText
                            }
                        }
                        MouseArea {
                            id: entryArea
                            anchors.fill: parent
                            hoverEnabled: true
                            enabled: entryRow.entryEnabled
                            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onClicked: entryRow.clicked()
                        }
                    }
                }
            }
        }
    }

    // --- previews --------------------------------------------------------------------------
    // "home-contextmenu" opens the menu on the first demo account; "home-popover" shows the
    // detail popover of that account beside the sidebar.
    readonly property string _preview: WindowContext.root && WindowContext.root.previewScreen
                                       ? WindowContext.root.previewScreen : ""
    readonly property bool _previewing: _preview === "home-contextmenu" || _preview === "home-popover"
    // Held by a property, not a child: qmllint cannot see the model's QObject base (a template).
    readonly property AccountsListModel _previewAccountsModel: AccountsListModel {
        id: previewAccounts
        source: root._previewing && WindowContext.root ? WindowContext.root.accountProvider : null
    }
    Timer {
        interval: 900
        repeat: true
        running: root._previewing && !previewDone.value
        onTriggered: {
            if (previewAccounts.count === 0) return
            previewDone.value = true
            if (root._preview === "home-contextmenu") {
                root.show(previewAccounts.get(0), Qt.point(Math.min(300, root.width / 3), 150), {})
                return
            }
            // The popover shows an account that routes through a proxy when there is one.
            var chosen = previewAccounts.get(0)
            for (var i = 0; i < previewAccounts.count; ++i) {
                var a = previewAccounts.get(i)
                const { proxy, proxyMode } = a
                if (proxy && proxyMode !== "disabled") { chosen = a; break }
            }
            popoverPreview.account = chosen
        }
    }
    QtObject { id: previewDone; property bool value: false }
    BoundLoader {
        id: popoverPreview
        property var account: null
        active: account !== null
        x: Math.min(300, root.width / 3)
        y: Math.max(16, (root.height - 520) / 2)
        width: 360
        height: Math.min(520, root.height - 32)
        sourceComponent: AccountDetailPopover { account: popoverPreview.account }
    }
}
