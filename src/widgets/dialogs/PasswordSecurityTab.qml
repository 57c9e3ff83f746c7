pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ravovod

// The security tab: current, new and confirmed password, a live strength meter under the
// new password (informative only) and the password guidance.
Flickable {
    id: page
    objectName: "securityPage"

    property ProfileDialogModel vm

    contentWidth: width
    contentHeight: column.implicitHeight + 48
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    readonly property color strengthColor: {
        const level = vm ? vm.strengthLevel : "";
        if (level === "weak") return AppTheme.colors.error;
        if (level === "medium") return "#F57C00";
        if (level === "strong") return "#2E9D4F";
        return AppTheme.colors.onSurfaceVariant;
    }

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: page.width - 48
        spacing: 16

        ProfileDialogField {
            objectName: "currentPasswordField"
            Layout.fillWidth: true
            label: qsTr("当前密码")
            hint: qsTr("请输入当前密码")
            iconName: "lock"
            password: true
            text: page.vm ? page.vm.currentPassword : ""
            errorText: page.vm ? page.vm.currentPasswordError : ""
            onEdited: (value) => page.vm.currentPassword = value
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            ProfileDialogField {
                objectName: "newPasswordField"
                Layout.fillWidth: true
                label: qsTr("新密码")
                hint: qsTr("请输入新密码（6-20位）")
                iconName: "lock"
                password: true
                text: page.vm ? page.vm.newPassword : ""
                errorText: page.vm ? page.vm.newPasswordError : ""
                onEdited: (value) => page.vm.newPassword = value
            }
            RowLayout {
                objectName: "strengthMeter"
                Layout.fillWidth: true
                visible: page.vm ? page.vm.newPassword.length > 0 : false
                spacing: 12
                Rectangle {
                    Layout.fillWidth: true
                    height: 4
                    radius: 2
                    color: AppTheme.colors.surfaceContainer
                    Rectangle {
                        objectName: "strengthBar"
                        width: parent.width * (page.vm ? page.vm.strengthPercent : 0)
                        height: parent.height
                        radius: 2
                        color: page.strengthColor
                        Behavior on width { NumberAnimation { duration: 160 } }
                    }
                }
                Text {
                    objectName: "strengthText"
                    text: page.vm ? page.vm.strengthText : ""
                    color: page.strengthColor
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    textFormat: Text.PlainText
                }
            }
        }
        ProfileDialogField {
            objectName: "confirmPasswordField"
            Layout.fillWidth: true
            label: qsTr("确认新密码")
            hint: qsTr("请再次输入新密码")
            iconName: "lock"
            password: true
            text: page.vm ? page.vm.confirmPassword : ""
            errorText: page.vm ? page.vm.confirmPasswordError : ""
            onEdited: (value) => page.vm.confirmPassword = value
        }

        Rectangle {
            objectName: "passwordGuidance"
            Layout.fillWidth: true
            implicitHeight: guidance.implicitHeight + 32
            radius: 14
            color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.1 : 0.05)
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.18)
            Column {
                id: guidance
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                spacing: 8
                Row {
                    spacing: 8
                    ProfileDialogIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "info"
                        size: 18
                        color: AppTheme.colors.primary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("密码安全提示")
                        color: AppTheme.colors.primary
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        textFormat: Text.PlainText
                    }
                }
                Repeater {
                    model: [
                        qsTr("密码长度为 6-20 位字符"),
                        qsTr("建议包含大小写字母、数字和特殊字符"),
                        qsTr("不要使用过于简单的密码"),
                        qsTr("定期更换密码以保证账号安全")
                    ]
                    delegate: Text {
                        required property string modelData
                        width: guidance.width
                        leftPadding: 26
                        text: "•  " + modelData
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
