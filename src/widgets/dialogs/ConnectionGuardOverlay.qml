import QtQuick
import Ravovod

// Blocks the home screen's working area while the backend cannot be reached: a dark scrim
// that takes every click, and a card that says why and offers to retry the connection or
// go back to the sign-in screen. Stateless: the home screen supplies everything.
Item {
    id: guard
    objectName: "connectionGuard"

    property string connectivityState: "offline"
    property string detail: ""
    property bool isRetrying: false
    signal retry()
    signal backToLogin()

    readonly property bool offline: connectivityState === "offline"
    readonly property string _detail: detail.trim()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.32)
    }
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    Item {
        id: card
        anchors.centerIn: parent
        width: Math.max(360, Math.min(520, guard.width - 48))
        height: content.implicitHeight + 56

        SoftShadow {
            anchors.fill: parent
            radius: 20
            strength: AppTheme.isDark ? 0.55 : 0.22
            blur: 28
            offsetY: 10
        }
        GradientBox {
            anchors.fill: parent
            radius: 20
            gradient: AppTheme.workstation.panelGradient
            borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)
            borderWidth: 1
        }
        MouseArea { anchors.fill: parent }

        Column {
            id: content
            x: 28
            y: 28
            width: card.width - 56
            spacing: 14

            Row {
                spacing: 12
                width: parent.width
                Rectangle {
                    width: 40
                    height: 40
                    radius: 12
                    color: AppTheme.withAlpha(AppTheme.colors.error, AppTheme.isDark ? 0.18 : 0.1)
                    anchors.verticalCenter: parent.verticalCenter
                    AppIcon {
                        objectName: "guardIcon"
                        anchors.centerIn: parent
                        name: guard.offline ? "wifi_off" : "cloud_off"
                        size: 22
                        color: AppTheme.colors.error
                    }
                }
                Text {
                    objectName: "guardTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 52
                    text: guard.offline ? qsTr("网络连接已断开") : qsTr("服务端暂不可用")
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
            Text {
                objectName: "guardBody"
                width: parent.width
                text: guard.offline ? qsTr("客户端当前无法连接到服务端，请检查网络后重试。")
                                    : qsTr("服务端暂时不可用，已为你阻断操作，避免产生无效提交。")
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                lineHeightMode: Text.FixedHeight
                lineHeight: AppTheme.lineHeightPx(font, 1.45)
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                objectName: "guardDetail"
                visible: guard._detail.length > 0
                width: parent.width
                text: qsTr("详情：%1").arg(guard.detail)
                color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.85)
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
                lineHeightMode: Text.FixedHeight
                lineHeight: AppTheme.lineHeightPx(font, 1.4)
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Flow {
                width: parent.width
                spacing: 10
                topPadding: 6

                Item {
                    id: retryButton
                    objectName: "guardRetryButton"
                    readonly property bool enabled: !guard.isRetrying
                    signal clicked()
                    onClicked: if (enabled) guard.retry()
                    width: retryRow.implicitWidth + 40
                    height: 42
                    opacity: enabled ? 1 : 0.72
                    GradientBox {
                        anchors.fill: parent
                        radius: 12
                        gradient: AppTheme.workstation.accentGradient
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: "white"
                        opacity: retryArea.pressed ? 0.16 : (retryArea.containsMouse && retryButton.enabled ? 0.08 : 0)
                    }
                    Row {
                        id: retryRow
                        anchors.centerIn: parent
                        spacing: 8
                        Spinner {
                            visible: guard.isRetrying
                            width: 16
                            height: 16
                            strokeWidth: 2
                            color: AppTheme.onBrandAccent()
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        AppIcon {
                            visible: !guard.isRetrying
                            name: "refresh"
                            size: 18
                            color: AppTheme.onBrandAccent()
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            objectName: "guardRetryLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: guard.isRetrying ? qsTr("重连中...") : qsTr("重试连接")
                            color: AppTheme.onBrandAccent()
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            textFormat: Text.PlainText
                        }
                    }
                    MouseArea {
                        id: retryArea
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: retryButton.enabled
                        cursorShape: Qt.PointingHandCursor
                        onClicked: retryButton.clicked()
                    }
                }

                Item {
                    id: loginButton
                    objectName: "guardBackToLoginButton"
                    signal clicked()
                    onClicked: guard.backToLogin()
                    width: loginRow.implicitWidth + 36
                    height: 42
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: loginArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.05) : "transparent"
                        border.width: 1
                        border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.6)
                    }
                    Row {
                        id: loginRow
                        anchors.centerIn: parent
                        spacing: 8
                        AppIcon {
                            name: "logout"
                            size: 18
                            color: AppTheme.colors.onSurface
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("返回登录页")
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            textFormat: Text.PlainText
                        }
                    }
                    MouseArea {
                        id: loginArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: loginButton.clicked()
                    }
                }
            }
        }
    }
}
