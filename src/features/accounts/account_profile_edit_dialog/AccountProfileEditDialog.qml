pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ravovod

// The editor of one account's public TikTok profile, placed once over the window by the
// sidebar: open(account) shows it; finished(saved) tells how it closed. A click outside
// does not close it; Close and Cancel do (both disabled while saving). Saving goes to TikTok
// through the backend; the dialog never changes the local account record.
Item {
    id: root
    objectName: "accountProfileEditDialog"
    anchors.fill: parent
    visible: false
    z: 950

    signal finished(bool saved)
    readonly property var account: model.account
    readonly property bool dark: AppTheme.isDark
    readonly property bool isOpen: visible
    onVisibleChanged: OverlayTracker.setOpen(root, visible)

    function open(account) {
        model.account = account || ({})
        visible = true
        root.forceActiveFocus()
    }
    function _close(saved) {
        if (!visible) return
        visible = false
        finished(saved)
    }

    AccountProfileEditModel {
        id: model
        objectName: "accountProfileEditModel"
        uiLanguage: Qt.uiLanguage
        onSaved: root._close(true)
    }

    // The mask: catches every click; none closes the dialog.
    Rectangle {
        anchors.fill: parent
        color: AppTheme.withAlpha("#000000", root.dark ? 0.55 : 0.38)
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
    }

    Keys.onEscapePressed: if (!model.saving) root._close(false)

    // --- building blocks----------------------------------------------------------------------
    component FieldBox: Column {
        id: field
        property string icon: ""
        property string label: ""
        property string hint: ""
        property string error: ""
        property bool multiline: false
        property bool fieldEnabled: true
        property alias text: input.text
        property string name: ""
        signal edited(string text)
        width: parent ? parent.width : 0
        spacing: 4

        Rectangle {
            width: parent.width
            height: field.multiline ? 86 : 44
            radius: 10
            color: field.fieldEnabled ? AppTheme.colors.surface
                                      : AppTheme.withAlpha(AppTheme.colors.onSurface, root.dark ? 0.06 : 0.04)
            border.width: input.activeFocus ? 2 : 1
            border.color: field.error !== "" ? AppTheme.colors.error
                          : input.activeFocus ? AppTheme.colors.primary
                          : AppTheme.withAlpha(AppTheme.colors.outline, 0.45)
            AccountViewIcon {
                id: fieldIcon
                x: 12
                y: field.multiline ? 12 : (parent.height - height) / 2
                name: field.icon
                size: 17
                color: field.fieldEnabled ? AppTheme.colors.onSurfaceVariant
                                          : AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.5)
            }
            Text {
                // The label, floating on the outline.
                x: 38
                y: -8
                leftPadding: 4
                rightPadding: 4
                text: field.label
                color: field.error !== "" ? AppTheme.colors.error
                       : input.activeFocus ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 11
                textFormat: Text.PlainText
                Rectangle {
                    z: -1
                    anchors.fill: parent
                    anchors.topMargin: 7
                    anchors.bottomMargin: 5
                    color: AppTheme.colors.surface
                }
            }
            Flickable {
                id: scroller
                anchors.left: fieldIcon.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.topMargin: field.multiline ? 10 : 0
                anchors.bottomMargin: field.multiline ? 8 : 0
                contentHeight: field.multiline ? input.implicitHeight : height
                clip: true
                interactive: field.multiline && contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                TextEdit {
                    id: input
                    objectName: field.name
                    width: scroller.width
                    height: field.multiline ? Math.max(implicitHeight, scroller.height) : scroller.height
                    verticalAlignment: field.multiline ? TextEdit.AlignTop : TextEdit.AlignVCenter
                    enabled: field.fieldEnabled && !model.saving
                    wrapMode: field.multiline ? TextEdit.Wrap : TextEdit.NoWrap
                    textFormat: TextEdit.PlainText
                    selectByMouse: true
                    color: enabled ? AppTheme.colors.onSurface : AppTheme.withAlpha(AppTheme.colors.onSurface, 0.5)
                    selectionColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.3)
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    // Single-line fields take no line breaks.
                    Keys.onReturnPressed: function(event) { event.accepted = !field.multiline }
                    Keys.onEnterPressed: function(event) { event.accepted = !field.multiline }
                    onTextChanged: field.edited(text)
                }
            }
        }
        Text {
            objectName: field.name + (field.error !== "" ? "Error" : "Hint")
            width: parent.width
            leftPadding: 4
            text: field.error !== "" ? field.error : field.hint
            color: field.error !== "" ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }

    component ActionButton: Rectangle {
        id: button
        property string label: ""
        property string icon: ""
        property bool primary: false
        property bool busy: false
        property bool buttonEnabled: true
        signal clicked()
        height: 38
        width: buttonRow.implicitWidth + 28
        radius: 10
        opacity: buttonEnabled ? 1 : 0.5
        color: primary ? AppTheme.colors.primary
                       : (buttonArea.containsMouse && buttonEnabled ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.06) : "transparent")
        border.width: primary ? 0 : 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.5)
        Row {
            id: buttonRow
            anchors.centerIn: parent
            spacing: 6
            Spinner {
                visible: button.busy
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                strokeWidth: 2
                color: button.primary ? AppTheme.colors.onPrimary : AppTheme.colors.primary
            }
            AccountViewIcon {
                visible: !button.busy && button.icon !== ""
                anchors.verticalCenter: parent.verticalCenter
                name: button.icon
                size: 16
                color: button.primary ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                color: button.primary ? AppTheme.colors.onPrimary : AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
            }
        }
        MouseArea {
            id: buttonArea
            anchors.fill: parent
            hoverEnabled: true
            enabled: button.buttonEnabled
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }

    // --- the card -------------------------------------------------------------------------
    SoftShadow {
        anchors.fill: card
        radius: 18
        strength: root.dark ? 0.5 : 0.2
        blur: 26
        offsetY: 10
    }
    Rectangle {
        id: card
        objectName: "accountProfileEditCard"
        width: Math.min(620, root.width - 32)
        height: Math.min(760, root.height - 32, cardColumn.implicitHeight)
        anchors.centerIn: parent
        radius: 18
        color: AppTheme.colors.surface
        border.width: root.dark ? 1 : 0
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.6)

        Column {
            id: cardColumn
            width: parent.width
            readonly property real fixedHeight: titleRow.height + footer.height + 2

            // Title row
            Item {
                id: titleRow
                width: parent.width
                height: 60
                Rectangle {
                    id: titleIcon
                    x: 22
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    radius: 9
                    color: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
                    AccountViewIcon {
                        anchors.centerIn: parent
                        name: "manage_accounts"
                        size: 19
                        color: AppTheme.colors.primary
                    }
                }
                Text {
                    objectName: "editTitle"
                    anchors.left: titleIcon.right
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("编辑账号信息")
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                }
                Rectangle {
                    id: closeButton
                    objectName: "editCloseButton"
                    signal clicked()
                    onClicked: if (!model.saving) root._close(false)
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    radius: 16
                    opacity: model.saving ? 0.4 : 1
                    color: closeArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08) : "transparent"
                    AccountViewIcon {
                        anchors.centerIn: parent
                        name: "close"
                        size: 18
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    MouseArea {
                        id: closeArea
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: !model.saving
                        onClicked: closeButton.clicked()
                    }
                    HoverTip { text: qsTr("关闭") }
                }
            }
            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
            }

            Flickable {
                id: body
                objectName: "editBody"
                width: parent.width
                height: Math.min(bodyColumn.implicitHeight + 36, Math.min(760, root.height - 32) - cardColumn.fixedHeight)
                contentHeight: bodyColumn.implicitHeight + 36
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height

                Column {
                    id: bodyColumn
                    x: 24
                    y: 18
                    width: body.width - 48
                    spacing: 16

                    // Avatar section
                    Row {
                        width: parent.width
                        spacing: 16
                        AccountViewAvatar {
                            objectName: "editAvatar"
                            size: 68
                            url: model.pickedAvatarPath !== ""
                                 ? String(model.pickedAvatarUrl)
                                 : AccountViewHelpers.avatarUrl(root.account.avatarLarger || root.account.avatar || "")
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 84
                            spacing: 6
                            Text {
                                objectName: "editDisplayName"
                                width: parent.width
                                text: root.account.displayName || root.account.username || ""
                                color: AppTheme.colors.onSurface
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 15
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                            Text {
                                objectName: "editHandle"
                                width: parent.width
                                text: "@" + (root.account.tiktokId ? root.account.tiktokId : (root.account.username || ""))
                                color: AppTheme.colors.onSurfaceVariant
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                            ActionButton {
                                objectName: "editChangeAvatarButton"
                                height: 30
                                icon: "camera"
                                label: qsTr("更换头像")
                                buttonEnabled: !model.saving
                                onClicked: model.pickAvatar()
                            }
                        }
                    }

                    FieldBox {
                        id: usernameField
                        name: "editUsernameField"
                        icon: "at"
                        label: qsTr("用户名")
                        text: model.username
                        fieldEnabled: model.usernameDaysLeft === 0
                        error: model.usernameError
                        hint: model.usernameDaysLeft > 0
                              ? qsTr("用户名每 30 天只能修改一次，还需等待 %1 天").arg(model.usernameDaysLeft)
                              : qsTr("仅支持字母、数字、下划线和点，最多 30 个字符")
                        onEdited: function(text) { model.username = text }
                    }
                    FieldBox {
                        name: "editNicknameField"
                        icon: "person"
                        label: qsTr("昵称")
                        text: model.nickname
                        fieldEnabled: model.nicknameDaysLeft === 0
                        error: model.nicknameError
                        hint: model.nicknameDaysLeft > 0
                              ? qsTr("昵称每 7 天只能修改一次，还需等待 %1 天").arg(model.nicknameDaysLeft)
                              : qsTr("最多 30 个字符")
                        onEdited: function(text) { model.nickname = text }
                    }
                    FieldBox {
                        name: "editSignatureField"
                        icon: "notes"
                        multiline: true
                        label: qsTr("个性签名")
                        text: model.signature
                        hint: qsTr("支持普通文本；复杂 @ 提及请在网页版账户管理中编辑")
                        onEdited: function(text) { model.signature = text }
                    }
                    FieldBox {
                        name: "editBioUrlField"
                        icon: "link"
                        label: qsTr("网站链接")
                        text: model.bioUrl
                        fieldEnabled: model.canEditBio
                        hint: root._bioHint
                        onEdited: function(text) { model.bioUrl = text }
                    }
                    FieldBox {
                        name: "editBioEmailField"
                        icon: "mail"
                        label: qsTr("联系邮箱")
                        text: model.bioEmail
                        fieldEnabled: model.canEditBio
                        error: model.bioEmailError
                        hint: root._bioHint
                        onEdited: function(text) { model.bioEmail = text }
                    }

                    Column {
                        objectName: "editProgress"
                        visible: model.progressText !== ""
                        width: parent.width
                        spacing: 6
                        IndeterminateBar {
                            width: parent.width
                            height: 3
                        }
                        Text {
                            objectName: "editProgressText"
                            width: parent.width
                            text: model.progressText
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            textFormat: Text.PlainText
                        }
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.5)
            }
            // Footer
            Item {
                id: footer
                width: parent.width
                height: 64
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 24
                    anchors.right: footerButtons.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("保存后会直接同步到 TikTok，失败时服务端会返回具体原因。")
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Row {
                    id: footerButtons
                    anchors.right: parent.right
                    anchors.rightMargin: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    ActionButton {
                        objectName: "editCancelButton"
                        label: qsTr("取消")
                        buttonEnabled: !model.saving
                        onClicked: if (!model.saving) root._close(false)
                    }
                    ActionButton {
                        objectName: "editSaveButton"
                        primary: true
                        busy: model.saving
                        icon: "save"
                        label: model.saving ? qsTr("保存中") : qsTr("保存")
                        buttonEnabled: !model.saving
                        onClicked: model.submit()
                    }
                }
            }
        }
    }

    readonly property string _bioHint: model.canEditBio
        ? qsTr("企业号或粉丝数达到 1000 后可编辑")
        : qsTr("需要企业号或粉丝数达到 1000，当前粉丝 %1").arg(account.followerCount || 0)

    // --- preview ---------------------------------------------------------------------------
    // "home-editor" opens the editor on the first demo account, for an operator who may edit
    // it (as the account menu would).
    readonly property bool _previewing: !!WindowContext.root && WindowContext.root.previewScreen === "home-editor"
    // Held by a property, not a child: qmllint cannot see the model's QObject base (a template).
    readonly property AccountsListModel _previewAccountsModel: AccountsListModel {
        id: previewAccounts
        source: root._previewing ? WindowContext.root.accountProvider : null
    }
    Timer {
        id: previewTimer
        property bool done: false
        interval: 900
        repeat: true
        running: root._previewing && !done
        onTriggered: {
            const auth = WindowContext.root ? WindowContext.root.authProvider : null
            if (previewAccounts.count === 0 || !auth || !auth.canEditAccountInfo) return
            done = true
            root.open(previewAccounts.get(0))
        }
    }
}
