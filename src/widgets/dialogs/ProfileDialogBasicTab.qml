import QtQuick
import QtQuick.Layouts
import Ravovod

// The basic-info tab: avatar, username (read-only), nickname, e-mail, phone, role and
// status. The form is checked only when saving.
Flickable {
    id: page
    objectName: "basicInfoPage"

    property ProfileDialogModel vm
    signal previewRequested()

    contentWidth: width
    contentHeight: column.implicitHeight + 48
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: page.width - 48
        spacing: 16

        // Avatar section
        Rectangle {
            id: avatarSection
            objectName: "avatarSection"
            readonly property bool wide: width - 40 >= 560
            Layout.fillWidth: true
            implicitHeight: avatarGrid.implicitHeight + 40
            radius: 18
            color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.08 : 0.04)
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.14)

            GridLayout {
                id: avatarGrid
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 20
                columns: avatarSection.wide ? 2 : 1
                columnSpacing: 28
                rowSpacing: 16

                Column {
                    Layout.alignment: avatarSection.wide ? Qt.AlignVCenter : Qt.AlignHCenter
                    spacing: 12
                    ProfileDialogAvatar {
                        id: bigAvatar
                        objectName: "profileAvatar"
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: 100
                        source: page.vm ? page.vm.avatarSource : ""
                        fillColor: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
                        onFailed: (url, error) => { if (page.vm && !url.startsWith("file:")) page.vm.markAvatarUrlAsUnavailable(url, error); }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: page.vm && page.vm.canViewAvatar ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onClicked: if (page.vm && page.vm.canViewAvatar) page.previewRequested()
                        }
                    }
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 8
                        ProfileDialogChip {
                            objectName: "viewAvatarButton"
                            visible: page.vm ? page.vm.canViewAvatar : false
                            iconName: "zoom"
                            text: qsTr("查看")
                            onClicked: page.previewRequested()
                        }
                        ProfileDialogChip {
                            objectName: "changeAvatarButton"
                            iconName: "camera"
                            text: qsTr("更换")
                            primary: true
                            enabled: page.vm ? !page.vm.isSaving : false
                            onClicked: page.vm.pickAvatar()
                        }
                    }
                }
                Column {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 10
                    Text {
                        text: qsTr("头像要求")
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        textFormat: Text.PlainText
                    }
                    Repeater {
                        model: [
                            qsTr("支持 JPG、PNG 格式"),
                            qsTr("建议尺寸 200x200 像素"),
                            qsTr("文件大小不超过 2MB")
                        ]
                        delegate: Row {
                            id: requirementRow
                            required property string modelData
                            spacing: 8
                            ProfileDialogIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "check_circle"
                                size: 16
                                color: AppTheme.colors.primary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: requirementRow.modelData
                                color: AppTheme.colors.onSurfaceVariant
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 13
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }
            }
        }

        ProfileDialogField {
            objectName: "usernameField"
            Layout.fillWidth: true
            label: qsTr("用户名")
            iconName: "person"
            readOnly: true
            text: page.vm ? page.vm.username : ""
        }
        ProfileDialogField {
            objectName: "nicknameField"
            Layout.fillWidth: true
            label: qsTr("昵称")
            hint: qsTr("请输入昵称")
            iconName: "edit"
            maxLength: 50
            text: page.vm ? page.vm.nickname : ""
            errorText: page.vm ? page.vm.nicknameError : ""
            onEdited: (value) => page.vm.nickname = value
        }
        ProfileDialogField {
            objectName: "emailField"
            Layout.fillWidth: true
            label: qsTr("邮箱")
            hint: qsTr("请输入邮箱地址")
            iconName: "mail"
            inputHints: Qt.ImhEmailCharactersOnly
            text: page.vm ? page.vm.email : ""
            errorText: page.vm ? page.vm.emailError : ""
            onEdited: (value) => page.vm.email = value
        }
        ProfileDialogField {
            objectName: "phoneField"
            Layout.fillWidth: true
            label: qsTr("手机号")
            hint: qsTr("请输入手机号（支持国际格式）")
            iconName: "phone"
            maxLength: 20
            inputHints: Qt.ImhDialableCharactersOnly
            text: page.vm ? page.vm.phone : ""
            errorText: page.vm ? page.vm.phoneError : ""
            onEdited: (value) => page.vm.phone = value
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ProfileDialogInfoCard {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                iconName: "shield"
                title: qsTr("角色")
                valueObjectName: "roleText"
                value: page.vm ? page.vm.roleText : ""
                tone: page.vm && page.vm.isSupervisor ? AppTheme.colors.error : AppTheme.colors.primary
            }
            ProfileDialogInfoCard {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                iconName: "check_circle"
                title: qsTr("状态")
                valueObjectName: "statusText"
                value: page.vm ? page.vm.statusText : ""
                tone: {
                    const s = page.vm ? page.vm.statusTone : "grey";
                    if (s === "green") return "#2E9D4F";
                    if (s === "orange") return "#F57C00";
                    if (s === "red") return AppTheme.colors.error;
                    return AppTheme.colors.onSurfaceVariant;
                }
            }
        }
    }
}
