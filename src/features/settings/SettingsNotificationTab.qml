import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The notifications tab: the cloud-first hint, the window's role (only the primary window
// raises system notifications) with the test notification, the switches (sound, preview and
// grouping follow "启用通知"), and the sound list with its search.
SettingsTabScroll {
    id: tab
    objectName: "settingsNotificationTab"
    readonly property SettingsSheetModel vm: sheetModel
    readonly property bool enabledNow: vm ? vm.notificationEnabled : false
    // Only the primary window sends tests and previews, one at a time.
    readonly property bool canSend: vm ? vm.canNotifyHere && !vm.notifyBusy : false

    // The sheet hands the tab its model once loaded.
    onVmChanged: if (vm) vm.notificationsTabShown()

    SettingsHintCard {
        title: qsTr("通知来源说明")
        message: qsTr("通知提示音采用云端优先。这里的修改会同时保存到个人信息中的云端偏好，并在本机保留一份兜底缓存。")
    }
    SettingsSectionCard {
        title: qsTr("权限与状态")
        icon: "bell"
        Text {
            objectName: "permissionStatus"
            width: parent.width
            text: tab.vm ? tab.vm.permissionText : ""
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: tab.enabledNow ? qsTr("开启后新消息与系统公告会通过系统通知中心提醒你。")
                                 : qsTr("当前已关闭通知推送，系统不会弹出任何通知。")
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Rectangle {
            objectName: "childWindowNotice"
            visible: tab.vm ? !tab.vm.canNotifyHere : false
            width: parent.width
            height: childText.implicitHeight + 20
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.4)
            Text {
                id: childText
                x: 10
                y: 10
                width: parent.width - 20
                text: qsTr("当前窗口是多开子工作台。为避免重复提醒，系统通知、任务栏角标和托盘提醒只由主窗口负责；这里的设置会保存到当前窗口，但测试通知请回主窗口验证。")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
        Row {
            spacing: 10
            SettingsFooterButton {
                objectName: "checkPermissionButton"
                width: 160
                height: 36
                filled: true
                busy: tab.vm ? tab.vm.permissionChecking : false
                enabled: !busy
                opacity: enabled ? 1 : 0.5
                text: qsTr("检查权限")
                onClicked: if (enabled) tab.vm.requestPermission()
            }
            SettingsFooterButton {
                objectName: "testNotificationButton"
                width: 160
                height: 36
                enabled: tab.canSend
                opacity: enabled ? 1 : 0.5
                text: qsTr("测试通知")
                onClicked: if (enabled) tab.vm.sendTestNotification()
            }
        }
    }
    SettingsSwitchCard {
        objectName: "notifyEnabledSwitch"
        icon: "bell"
        title: qsTr("启用通知")
        subtitle: tab.enabledNow ? qsTr("新消息与系统提醒将正常推送") : qsTr("已关闭通知推送")
        value: tab.enabledNow
        onChanged: (on) => tab.vm.setNotificationEnabled(on)
    }
    SettingsSwitchCard {
        objectName: "notifySoundSwitch"
        icon: "bell"
        title: qsTr("通知声音")
        subtitle: tab.vm && tab.vm.notificationSound ? qsTr("收到通知时播放提示音") : qsTr("静音模式")
        value: tab.vm ? tab.vm.notificationSound : false
        enabled: tab.enabledNow
        onChanged: (on) => tab.vm.setNotificationSound(on)
    }
    SettingsSectionCard {
        objectName: "soundSection"
        visible: tab.enabledNow && tab.vm && tab.vm.notificationSound
        title: qsTr("选择提示音")
        icon: "bell"
        Basic.TextField {
            objectName: "soundSearch"
            width: parent.width
            placeholderText: qsTr("搜索提示音")
            color: AppTheme.colors.onSurface
            placeholderTextColor: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            background: Rectangle {
                radius: 10
                color: AppTheme.colors.surfaceContainerHigh
                border.width: 1
                border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
            }
            text: tab.vm ? tab.vm.soundSearch : ""
            onTextEdited: tab.vm.soundSearch = text
        }
        Repeater {
            model: tab.vm ? tab.vm.sounds : []
            delegate: SettingsSoundCard {
                required property var modelData
                objectName: "sound_" + modelData.name
                width: parent.width
                key: modelData.name
                label: modelData.label
                description: modelData.description
                current: modelData.current
            }
            onItemAdded: (index, item) => {
                const card = item as SettingsSoundCard;
                card.chosen.connect(() => tab.vm.chooseSound(card.key));
                card.previewed.connect(() => tab.vm.previewSound(card.key));
                card.canPreview = Qt.binding(() => tab.canSend);
            }
        }
        Text {
            visible: tab.vm ? tab.vm.sounds.length === 0 : false
            width: parent.width
            text: qsTr("未找到匹配的提示音，请尝试其他关键词。")
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
    SettingsSwitchCard {
        objectName: "notifyPreviewSwitch"
        icon: "chat"
        title: qsTr("显示消息预览")
        subtitle: qsTr("通知卡片展示消息内容摘要")
        value: tab.vm ? tab.vm.notificationShowPreview : false
        enabled: tab.enabledNow
        onChanged: (on) => tab.vm.setNotificationShowPreview(on)
    }
    SettingsSwitchCard {
        objectName: "notifyGroupSwitch"
        icon: "list"
        title: qsTr("消息分组")
        subtitle: qsTr("同一会话消息自动聚合展示")
        value: tab.vm ? tab.vm.notificationGroupMessages : false
        enabled: tab.enabledNow
        onChanged: (on) => tab.vm.setNotificationGroupMessages(on)
    }
}
