pragma ComponentBehavior: Bound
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
        message: qsTr("语言和主题以个人信息弹窗中的云端偏好为准。这里的修改会同时保存到云端偏好，并在本机保留一份兜底缓存。")
    }
    SettingsSectionCard {
        objectName: "languageSection"
        title: qsTr("语言偏好")
        icon: "language"
        Text {
            objectName: "languageCaption"
            width: parent.width
            text: qsTr("全局语言偏好，立即同步所有工作台窗口。")
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
        SettingsLabelled {
            label: qsTr("语言偏好")
            ProfileDialogDropdown {
                objectName: "languageChoice"
                width: parent.width
                value: tab.vm ? tab.vm.language : ""
                options: [{ value: "zh", label: "简体中文" }, { value: "en", label: "English" }]
                onChosen: (v) => tab.vm.chooseLanguage(v)
            }
        }
    }
    SettingsSectionCard {
        id: themeSection
        objectName: "themeChoice"
        title: qsTr("主题模式")
        icon: "palette"
        readonly property var modes: [
            { value: "light", label: qsTr("浅色"), icon: "sun" },
            { value: "system", label: qsTr("跟随系统"), icon: "brightness_auto" },
            { value: "dark", label: qsTr("深色"), icon: "moon" }
        ]
        Text {
            objectName: "themeCaption"
            width: parent.width
            text: qsTr("浅色") + " / " + qsTr("深色") + " / " + qsTr("跟随系统")
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
        }
        Flickable {
            width: parent.width
            height: 40
            contentWidth: segments.width
            clip: true
            interactive: contentWidth > width
            boundsBehavior: Flickable.StopAtBounds
            Rectangle {
                id: segments
                width: segmentRow.implicitWidth + 8
                height: 40
                radius: 10
                color: AppTheme.colors.surfaceContainerHigh
                Row {
                    id: segmentRow
                    anchors.centerIn: parent
                    spacing: 2
                    Repeater {
                        model: themeSection.modes
                        delegate: Rectangle {
                            id: seg
                            required property var modelData
                            readonly property bool selected: !!tab.vm && seg.modelData.value === tab.vm.themeMode
                            objectName: "themeChoice_" + seg.modelData.value
                            signal clicked()
                            onClicked: tab.vm.chooseThemeMode(seg.modelData.value)
                            width: segContent.implicitWidth + 28
                            height: 32
                            radius: 8
                            color: seg.selected ? AppTheme.colors.primary
                                               : (segArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent")
                            Row {
                                id: segContent
                                anchors.centerIn: parent
                                spacing: 6
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: seg.modelData.icon
                                    size: 16
                                    color: seg.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: seg.modelData.label
                                    color: seg.selected ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 13
                                    font.weight: seg.selected ? Font.DemiBold : Font.Normal
                                    textFormat: Text.PlainText
                                }
                            }
                            MouseArea {
                                id: segArea
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: seg.clicked()
                            }
                        }
                    }
                }
            }
        }
    }
    SettingsSwitchCard {
        objectName: "autoStartSwitch"
        icon: "monitor"
        title: qsTr("开机启动")
        subtitle: qsTr("系统启动后自动运行应用")
        value: tab.vm ? tab.vm.autoStart : false
        onChanged: (on) => tab.vm.setAutoStart(on)
    }
    SettingsSectionCard {
        objectName: "closeActionChoice"
        title: qsTr("关闭行为")
        icon: "monitor"
        Repeater {
            model: [
                { value: "minimize", label: qsTr("最小化到托盘"), description: qsTr("点击关闭按钮后保留后台运行，便于快速恢复并接收消息"), icon: "maximize" },
                { value: "exit", label: qsTr("退出应用"), description: qsTr("点击关闭按钮后彻底退出应用，释放系统资源"), icon: "close" }
            ]
            delegate: Rectangle {
                id: closeRow
                required property var modelData
                readonly property bool current: !!tab.vm && tab.vm.closeAction === closeRow.modelData.value
                objectName: "closeActionChoice_" + closeRow.modelData.value
                signal clicked()
                onClicked: tab.vm.chooseCloseAction(closeRow.modelData.value)
                width: parent.width
                height: Math.max(56, closeTexts.implicitHeight + 20)
                radius: 12
                color: closeRow.current ? AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.16 : 0.07)
                     : (closeArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.04) : "transparent")
                AppIcon {
                    id: closeIcon
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: closeRow.modelData.icon
                    size: 18
                    color: closeRow.current ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                }
                Column {
                    id: closeTexts
                    anchors.left: closeIcon.right
                    anchors.leftMargin: 12
                    anchors.right: radio.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        width: parent.width
                        text: closeRow.modelData.label
                        color: closeRow.current ? AppTheme.colors.primary : AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: closeRow.current ? Font.DemiBold : Font.Normal
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "closeActionDescription"
                        width: parent.width
                        text: closeRow.modelData.description
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }
                Rectangle {
                    id: radio
                    objectName: "closeActionRadio"
                    readonly property bool checked: closeRow.current
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    radius: 9
                    color: "transparent"
                    border.width: 2
                    border.color: closeRow.current ? AppTheme.colors.primary : AppTheme.colors.outline
                    Rectangle {
                        anchors.centerIn: parent
                        visible: closeRow.current
                        width: 8
                        height: 8
                        radius: 4
                        color: AppTheme.colors.primary
                    }
                }
                MouseArea {
                    id: closeArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: closeRow.clicked()
                }
            }
        }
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
            id: presetFlow
            width: parent.width
            spacing: 10
            Repeater {
                model: tab.vm ? tab.vm.displayPresets : []
                delegate: SettingsOptionTile {
                    required property var modelData
                    key: modelData.key
                    readonly property int columns: presetFlow.width >= 920 ? 3 : presetFlow.width >= 560 ? 2 : 1
                    objectName: "preset_" + modelData.key
                    width: (presetFlow.width - (columns - 1) * 10) / columns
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
            id: optionFlow
            width: parent.width
            spacing: 8
            Repeater {
                model: tab.vm ? tab.vm.displayOptions : []
                delegate: SettingsOptionTile {
                    required property var modelData
                    key: modelData.key
                    readonly property int columns: optionFlow.width >= 720 ? 3 : optionFlow.width >= 420 ? 2 : 1
                    objectName: "displayOption_" + modelData.key
                    width: (optionFlow.width - (columns - 1) * 8) / columns
                    selected: modelData.selected
                    icon: modelData.icon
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
