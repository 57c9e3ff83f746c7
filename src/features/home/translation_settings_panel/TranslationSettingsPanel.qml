pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Ravovod

// The translation settings panel: which scope it edits (the open conversation or the
// global default), incoming and outgoing translation with their routes and languages, the
// policy switches, the translator keys (kept in the secure store, shown only masked) and
// the shortcuts. Every change of a setting is saved at once; a key only when it is
// confirmed or cleared. The pill at the top confirms it.
Item {
    id: panel
    objectName: "translationSettingsPanel"

    // The open conversation ({id, userName}) or null, and the ids the apply action covers.
    property var conversation: null
    property var conversationIds: []

    readonly property TranslationSettingsPanelModel model: vm
    readonly property var s: vm.shown

    TranslationSettingsPanelModel {
        id: vm
        conversation: panel.conversation
        conversationIds: panel.conversationIds
    }

    component Card: Rectangle {
        id: card
        property string title: ""
        property string icon: ""
        default property alias body: cardColumn.data
        property alias trailing: trailingSlot.data
        width: parent ? parent.width : 0
        height: cardColumn.implicitHeight + 32
        radius: 16
        color: AppTheme.colors.surfaceContainerHigh
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)
        Column {
            id: cardColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
            Item {
                width: parent.width
                height: Math.max(24, trailingSlot.childrenRect.height)
                MessageGlyph {
                    id: cardIcon
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.icon
                    size: 18
                    color: AppTheme.colors.primary
                }
                Text {
                    anchors.left: cardIcon.right
                    anchors.leftMargin: 8
                    anchors.right: trailingSlot.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.title
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                }
                Item {
                    id: trailingSlot
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: childrenRect.width
                    height: childrenRect.height
                }
            }
        }
    }

    component SwitchRow: Item {
        id: row
        property string title: ""
        property string subtitle: ""
        property string icon: "translate"
        property bool value: false
        signal changed(bool on)
        width: parent ? parent.width : 0
        height: Math.max(44, texts.implicitHeight)
        Rectangle {
            id: iconBox
            width: 32
            height: 32
            radius: 10
            anchors.verticalCenter: parent.verticalCenter
            color: row.value ? AppTheme.withAlpha(AppTheme.colors.primary, 0.14)
                             : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06)
            MessageGlyph {
                anchors.centerIn: parent
                name: row.icon
                size: 16
                color: row.value ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
            }
        }
        Column {
            id: texts
            anchors.left: iconBox.right
            anchors.leftMargin: 12
            anchors.right: toggle.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: row.title
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                textFormat: Text.PlainText
            }
            Text {
                objectName: row.objectName + "Subtitle"
                width: parent.width
                text: row.subtitle
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                textFormat: Text.PlainText
            }
        }
        ProfileDialogSwitch {
            id: toggle
            objectName: row.objectName + "Switch"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            checked: row.value
            onToggled: (on) => row.changed(on)
        }
    }

    component InfoStrip: Rectangle {
        id: strip
        property string icon: "info"
        property string text: ""
        property color accent: AppTheme.colors.primary
        width: parent ? parent.width : 0
        height: stripText.implicitHeight + 20
        radius: 12
        color: AppTheme.withAlpha(accent, 0.1)
        MessageGlyph {
            x: 10
            y: 10
            name: strip.icon
            size: 16
            color: strip.accent
        }
        Text {
            id: stripText
            objectName: strip.objectName + "Text"
            x: 34
            y: 10
            width: parent.width - 44
            text: strip.text
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            textFormat: Text.PlainText
        }
    }

    component Labelled: Column {
        id: labelled
        property string label: ""
        default property alias control: slot.data
        width: parent ? parent.width : 0
        spacing: 6
        Text {
            text: labelled.label
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Medium
            textFormat: Text.PlainText
        }
        Item {
            id: slot
            width: parent.width
            height: childrenRect.height
        }
    }

    // An application id (an identifier, not a secret): typed, then handed on by its save
    // button; saving an empty field removes the id.
    component IdField: Row {
        id: keyRow
        property string name: ""
        property string label: ""
        width: parent ? parent.width : 0
        spacing: 8
        ProfileDialogField {
            id: keyInput
            objectName: "translationKey_" + keyRow.name
            width: parent.width - saveKey.width - 8
            label: keyRow.label
            password: true
            hint: vm.maskedKeys[keyRow.name] !== "" ? vm.maskedKeys[keyRow.name] : qsTr("未配置")
        }
        ChatDialogButton {
            id: saveKey
            objectName: "translationKeySave_" + keyRow.name
            anchors.bottom: parent.bottom
            label: qsTr("保存")
            onClicked: {
                vm.setKey(keyRow.name, keyInput.text);
                keyInput.text = "";
            }
        }
    }

    // A secret key: what is typed stays in the field until Enter or the field's save button
    // confirms it, so a stray key or an emptied field never touches the stored key; the clear
    // button (while a key is stored and nothing is typed) is the one way to erase it.
    component SecretField: CredentialField {
        id: secretField
        property string name: ""
        readonly property string mask: vm.maskedKeys[secretField.name] || ""
        objectName: "translationKey_" + secretField.name
        width: parent ? parent.width : 0
        secret: true
        stored: secretField.mask.length > 0
        hint: secretField.stored ? secretField.mask : qsTr("未配置")
        onConfirmed: (value) => vm.setKey(secretField.name, value)
        onCleared: vm.clearKey(secretField.name)
    }

    Flickable {
        id: scroller
        objectName: "translationPanelScroller"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Basic.ScrollBar.vertical: ThemedScrollBar {}

        Column {
            id: column
            x: 12
            y: 12
            width: scroller.width - 24
            spacing: 12

            // ---- scope ----
            Card {
                objectName: "translationScopeCard"
                title: qsTr("设置范围")
                icon: "public"
                trailing: Rectangle {
                    id: statusPill
                    objectName: "translationStatusPill"
                    readonly property bool saved: vm.savedVisible
                    readonly property color accent: saved ? AppTheme.colors.primary : AppTheme.colors.tertiary
                    width: pillRow.implicitWidth + 16
                    height: 24
                    radius: 12
                    color: AppTheme.withAlpha(accent, 0.12)
                    Behavior on color { ColorAnimation { duration: 180 } }
                    Row {
                        id: pillRow
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        MessageGlyph {
                            anchors.verticalCenter: parent.verticalCenter
                            name: statusPill.saved ? "check" : "sync"
                            size: 12
                            color: statusPill.accent
                        }
                        Text {
                            objectName: "translationStatusText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: statusPill.saved ? vm.savedMessage : qsTr("自动保存")
                            color: statusPill.accent
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            textFormat: Text.PlainText
                        }
                    }
                }

                Row {
                    spacing: 8
                    Repeater {
                        model: [{ scope: "session", label: QT_TR_NOOP("当前会话") },
                                { scope: "global", label: QT_TR_NOOP("全局默认") }]
                        Rectangle {
                            id: scopeChoice
                            required property var modelData
                            objectName: "translationScope_" + scopeChoice.modelData.scope
                            readonly property bool selected: vm.scope === scopeChoice.modelData.scope
                            enabled: scopeChoice.modelData.scope === "global" || vm.hasConversation
                            width: chipText.implicitWidth + 28
                            height: 32
                            radius: 16
                            opacity: enabled ? 1 : 0.45
                            color: scopeChoice.selected ? AppTheme.withAlpha(AppTheme.colors.primary, 0.16) : "transparent"
                            border.width: 1
                            border.color: scopeChoice.selected ? AppTheme.colors.primary : AppTheme.colors.outlineVariant
                            Text {
                                id: chipText
                                anchors.centerIn: parent
                                text: qsTr(scopeChoice.modelData.label)
                                color: parent.selected ? AppTheme.colors.primary : AppTheme.colors.onSurface
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 13
                                textFormat: Text.PlainText
                            }
                            MouseArea {
                                anchors.fill: parent
                                enabled: parent.enabled
                                cursorShape: Qt.PointingHandCursor
                                onClicked: vm.setScope(parent.modelData.scope)
                            }
                        }
                    }
                }
                InfoStrip {
                    objectName: "translationScopeInfo"
                    icon: vm.scope === "session" ? "info" : "public"
                    accent: vm.scope === "session" ? AppTheme.colors.secondary : AppTheme.colors.primary
                    text: vm.scopeDescription
                }
                InfoStrip {
                    objectName: "translationNoConversation"
                    visible: !vm.hasConversation
                    icon: "warning"
                    accent: AppTheme.colors.tertiary
                    text: qsTr("当前没有打开会话，仅可配置全局默认设置。")
                }
                Row {
                    objectName: "translationConversationSummary"
                    visible: vm.hasConversation
                    spacing: 10
                    Rectangle {
                        width: 36
                        height: 36
                        radius: 18
                        color: AppTheme.withAlpha(AppTheme.colors.primary, 0.16)
                        Text {
                            objectName: "translationAvatarText"
                            anchors.centerIn: parent
                            text: vm.avatarCharacter
                            color: AppTheme.colors.primary
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            textFormat: Text.PlainText
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            text: vm.conversationName
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            textFormat: Text.PlainText
                        }
                        Text {
                            objectName: "translationOverrideSummary"
                            text: vm.overrideSummary
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            textFormat: Text.PlainText
                        }
                    }
                }
                Flow {
                    objectName: "translationScopeButtons"
                    visible: vm.buttonRowShown
                    width: parent.width
                    spacing: 8
                    ChatDialogButton {
                        objectName: "translationResetButton"
                        visible: vm.hasConversation
                        enabled: vm.hasOverride
                        glyph: "refresh"
                        label: qsTr("重置当前会话")
                        onClicked: vm.resetConversation()
                    }
                    ChatDialogButton {
                        objectName: "translationApplyButton"
                        filled: true
                        busy: vm.applying
                        glyph: "account_tree"
                        enabled: vm.applyEnabled
                        label: vm.applyLabel
                        onClicked: vm.applyToAll()
                    }
                }
            }

            // ---- incoming and outgoing ----
            Repeater {
                model: [
                    { side: "receive", label: QT_TR_NOOP("接收翻译设置"),
                      onText: QT_TR_NOOP("对客户发来的消息提供单条翻译"),
                      offText: QT_TR_NOOP("消息气泡不显示接收翻译入口"),
                      sourceLabel: QT_TR_NOOP("源语言"), targetLabel: QT_TR_NOOP("目标语言") },
                    { side: "send", label: QT_TR_NOOP("发送翻译设置"),
                      onText: QT_TR_NOOP("输入区支持手动翻译和发送前翻译"),
                      offText: QT_TR_NOOP("发送消息保持原文工作流"),
                      sourceLabel: QT_TR_NOOP("输入语言"), targetLabel: QT_TR_NOOP("发送语言") }
                ]
                Card {
                    id: sideCard
                    required property var modelData
                    readonly property string side: modelData.side
                    readonly property bool on: !!panel.s[side + "Enabled"]
                    objectName: "translationCard_" + side
                    title: qsTr(modelData.label)
                    icon: "translate"
                    SwitchRow {
                        objectName: "translationEnabled_" + sideCard.side
                        title: qsTr(sideCard.modelData.label)
                        subtitle: sideCard.on
                                  ? qsTr(sideCard.modelData.onText)
                                  : qsTr(sideCard.modelData.offText)
                        icon: sideCard.on ? "check_circle" : "block"
                        value: sideCard.on
                        onChanged: (on) => vm.setField(sideCard.side + "Enabled", on)
                    }
                    Labelled {
                        visible: sideCard.on
                        label: qsTr("翻译线路")
                        ProfileDialogDropdown {
                            objectName: "translationRoute_" + sideCard.side
                            width: parent.width
                            options: vm.translatorOptions
                            value: panel.s[sideCard.side + "Translator"] || "google"
                            onChosen: (v) => vm.setField(sideCard.side + "Translator", v)
                        }
                    }
                    Labelled {
                        visible: sideCard.on
                        label: qsTr(sideCard.modelData.sourceLabel)
                        ProfileDialogDropdown {
                            objectName: "translationSource_" + sideCard.side
                            width: parent.width
                            options: vm.sourceLanguages
                            value: panel.s[sideCard.side + "SourceLanguage"] || "auto"
                            onChosen: (v) => vm.setField(sideCard.side + "SourceLanguage", v)
                        }
                    }
                    Labelled {
                        visible: sideCard.on
                        label: qsTr(sideCard.modelData.targetLabel)
                        ProfileDialogDropdown {
                            objectName: "translationTarget_" + sideCard.side
                            width: parent.width
                            options: vm.targetLanguages
                            value: panel.s[sideCard.side + "TargetLanguage"] || "zh-CN"
                            onChosen: (v) => vm.setField(sideCard.side + "TargetLanguage", v)
                        }
                    }
                }
            }

            // ---- rules ----
            Card {
                objectName: "translationRulesCard"
                title: qsTr("其他设置")
                icon: "policy"
                SwitchRow {
                    objectName: "translationSkipChinese"
                    title: qsTr("跳过中文翻译")
                    subtitle: qsTr("中文消息不再重复翻译，减少无效请求")
                    value: !!panel.s.skipChineseTranslation
                    onChanged: (on) => vm.setField("skipChineseTranslation", on)
                }
                SwitchRow {
                    objectName: "translationBlockChinese"
                    title: qsTr("禁止发送中文")
                    subtitle: qsTr("中文内容翻译失败时阻止直发，降低误发风险")
                    value: !!panel.s.blockChineseBeforeSend
                    onChanged: (on) => vm.setField("blockChineseBeforeSend", on)
                }
                SwitchRow {
                    objectName: "translationTranslateOutgoing"
                    title: qsTr("翻译发送消息")
                    subtitle: qsTr("点击发送后先翻译，再进入消息发送链路")
                    value: !!panel.s.translateOutgoingMessages
                    onChanged: (on) => vm.setField("translateOutgoingMessages", on)
                }
            }

            // ---- keys ----
            Card {
                objectName: "translationKeysCard"
                title: qsTr("翻译密钥")
                icon: "lock"
                InfoStrip {
                    icon: "lock"
                    accent: AppTheme.colors.secondary
                    text: qsTr("密钥保存在系统安全存储中，不会完整显示：新密钥按 Enter 或“保存”后生效，“清除”删除已保存的密钥；AppID 留空保存即删除。")
                }
                IdField { name: "baiduAppId"; label: qsTr("百度 AppID") }
                SecretField { name: "baiduSecretKey"; label: qsTr("百度密钥") }
                IdField { name: "youdaoAppKey"; label: qsTr("有道 AppKey") }
                SecretField { name: "youdaoAppSecret"; label: qsTr("有道密钥") }
                SecretField { name: "deeplApiKey"; label: "DeepL API Key" }
            }

            // ---- shortcuts ----
            Card {
                objectName: "translationShortcutsCard"
                title: qsTr("快捷键")
                icon: "edit_note"
                Repeater {
                    model: [{ key: "Enter", label: QT_TR_NOOP("翻译并发送") },
                            { key: "Ctrl + F", label: QT_TR_NOOP("只翻译不发送") }]
                    Row {
                        id: shortcutRow
                        required property var modelData
                        spacing: 10
                        Rectangle {
                            width: keyText.implicitWidth + 16
                            height: 24
                            radius: 6
                            color: AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08)
                            Text {
                                id: keyText
                                anchors.centerIn: parent
                                text: shortcutRow.modelData.key
                                color: AppTheme.colors.onSurface
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                textFormat: Text.PlainText
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr(shortcutRow.modelData.label)
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }

    // The panel's message bar: a refusal shown over the panel's foot, in the error colours,
    // two lines at most. A new message replaces the one showing and restarts its time.
    Rectangle {
        id: messageBar
        objectName: "translationMessageBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, messageBarText.implicitWidth + 32)
        height: messageBarText.implicitHeight + 20
        radius: 10
        color: AppTheme.colors.errorContainer
        visible: false
        Text {
            id: messageBarText
            objectName: "translationMessageBarText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, panel.width - 64)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: AppTheme.colors.onErrorContainer
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
        }
        Timer {
            id: messageBarTimer
            interval: 4000
            onTriggered: messageBar.visible = false
        }
        Connections {
            target: vm
            function onMessageBar(text: string) {
                messageBarText.text = text
                messageBar.visible = true
                messageBarTimer.restart()
            }
        }
    }
}
