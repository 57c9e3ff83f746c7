pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The translation tab: the window's translation defaults. The cloud-first hint, the master
// switch and, while translation is on, the engine (with the credential chips and its note),
// the Google fallback, incoming and outgoing translation, the reply defaults and the engines'
// credentials. Secret fields start empty with the stored value's mask as their hint; a new
// secret is stored when it is confirmed, the stored one erased only by its clear button.
SettingsTabScroll {
    id: tab
    objectName: "settingsTranslationTab"

    SettingsTranslationTabModel { id: vm; objectName: "settingsTranslationTabModel" }
    // The screenshot preview of the tab with translation on ("home-settings-translation-on").
    Component.onCompleted: {
        if (WindowContext.root && WindowContext.root.previewScreen === "home-settings-translation-on")
            vm.setTranslationEnabled(true);
    }

    SettingsHintCard {
        title: qsTr("云端优先翻译默认值")
        message: qsTr("自动翻译、默认回复语言和消息分页大小由个人信息中的云端偏好主导。这里的修改会同时保存到云端偏好，并在本机保留一份兜底值。")
    }
    SettingsSwitchCard {
        objectName: "translationEnabledSwitch"
        icon: "translate"
        title: qsTr("启用翻译工作流")
        subtitle: vm.translationEnabled ? qsTr("消息气泡支持单条翻译，输入区支持发送前翻译")
                                        : qsTr("保持原文显示，不发起翻译请求")
        value: vm.translationEnabled
        onChanged: (on) => vm.setTranslationEnabled(on)
    }

    Column {
        objectName: "translationDetails"
        visible: vm.translationEnabled
        width: parent.width
        spacing: 14

        SettingsSectionCard {
            title: qsTr("翻译引擎")
            icon: "translate"
            SettingsLabelled {
                label: qsTr("翻译服务")
                ProfileDialogDropdown {
                    objectName: "translatorTypeChoice"
                    width: parent.width
                    options: vm.translatorOptions
                    value: vm.translatorType
                    onChosen: (v) => vm.setTranslatorType(v)
                }
            }
            Flow {
                id: chips
                objectName: "credentialChips"
                width: parent.width
                spacing: 8
                readonly property real chipWidth: width >= 360 ? (width - 24) / 4 : width
                Repeater {
                    model: vm.credentialChips
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        objectName: "credentialChip_" + chip.modelData.key
                        readonly property bool ready: chip.modelData.ready
                        width: chips.chipWidth
                        height: 30
                        radius: 15
                        color: chip.ready ? AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.2 : 0.1)
                                          : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06)
                        AppIcon {
                            id: chipIcon
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            name: chip.ready ? "check_circle" : "info"
                            size: 14
                            color: chip.ready ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                        }
                        Text {
                            objectName: "credentialChipText"
                            anchors.left: chipIcon.right
                            anchors.leftMargin: 6
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.modelData.text
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: chip.ready ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                        }
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: note.implicitHeight + 20
                radius: 10
                color: AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.06 : 0.035)
                Text {
                    id: note
                    objectName: "engineNote"
                    x: 10
                    y: 10
                    width: parent.width - 20
                    text: vm.engineNote
                    wrapMode: Text.Wrap
                    maximumLineCount: 5
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
            }
        }
        SettingsSwitchCard {
            objectName: "fallbackGoogleSwitch"
            icon: "settings"
            title: qsTr("失败时回退 Google")
            subtitle: qsTr("第三方翻译线路失败后，自动使用 Google 重试；在中国大陆环境下会复用“资源访问兼容”探测到的代理出口。")
            value: vm.fallbackToGoogle
            onChanged: (on) => vm.setFallbackToGoogle(on)
        }
        SettingsSectionCard {
            title: qsTr("接收消息翻译")
            icon: "chat"
            SettingsLabelled {
                label: qsTr("源语言")
                ProfileDialogDropdown {
                    objectName: "receiveSourceChoice"
                    width: parent.width
                    options: vm.sourceLanguages
                    value: vm.receiveSourceLanguage
                    onChosen: (v) => vm.setReceiveSourceLanguage(v)
                }
            }
            SettingsLabelled {
                label: qsTr("翻译为")
                ProfileDialogDropdown {
                    objectName: "receiveTargetChoice"
                    width: parent.width
                    options: vm.targetLanguages
                    value: vm.receiveTargetLanguage
                    onChosen: (v) => vm.setReceiveTargetLanguage(v)
                }
            }
            SettingsSwitchCard {
                objectName: "skipChineseSwitch"
                icon: "language"
                title: qsTr("中文消息不自动翻译")
                subtitle: qsTr("避免中文原文被重复翻译，降低无效请求")
                value: vm.skipChineseTranslation
                onChanged: (on) => vm.setSkipChineseTranslation(on)
            }
        }
        SettingsSectionCard {
            title: qsTr("发送前翻译")
            icon: "edit"
            SettingsSwitchCard {
                objectName: "translateOutgoingSwitch"
                icon: "edit"
                title: qsTr("发送时自动翻译")
                subtitle: qsTr("点击发送后先翻译为目标语言，再进入发送链路")
                value: vm.translateOutgoingMessages
                onChanged: (on) => vm.setTranslateOutgoingMessages(on)
            }
            SettingsLabelled {
                label: qsTr("输入语言")
                ProfileDialogDropdown {
                    objectName: "sendSourceChoice"
                    width: parent.width
                    options: vm.sourceLanguages
                    value: vm.sendSourceLanguage
                    onChosen: (v) => vm.setSendSourceLanguage(v)
                }
            }
            SettingsLabelled {
                label: qsTr("发送语言")
                ProfileDialogDropdown {
                    objectName: "sendTargetChoice"
                    width: parent.width
                    options: vm.targetLanguages
                    value: vm.sendTargetLanguage
                    onChosen: (v) => vm.setSendTargetLanguage(v)
                }
            }
            SettingsSwitchCard {
                objectName: "blockChineseSwitch"
                icon: "shield"
                iconColor: vm.blockChineseBeforeSend ? AppTheme.colors.error : "transparent"
                title: qsTr("中文直发保护")
                subtitle: qsTr("中文内容翻译失败时阻止发送，避免误发原文")
                value: vm.blockChineseBeforeSend
                onChanged: (on) => vm.setBlockChineseBeforeSend(on)
            }
        }
        SettingsSectionCard {
            title: qsTr("回复默认值")
            icon: "chat"
            SettingsLabelled {
                label: qsTr("默认回复语言")
                ProfileDialogDropdown {
                    objectName: "replyLanguageChoice"
                    width: parent.width
                    options: vm.replyLanguages
                    value: vm.defaultReplyLanguage
                    onChosen: (v) => vm.setDefaultReplyLanguage(v)
                }
            }
            Column {
                width: parent.width
                spacing: 4
                Text {
                    text: qsTr("消息分页大小")
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Text {
                    objectName: "pageSizeNote"
                    width: parent.width
                    text: qsTr("固定每页 20 条，与 TikTok 官方客户端保持一致。")
                    wrapMode: Text.Wrap
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                }
            }
        }
        SettingsSectionCard {
            title: qsTr("API 凭证")
            icon: "lock"
            Repeater {
                model: [
                    { key: "translatorApiKey", label: qsTr("通用 API Key（兼容旧配置）"), hint: qsTr("可选：保留旧版单 Key 配置"), secret: true },
                    { key: "baiduAppId", label: qsTr("百度 AppID"), hint: qsTr("请输入百度翻译应用 AppID"), secret: false },
                    { key: "baiduSecretKey", label: qsTr("百度密钥"), hint: qsTr("请输入百度翻译 Secret Key"), secret: true },
                    { key: "youdaoAppKey", label: qsTr("有道 AppKey"), hint: qsTr("请输入有道智云 AppKey"), secret: false },
                    { key: "youdaoAppSecret", label: qsTr("有道密钥"), hint: qsTr("请输入有道智云 AppSecret"), secret: true },
                    { key: "deeplApiKey", label: qsTr("DeepL API Key"), hint: qsTr("请输入 DeepL API Key"), secret: true }
                ]
                delegate: CredentialField {
                    id: credential
                    required property var modelData
                    objectName: "credential_" + credential.modelData.key
                    width: parent.width
                    label: credential.modelData.label
                    secret: credential.modelData.secret
                    // A stored secret shows only as its mask in the hint; an identifier as itself.
                    readonly property string mask: credential.modelData.secret ? (vm.secretMasks[credential.modelData.key] || "") : ""
                    hint: credential.mask.length > 0 ? qsTr("已保存 %1").arg(credential.mask) : credential.modelData.hint
                    text: credential.modelData.key === "baiduAppId" ? vm.baiduAppId
                        : credential.modelData.key === "youdaoAppKey" ? vm.youdaoAppKey : ""
                    stored: credential.mask.length > 0
                    // An identifier follows every keystroke; a secret changes only when a new
                    // one is confirmed or the stored one is cleared.
                    onEdited: (value) => vm.setCredential(credential.modelData.key, value)
                    onConfirmed: (value) => vm.setCredential(credential.modelData.key, value)
                    onCleared: vm.clearCredential(credential.modelData.key)
                }
            }
            Text {
                objectName: "credentialsNote"
                width: parent.width
                text: qsTr("AI 翻译使用服务端用户 AI 配置，不在本机保存 AI Key；Baidu / Youdao / DeepL 凭证仅保存在当前设备本地；Google 线路无需本地密钥，但在中国大陆需要依赖“资源访问兼容”复用已探测到的本机代理。")
                wrapMode: Text.Wrap
                maximumLineCount: 6
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
    }
}
