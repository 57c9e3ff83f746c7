import QtQuick
import Ravovod

// The appearance tab: the cloud-first hint, language, theme, start with the system, the
// close action and the account-card fields (presets, select all / minimal, options, preview).
SettingsTabScroll {
    id: tab
    objectName: "settingsAppearanceTab"
    readonly property SettingsSheetModel vm: sheetModel

    SettingsHintCard {
        title: qsTr("云端优先偏好")
        message: qsTr("语言和主题以个人信息弹窗中的云端偏好为准。这里的修改只会作为本地兜底缓存保存，后续云端偏好刷新时会再次覆盖可见值。")
    }
    SettingsSheetChoice {
        objectName: "languageChoice"
        width: parent.width
        iconName: "language"
        title: qsTr("语言偏好")
        value: tab.vm ? tab.vm.language : ""
        options: [{ value: "zh", label: "简体中文" }, { value: "en", label: "English" }]
        onChosen: (v) => tab.vm.chooseLanguage(v)
    }
    SettingsSheetChoice {
        objectName: "themeChoice"
        width: parent.width
        iconName: "palette"
        title: qsTr("主题模式")
        value: tab.vm ? tab.vm.themeMode : ""
        options: [
            { value: "light", label: qsTr("浅色") },
            { value: "system", label: qsTr("跟随系统") },
            { value: "dark", label: qsTr("深色") }
        ]
        onChosen: (v) => tab.vm.chooseThemeMode(v)
    }
    SettingsSwitchCard {
        objectName: "autoStartSwitch"
        icon: "monitor"
        title: qsTr("开机启动")
        subtitle: qsTr("系统启动后自动运行应用")
        value: tab.vm ? tab.vm.autoStart : false
        onChanged: (on) => tab.vm.setAutoStart(on)
    }
    SettingsSheetChoice {
        objectName: "closeActionChoice"
        width: parent.width
        iconName: "monitor"
        title: qsTr("关闭行为")
        value: tab.vm ? tab.vm.closeAction : ""
        options: [
            { value: "minimize", label: qsTr("最小化到托盘") },
            { value: "exit", label: qsTr("退出应用") }
        ]
        onChosen: (v) => tab.vm.chooseCloseAction(v)
    }

    SettingsSectionCard {
        objectName: "sessionDisplaySection"
        title: qsTr("会话列表显示")
        icon: "list"
        Text {
            text: qsTr("预设方案")
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Flow {
            width: parent.width
            spacing: 10
            Repeater {
                model: tab.vm ? tab.vm.displayPresets : []
                delegate: SettingsOptionTile {
                    required property var modelData
                    key: modelData.key
                    readonly property int columns: parent.width >= 920 ? 3 : parent.width >= 560 ? 2 : 1
                    objectName: "preset_" + modelData.key
                    width: (parent.width - (columns - 1) * 10) / columns
                    selected: modelData.selected
                    icon: modelData.key === "minimal" ? "zoom" : modelData.key === "detailed" ? "list" : "settings"
                    title: modelData.label
                    description: modelData.description
                }
                onItemAdded: (index, item) => {
                    const tile = item as SettingsOptionTile;
                    tile.tapped.connect(() => tab.vm.applyPreset(tile.key));
                }
            }
        }
        Row {
            spacing: 10
            SettingsFooterButton {
                objectName: "displaySelectAll"
                width: 120
                height: 36
                text: qsTr("全选")
                onClicked: tab.vm.selectAllDisplay()
            }
            SettingsFooterButton {
                objectName: "displayMinimal"
                width: 120
                height: 36
                text: qsTr("最小化显示")
                onClicked: tab.vm.minimalDisplay()
            }
        }
        Text {
            text: qsTr("显示选项")
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: tab.vm ? tab.vm.displayOptions : []
                delegate: SettingsOptionTile {
                    required property var modelData
                    key: modelData.key
                    readonly property int columns: parent.width >= 720 ? 3 : parent.width >= 420 ? 2 : 1
                    objectName: "displayOption_" + modelData.key
                    width: (parent.width - (columns - 1) * 8) / columns
                    selected: modelData.selected
                    icon: "person"
                    title: modelData.label
                    description: modelData.description
                }
                onItemAdded: (index, item) => {
                    const tile = item as SettingsOptionTile;
                    tile.tapped.connect(() => tab.vm.toggleDisplayOption(tile.key));
                }
            }
        }
        SettingsSessionPreview {
            width: parent.width
            fields: tab.vm ? tab.vm.sessionDisplay : []
        }
    }
}
