import QtQuick
import Ravovod

// The modal security check before a sign-in: a dimmed barrier (a click on it does not close
// the dialog) and a card holding the slide puzzle. `closed(token, ok)` reports the result:
// the captcha token 800 ms after the puzzle was solved, or none when the operator cancelled.
Item {
    id: dialog
    objectName: "captchaDialog"

    signal closed(string token, bool ok)
    readonly property alias controller: dialogCtl
    readonly property bool en: puzzle.controller.english
    function t(zh, enText) { return dialog.en ? enText : zh; }

    CaptchaDialogController {
        id: dialogCtl
        objectName: "captchaDialogController"
        onClosed: (token, ok) => dialog.closed(token, ok)
    }
    Component.onDestruction: dialogCtl.deactivate()

    // Entrance on the window's clock: fade in (ease-out) and grow from 0.8 (ease-out back).
    AuthTimeline { id: fadeIn; duration: 300; easing: "outQuad" }
    AuthTimeline { id: growIn; duration: 300; easing: "outBack" }
    Component.onCompleted: {
        fadeIn.start();
        growIn.start();
        OverlayTracker.setOpen(dialog, true);
    }

    Rectangle {
        objectName: "captchaBarrier"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.6 * fadeIn.value)
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Item {
        id: card
        objectName: "captchaCard"
        width: Math.min(420, dialog.width - 32)
        height: Math.min(520, dialog.height - 48, body.implicitHeight + header.height + 1)
        anchors.centerIn: parent
        opacity: fadeIn.value
        scale: 0.8 + 0.2 * growIn.value

        SoftShadow {
            anchors.fill: parent
            radius: 28
            color: "#000000"
            strength: AppTheme.isDark ? 0.35 : 0.18
            blur: 36
            offsetY: 14
        }
        Rectangle {
            anchors.fill: parent
            radius: 28
            color: AppTheme.colors.surface
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.8)
        }

        Item {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 76
            Rectangle {
                id: tile
                x: 24
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 12
                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
                AuthIcon {
                    anchors.centerIn: parent
                    name: "shield_check"
                    size: 22
                    color: AppTheme.colors.primary
                }
            }
            Column {
                anchors.left: tile.right
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "captchaTitle"
                    width: parent.width
                    text: dialog.t("安全验证", "Security verification")
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Text {
                    width: parent.width
                    text: dialog.t("为了您的账号安全", "For your account security")
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    elide: Text.ElideRight
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.7)
            }
        }

        Flickable {
            id: scroller
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            Column {
                id: body
                x: 24
                width: scroller.width - 48
                topPadding: 20
                bottomPadding: 16

                Rectangle {
                    width: parent.width
                    height: hint.implicitHeight + 20
                    radius: 12
                    color: AppTheme.withAlpha(AppTheme.colors.primary, 0.07)
                    border.width: 1
                    border.color: AppTheme.withAlpha(AppTheme.colors.primary, 0.16)
                    AuthIcon {
                        id: hintIcon
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "info"
                        size: 18
                        color: AppTheme.colors.primary
                    }
                    Text {
                        id: hint
                        anchors.left: hintIcon.right
                        anchors.leftMargin: 8
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: dialog.t("拖动下方滑块，使拼图块与缺口对齐", "Drag the slider below to align the piece with the gap")
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                    }
                }

                Item { width: 1; height: 24 }

                SlideCaptcha {
                    id: puzzle
                    width: parent.width
                    difficulty: "medium"
                    onVerified: (token) => dialogCtl.captchaVerified(token)
                    onFailed: dialogCtl.captchaFailed()
                }

                Item { width: 1; height: 24; visible: !dialogCtl.isVerified }

                Item {
                    width: parent.width
                    height: 40
                    visible: !dialogCtl.isVerified
                    Rectangle {
                        id: cancelButton
                        objectName: "captchaCancelButton"
                        signal clicked()
                        onClicked: dialogCtl.cancel()
                        anchors.centerIn: parent
                        width: cancelText.implicitWidth + 40
                        height: 38
                        radius: 10
                        color: cancelArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08) : "transparent"
                        Text {
                            id: cancelText
                            anchors.centerIn: parent
                            text: dialog.t("取消", "Cancel")
                            color: AppTheme.colors.primary
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.Medium
                        }
                        MouseArea {
                            id: cancelArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: cancelButton.clicked()
                        }
                    }
                }
            }
        }
    }
}
