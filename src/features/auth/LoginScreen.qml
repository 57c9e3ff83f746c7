import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Ravovod

// The sign-in page of a window: its own title bar (language, theme, minimise, close) over
// the login backdrop, and the sign-in card. The rules live in LoginScreenController.
Item {
    id: page
    objectName: "loginScreen"

    readonly property ZirAdaDAVov root: WindowContext.root
    readonly property string themeMode: root ? root.themeMode : "system"
    readonly property alias controller: ctl
    readonly property var metrics: ctl.metrics(Math.max(0, page.height - titleBar.height), page.width)
    property bool previewCaptcha: false

    LoginScreenController {
        id: ctl
        objectName: "loginController"
        onUsernameChanged: if (usernameField.text !== ctl.username) usernameField.text = ctl.username
        onPasswordChanged: if (passwordField.text !== ctl.password) passwordField.text = ctl.password
        onUsernameRestored: usernameField.input.cursorPosition = usernameField.text.length
        // The pages after a sign-in are read while its request is out.
        onStateChanged: if (isLoading) AppNavigator.prepare("loginSuccess")
    }

    // Card entrance on the window's clock: fade (800 ms, ease-in), slide up (600 ms). Under
    // the software renderer (a machine without a GPU) each of its frames repaints the card
    // with its gradients and shadows: there the card shows in its final pose at once.
    AuthTimeline { id: fade; objectName: "cardFade"; duration: 800; easing: "inQuad" }
    AuthTimeline { id: slide; objectName: "cardSlide"; duration: 600; easing: "outCubic" }
    readonly property bool stillEntrance: GraphicsInfo.api === GraphicsInfo.Software

    Component.onCompleted: {
        ctl.activate();
        if (!page.stillEntrance) {
            fade.start();
            slide.start();
        }
        if (root && root.previewScreen === "login-captcha") previewTimer.start();
    }
    Component.onDestruction: ctl.deactivate()

    Timer {
        id: previewTimer
        interval: 300
        onTriggered: page.previewCaptcha = true
    }

    function requestClose() {
        const w = page.Window.window;
        if (!w) return;
        const settings = root ? root.settingsProvider : null;
        WindowService.requestClose(w, settings && settings.closeAction ? settings.closeAction : "minimize");
    }

    AuthVisualBackdrop {
        anchors.fill: parent
        primaryGlowAlignment: Qt.point(-0.92, -0.88)
        primaryGlowSize: 420
        secondaryGlowAlignment: Qt.point(0.94, 0.94)
        secondaryGlowSize: 520
    }

    // --- title bar ----------------------------------------------------------------------
    Item {
        id: titleBar
        objectName: "loginTitleBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 52

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onPressed: if (page.Window.window) page.Window.window.startSystemMove()
        }
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: controls.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            BrandLogo {
                size: 32
                borderRadius: 0
                clip: false
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "loginTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 42
                text: qsTr("Ravovod - 客服工作台")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        Row {
            id: controls
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            TitleBarLanguageSwitcher { anchors.verticalCenter: parent.verticalCenter }
            LoginTitleBarButton {
                objectName: "themeButton"
                readonly property bool dark: page.themeMode === "dark"
                icon: dark ? "light_mode" : "dark_mode"
                tooltip: dark ? qsTr("切换到浅色模式")
                              : qsTr("切换到深色模式")
                onClicked: if (page.root && page.root.themeProvider) page.root.themeProvider.toggle()
            }
            Rectangle {
                width: 1
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
            }
            LoginTitleBarButton {
                objectName: "minimizeButton"
                icon: "minimize"
                tooltip: qsTr("最小化")
                onClicked: if (page.Window.window) page.Window.window.showMinimized()
            }
            LoginTitleBarButton {
                objectName: "closeButton"
                icon: "close"
                isClose: true
                tooltip: qsTr("关闭")
                onClicked: page.requestClose()
            }
        }
    }

    // --- the card -----------------------------------------------------------------------
    Flickable {
        id: scroller
        objectName: "loginScroller"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        clip: true
        interactive: page.metrics.scrollable
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: Math.max(height, card.height + 2 * page.metrics.outerInsetY)
        onMovementStarted: Qt.inputMethod.hide() // qmllint disable type

        Item {
            id: card
            objectName: "loginCard"
            width: Math.min(440, scroller.width - 2 * page.metrics.outerInsetX)
            height: form.implicitHeight + 2 * page.metrics.cardInset
            x: (scroller.width - width) / 2
            y: Math.max(page.metrics.outerInsetY, (scroller.contentHeight - height) / 2)
               + height * 0.3 * (1 - (page.stillEntrance ? 1 : slide.value))
            opacity: page.stillEntrance ? 1 : fade.value

            SoftShadow {
                anchors.fill: parent
                radius: 24
                color: AppTheme.isDark ? "#000000" : AppTheme.colors.primary
                strength: AppTheme.isDark ? 0.28 : 0.08
                blur: 34
                offsetY: 14
            }
            GradientBox {
                anchors.fill: parent
                radius: 24
                gradient: AppTheme.workstation.panelGradient
                borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.75)
                borderWidth: 1
            }
            GradientBox {
                anchors.fill: parent
                anchors.margins: 1
                radius: 23
                gradient: AppTheme.workstation.heroGradient
                opacity: AppTheme.isDark ? 0.18 : 0.32
            }

            Column {
                id: form
                x: page.metrics.cardInset
                y: page.metrics.cardInset
                width: card.width - 2 * page.metrics.cardInset
                spacing: 0

                // Header.
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: badgeText.implicitWidth + 2 * page.metrics.badgeInsetX
                    height: badgeText.implicitHeight + 2 * page.metrics.badgeInsetY
                    GradientBox {
                        anchors.fill: parent
                        radius: height / 2
                        gradient: AppTheme.workstation.accentGradient
                    }
                    Text {
                        id: badgeText
                        objectName: "productBadge"
                        anchors.centerIn: parent
                        text: "Zidezuz"
                        color: "white"
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        font.letterSpacing: 0.6
                    }
                }
                Item { width: 1; height: page.metrics.badgeGap }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: page.metrics.logoFrameSize
                    height: width
                    radius: page.metrics.logoRadius + page.metrics.logoFrameInset
                    color: AppTheme.withAlpha(AppTheme.colors.surface, AppTheme.isDark ? 0.35 : 0.7)
                    border.width: 1
                    border.color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.8)
                    BrandLogo {
                        anchors.centerIn: parent
                        size: page.metrics.logoSize
                        borderRadius: page.metrics.logoRadius
                        clip: true
                    }
                }
                Item { width: 1; height: page.metrics.logoGap }
                Text {
                    objectName: "loginGreeting"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("欢迎回来")
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 26
                    font.weight: Font.Bold
                }
                Item { width: 1; height: page.metrics.titleGap }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("专业级聚合私信客服端")
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: page.metrics.headerGap }

                // Username.
                LoginTextField {
                    id: usernameField
                    objectName: "usernameField"
                    fieldName: "username"
                    width: parent.width
                    enabled: !ctl.isLoading
                    label: qsTr("用户名")
                    hint: qsTr("请输入用户名")
                    icon: "person"
                    maximumLength: 50
                    errorText: ctl.usernameError
                    onTextChanged: if (ctl.username !== text) ctl.username = text
                    onAccepted: passwordField.input.forceActiveFocus()
                }
                Item { width: 1; height: page.metrics.usernameGap }

                // Password.
                LoginTextField {
                    id: passwordField
                    objectName: "passwordField"
                    fieldName: "password"
                    width: parent.width
                    enabled: !ctl.isLoading
                    label: qsTr("密码")
                    hint: qsTr("请输入密码")
                    icon: "lock"
                    maximumLength: 128
                    obscured: ctl.obscurePassword
                    errorText: ctl.passwordError
                    onTextChanged: if (ctl.password !== text) ctl.password = text
                    onAccepted: ctl.submit()

                    Item {
                        id: eyeButton
                        objectName: "obscureToggle"
                        width: 36
                        height: 36
                        anchors.verticalCenter: parent.verticalCenter
                        // Stays usable while a request runs.
                        enabled: true
                        signal clicked()
                        onClicked: ctl.toggleObscurePassword()
                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: eyeArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08) : "transparent"
                        }
                        AuthIcon {
                            id: eyeIcon
                            anchors.centerIn: parent
                            size: 20
                            name: ctl.obscurePassword ? "eye_off" : "eye"
                            color: AppTheme.colors.onSurfaceVariant
                            rotation: ctl.obscurePassword ? 0 : 180
                            Behavior on rotation { NumberAnimation { duration: 200 } }
                        }
                        MouseArea {
                            id: eyeArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: eyeButton.clicked()
                        }
                        HoverTip {
                            text: ctl.obscurePassword ? qsTr("显示密码") : qsTr("隐藏密码")
                        }
                    }
                }
                Item { width: 1; height: page.metrics.passwordGap }

                // Remember-me and forgot password.
                Item {
                    width: parent.width
                    height: 28
                    Row {
                        id: rememberRow
                        objectName: "rememberMe"
                        signal clicked()
                        onClicked: ctl.toggleRememberMe()
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        opacity: ctl.isLoading ? 0.5 : 1
                        Rectangle {
                            objectName: "rememberMeBox"
                            width: 18
                            height: 18
                            radius: 5
                            anchors.verticalCenter: parent.verticalCenter
                            color: ctl.rememberMe ? AppTheme.colors.primary : "transparent"
                            border.width: ctl.rememberMe ? 0 : 1.5
                            border.color: AppTheme.colors.outline
                            AuthIcon {
                                anchors.centerIn: parent
                                visible: ctl.rememberMe
                                name: "check"
                                size: 14
                                strokeWidth: 2.6
                                color: AppTheme.colors.onPrimary
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("记住我")
                            color: AppTheme.colors.onSurface
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 13
                        }
                    }
                    MouseArea {
                        anchors.fill: rememberRow
                        enabled: !ctl.isLoading
                        cursorShape: Qt.PointingHandCursor
                        onClicked: rememberRow.clicked()
                    }
                    Text {
                        id: forgotLink
                        objectName: "forgotPassword"
                        signal clicked()
                        onClicked: ctl.showForgotPassword()
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("忘记密码？")
                        color: AppTheme.colors.primary
                        opacity: ctl.isLoading ? 0.5 : 1
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 13
                        font.underline: forgotArea.containsMouse
                        MouseArea {
                            id: forgotArea
                            anchors.fill: parent
                            enabled: !ctl.isLoading
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: forgotLink.clicked()
                        }
                    }
                }
                Item { width: 1; height: page.metrics.optionsGap }

                // Sign-in button.
                Item {
                    id: loginButton
                    objectName: "loginButton"
                    signal clicked()
                    onClicked: if (!ctl.isLoading) ctl.submit()
                    width: parent.width
                    height: 50
                    enabled: !ctl.isLoading
                    GradientBox {
                        anchors.fill: parent
                        radius: 14
                        gradient: AppTheme.workstation.accentGradient
                        opacity: ctl.isLoading ? 0.6 : 1
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 14
                        color: "white"
                        opacity: ctl.isLoading ? 0 : (loginArea.pressed ? 0.16 : (loginArea.containsMouse ? 0.08 : 0))
                    }
                    // The label and the spinner take turns (one fades out before the other
                    // fades in), so they are never drawn over each other.
                    states: State {
                        name: "busy"
                        when: ctl.isLoading
                        PropertyChanges { target: loginLabel; opacity: 0; scale: 0.8 }
                        PropertyChanges { target: loginSpinner; opacity: 1; scale: 1 }
                    }
                    transitions: [
                        Transition {
                            to: "busy"
                            SequentialAnimation {
                                NumberAnimation { target: loginLabel; properties: "opacity,scale"; duration: 150 }
                                NumberAnimation { target: loginSpinner; properties: "opacity,scale"; duration: 150 }
                            }
                        },
                        Transition {
                            to: ""
                            SequentialAnimation {
                                NumberAnimation { target: loginSpinner; properties: "opacity,scale"; duration: 150 }
                                NumberAnimation { target: loginLabel; properties: "opacity,scale"; duration: 150 }
                            }
                        }
                    ]
                    Row {
                        id: loginLabel
                        objectName: "loginButtonLabel"
                        anchors.centerIn: parent
                        spacing: 8
                        visible: opacity > 0
                        AuthIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "login"
                            size: 20
                            color: AppTheme.onBrandAccent()
                        }
                        Text {
                            objectName: "loginButtonText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("登录")
                            color: AppTheme.onBrandAccent()
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                    }
                    Spinner {
                        id: loginSpinner
                        objectName: "loginProgress"
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        color: "white"
                        visible: opacity > 0
                        opacity: 0
                        scale: 0.8
                    }
                    MouseArea {
                        id: loginArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: ctl.isLoading ? Qt.ArrowCursor : Qt.PointingHandCursor
                        onClicked: loginButton.clicked()
                    }
                }
                Item { width: 1; height: page.metrics.buttonGap }

                // Version badge.
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    AuthIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "verified"
                        size: 16
                        strokeWidth: 1.6
                        color: AppTheme.colors.primary
                    }
                    Text {
                        objectName: "versionText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: ctl.version
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                    }
                }
            }
        }
    }

    // --- the captcha dialog -------------------------------------------------------------
    Loader {
        id: captchaLoader
        objectName: "captchaLoader"
        anchors.fill: parent
        z: 10
        active: ctl.captchaOpen || page.previewCaptcha
        sourceComponent: CaptchaDialog {
            onClosed: (token, ok) => {
                page.previewCaptcha = false;
                if (ok) ctl.finishCaptcha(token);
                else ctl.cancelCaptcha();
            }
        }
    }
}
