import QtQuick
import Ravovod

// The home screen's settings view: appearance (dark mode), the operator's accounts, the
// notification switches (the window's real notification settings), about (version and the
// maker's pages) and sign-out, which leads back to the sign-in page.
Item {
    id: screen
    objectName: "settingsScreen"

    readonly property ZirAdaDAVov root: WindowContext.root
    readonly property alias state: vm

    SettingsScreenState {
        id: vm
        objectName: "settingsScreenState"
    }
    readonly property AccountsListModel accounts: AccountsListModel {
        source: screen.root ? screen.root.accountProvider : null
    }
    UserInfoWidgetModel {
        id: signOut
    }

    Flickable {
        anchors.fill: parent
        contentHeight: page.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ThemedScrollBar.vertical: ThemedScrollBar {}

        Column {
            id: page
            x: Math.max(24, (parent.width - 760) / 2)
            y: 24
            width: Math.min(760, parent.width - 48)
            spacing: 16

            SettingsCard {
                objectName: "settingsAppearanceCard"
                title: qsTr("外观")
                icon: "brightness_auto"
                SettingsRow {
                    objectName: "settingsDarkMode"
                    icon: vm.darkMode ? "moon" : "sun"
                    title: qsTr("深色模式")
                    subtitle: vm.darkMode ? qsTr("当前使用深色主题") : qsTr("当前使用浅色主题")
                    hasSwitch: true
                    checked: vm.darkMode
                    last: true
                    onToggled: vm.toggleDarkMode()
                }
            }

            SettingsCard {
                objectName: "settingsAccountsCard"
                title: qsTr("账号管理")
                icon: "id_card"
                Item {
                    objectName: "settingsNoAccounts"
                    visible: screen.accounts.count === 0
                    width: parent.width
                    height: 96
                    Column {
                        anchors.centerIn: parent
                        spacing: 6
                        AppIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "id_card"
                            size: 40
                            color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.4)
                        }
                        Text {
                            text: qsTr("暂无账号")
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                        }
                    }
                }
                Repeater {
                    model: screen.accounts
                    delegate: SettingsRow {
                        id: tile
                        required property string username
                        required property string avatar
                        required property bool isLoggedIn
                        required property int index
                        objectName: "settingsAccount" + index
                        title: username
                        subtitle: isLoggedIn ? qsTr("在线") : qsTr("离线")
                        subtitleColor: isLoggedIn ? "#4CAF50" : AppTheme.colors.onSurfaceVariant
                        Item {
                            id: avatarBox
                            width: 40
                            height: tile.height
                            readonly property string url: AccountViewHelpers.avatarUrl(tile.avatar)
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 40
                                height: 40
                                radius: 20
                                clip: true
                                color: AppTheme.colors.primaryContainer
                                Text {
                                    anchors.centerIn: parent
                                    visible: avatarBox.url === ""
                                    text: tile.username.length > 0 ? tile.username.charAt(0).toUpperCase() : "?"
                                    color: AppTheme.colors.onPrimaryContainer
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 16
                                    font.weight: Font.DemiBold
                                    textFormat: Text.PlainText
                                }
                                AccountViewAvatar {
                                    anchors.fill: parent
                                    size: 40
                                    visible: avatarBox.url !== ""
                                    url: avatarBox.url
                                }
                            }
                            Rectangle {
                                x: 28
                                y: tile.height / 2 + 8
                                width: 12
                                height: 12
                                radius: 6
                                color: tile.isLoggedIn ? "#4CAF50" : AppTheme.colors.outline
                                border.width: 2
                                border.color: AppTheme.colors.surface
                            }
                        }
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
                }
                SettingsRow {
                    objectName: "settingsAddAccount"
                    title: qsTr("添加账号")
                    last: true
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "person_add"
                        size: 22
                        color: AppTheme.colors.primary
                    }
                    onTapped: vm.showAddAccount()
                }
            }

            SettingsCard {
                objectName: "settingsNotificationsCard"
                title: qsTr("通知")
                icon: "bell"
                SettingsRow {
                    objectName: "settingsNotifyMessages"
                    title: qsTr("消息通知")
                    subtitle: qsTr("接收新消息通知")
                    hasSwitch: true
                    checked: vm.notificationEnabled
                    onToggled: (on) => vm.setNotificationEnabled(on)
                }
                SettingsRow {
                    objectName: "settingsNotifySound"
                    title: qsTr("声音")
                    subtitle: qsTr("消息提示音")
                    hasSwitch: true
                    checked: vm.notificationSound
                    onToggled: (on) => vm.setNotificationSound(on)
                }
                SettingsRow {
                    objectName: "settingsNotifyPreview"
                    title: qsTr("消息预览")
                    subtitle: qsTr("在通知中显示消息内容")
                    hasSwitch: true
                    checked: vm.notificationShowPreview
                    last: true
                    onToggled: (on) => vm.setNotificationShowPreview(on)
                }
            }

            SettingsCard {
                objectName: "settingsAboutCard"
                title: qsTr("关于")
                icon: "info"
                SettingsRow {
                    objectName: "settingsVersion"
                    title: qsTr("版本")
                    subtitle: vm.version
                    // What this window's last update check found, as About says it.
                    chip: screen.root && screen.root.updateProvider ? screen.root.updateProvider.aboutChip : ""
                }
                SettingsRow {
                    objectName: "settingsHelp"
                    icon: "help"
                    title: qsTr("帮助与反馈")
                    arrow: true
                    onTapped: vm.openPage(0)
                }
                SettingsRow {
                    objectName: "settingsTerms"
                    icon: "mail"
                    title: qsTr("服务条款")
                    arrow: true
                    onTapped: vm.openPage(1)
                }
                SettingsRow {
                    objectName: "settingsPrivacy"
                    icon: "lock"
                    title: qsTr("隐私政策")
                    arrow: true
                    last: true
                    onTapped: vm.openPage(2)
                }
            }

            Item { width: 1; height: 8 }
            Rectangle {
                objectName: "settingsSignOut"
                width: parent.width
                height: 48
                radius: 12
                color: AppTheme.withAlpha(AppTheme.colors.error, signOutArea.containsMouse ? 0.16 : 0.1)
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    AppIcon { name: "logout"; size: 18; color: AppTheme.colors.error; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("退出登录")
                        color: AppTheme.colors.error
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
                MouseArea {
                    id: signOutArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: signOut.logout()
                }
            }
        }
    }
}
