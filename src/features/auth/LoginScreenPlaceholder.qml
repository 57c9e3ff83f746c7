import QtQuick
import Ravovod

// The sign-in page the shell opens while the full sign-in screen is not part of the build:
// the branded page with the sign-in card. Signing in is not offered here; the button says
// so instead of pretending.
Item {
    id: page
    objectName: "loginScreen"

    readonly property var root: WindowContext.root
    readonly property bool english: root ? root.isEnglish : false

    WorkstationBackdrop {
        anchors.fill: parent
    }

    WindowTitleBar {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: page.root ? page.root.appTitle : ""
    }

    Item {
        anchors.fill: parent
        anchors.topMargin: titleBar.height

        Item {
            id: card
            anchors.centerIn: parent
            width: Math.min(440, parent.width - 48)
            height: form.implicitHeight + 64

            SoftShadow {
                anchors.fill: parent
                radius: 24
                color: AppTheme.colors.primary
                strength: AppTheme.isDark ? 0.14 : 0.07
                blur: 32
                offsetY: 12
            }
            GradientBox {
                anchors.fill: parent
                radius: 24
                gradient: AppTheme.workstation.panelGradient
                borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.7)
                borderWidth: 1
            }
            GradientBox {
                anchors.fill: parent
                anchors.margins: 1
                radius: 23
                gradient: AppTheme.workstation.heroGradient
                opacity: AppTheme.isDark ? 0.2 : 0.35
            }

            Column {
                id: form
                x: 32
                y: 32
                width: card.width - 64
                spacing: 0

                Row {
                    spacing: 14
                    BrandMark { size: 48 }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            text: "Ravovod"
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 22
                            font.weight: Font.Bold
                        }
                        Text {
                            text: page.english ? "Sign in to the customer workstation" : "登录客服工作台"
                            color: AppTheme.colors.onSurfaceVariant
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                        }
                    }
                }

                Item { width: 1; height: 36 }

                PlaceholderLoginField {
                    objectName: "usernameField"
                    width: parent.width
                    label: page.english ? "Username" : "用户名"
                    placeholder: page.english ? "Enter your username" : "请输入用户名"
                }
                Item { width: 1; height: 16 }
                PlaceholderLoginField {
                    objectName: "passwordField"
                    width: parent.width
                    label: page.english ? "Password" : "密码"
                    placeholder: page.english ? "Enter your password" : "请输入密码"
                    password: true
                }

                Item { width: 1; height: 28 }

                Item {
                    objectName: "loginButton"
                    width: parent.width
                    height: 46
                    signal clicked()
                    onClicked: ToastHelper.info(page.english ? "Sign-in is not available in this build yet."
                                                             : "当前版本暂未开放登录，请稍后再试")
                    GradientBox {
                        anchors.fill: parent
                        radius: 12
                        gradient: AppTheme.workstation.accentGradient
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: "white"
                        opacity: loginArea.pressed ? 0.16 : (loginArea.containsMouse ? 0.08 : 0)
                    }
                    Text {
                        anchors.centerIn: parent
                        text: page.english ? "Sign in" : "登录"
                        color: AppTheme.onBrandAccent()
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                    MouseArea {
                        id: loginArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: parent.clicked()
                    }
                }

                Item { width: 1; height: 16 }

                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: page.english ? "Your session stays on this device until you sign out."
                                       : "登录状态将保存在本机，直到你退出登录。"
                    color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.8)
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
