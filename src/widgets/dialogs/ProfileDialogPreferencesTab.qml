import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ravovod

// The preferences tab: interface language, theme, message sound, auto-translate, default
// reply language and messages per page.
Flickable {
    id: page
    objectName: "preferencesPage"

    property ProfileDialogModel vm

    contentWidth: width
    contentHeight: column.implicitHeight + 48
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: page.width - 48
        spacing: 12

        ProfileDialogPreferenceItem {
            Layout.fillWidth: true
            iconName: "language"
            title: qsTr("界面语言")
            ProfileDialogDropdown {
                objectName: "uiLanguageDropdown"
                width: parent.width
                options: [{ value: "zh", label: "简体中文" }, { value: "en", label: "English" }]
                value: page.vm ? page.vm.uiLanguage : ""
                onChosen: (v) => page.vm.uiLanguage = v
            }
        }
        ProfileDialogPreferenceItem {
            Layout.fillWidth: true
            iconName: "palette"
            title: qsTr("主题模式")
            ProfileDialogDropdown {
                objectName: "themeDropdown"
                width: parent.width
                options: [
                    { value: "light", label: qsTr("浅色") },
                    { value: "dark", label: qsTr("深色") },
                    { value: "auto", label: qsTr("跟随系统") }
                ]
                value: page.vm ? page.vm.themeCode : ""
                onChosen: (v) => page.vm.themeCode = v
            }
        }
        ProfileDialogPreferenceItem {
            Layout.fillWidth: true
            iconName: "bell"
            title: qsTr("消息提示音")
            compactControl: true
            ProfileDialogSwitch {
                objectName: "notificationSoundSwitch"
                checked: page.vm ? page.vm.notificationSound : false
                onToggled: (on) => page.vm.notificationSound = on
            }
        }
        ProfileDialogPreferenceItem {
            Layout.fillWidth: true
            iconName: "translate"
            title: qsTr("自动翻译")
            compactControl: true
            ProfileDialogSwitch {
                objectName: "autoTranslateSwitch"
                checked: page.vm ? page.vm.autoTranslate : false
                onToggled: (on) => page.vm.autoTranslate = on
            }
        }
        ProfileDialogPreferenceItem {
            Layout.fillWidth: true
            iconName: "chat"
            title: qsTr("默认回复语言")
            ProfileDialogDropdown {
                objectName: "replyLanguageDropdown"
                width: parent.width
                options: page.vm ? Array.from(page.vm.replyLanguageCodes).map(c => ({ value: c, label: page.vm.replyLanguageLabel(c, Qt.uiLanguage) })) : []
                value: page.vm ? page.vm.defaultReplyLanguage : ""
                onChosen: (v) => page.vm.defaultReplyLanguage = v
            }
        }
        ProfileDialogPreferenceItem {
            Layout.fillWidth: true
            iconName: "list"
            title: qsTr("消息分页大小")
            Item {
                width: parent.width
                height: 36
                Slider {
                    id: slider
                    objectName: "pageSizeSlider"
                    anchors.left: parent.left
                    anchors.right: sizeLabel.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    from: 20
                    to: 100
                    stepSize: 10
                    snapMode: Slider.SnapAlways
                    value: page.vm ? page.vm.messagePageSize : 20
                    onMoved: page.vm.setMessagePageSize(value)
                    background: Rectangle {
                        x: slider.leftPadding
                        y: slider.topPadding + slider.availableHeight / 2 - height / 2
                        width: slider.availableWidth
                        height: 4
                        radius: 2
                        color: AppTheme.colors.surfaceContainerHighest
                        Rectangle {
                            width: slider.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: AppTheme.colors.primary
                        }
                    }
                    handle: Rectangle {
                        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                        y: slider.topPadding + slider.availableHeight / 2 - height / 2
                        width: 18
                        height: 18
                        radius: 9
                        color: AppTheme.colors.primary
                        border.width: 3
                        border.color: AppTheme.colors.surface
                        Rectangle {
                            visible: slider.pressed
                            anchors.bottom: parent.top
                            anchors.bottomMargin: 6
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 32
                            height: 22
                            radius: 6
                            color: AppTheme.colors.primary
                            Text {
                                anchors.centerIn: parent
                                text: Math.round(slider.value)
                                color: AppTheme.colors.onPrimary
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 11
                            }
                        }
                    }
                }
                Text {
                    id: sizeLabel
                    objectName: "pageSizeValue"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    horizontalAlignment: Text.AlignRight
                    text: page.vm ? String(page.vm.messagePageSize) : "20"
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
