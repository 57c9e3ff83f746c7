import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Ravovod

// The slide puzzle: the picture with its gap and the loose piece, and the slider bar whose
// knob moves the piece. The state and every rule live in SlideCaptchaController.
Item {
    id: captcha
    objectName: "slideCaptcha"

    property string difficulty: "medium"
    // The colour of what the puzzle sits on (its picture's corners are drawn in it).
    property color cornerColor: AppTheme.colors.surface
    readonly property alias controller: ctl
    signal verified(string token)
    signal failed()

    readonly property bool en: ctl.english
    function t(zh, enText) { return captcha.en ? enText : zh; }

    implicitWidth: 310
    implicitHeight: (ctl.isLoading || !ctl.hasChallenge) ? 280 : puzzle.implicitHeight

    SlideCaptchaController {
        id: ctl
        objectName: "slideCaptchaController"
        availableWidth: captcha.width > 0 ? captcha.width : 310
        english: WindowContext.root ? WindowContext.root.isEnglish : false
        onVerified: (token) => captcha.verified(token)
        onFailed: captcha.failed()
    }
    Component.onDestruction: ctl.deactivate()

    // --- loading ------------------------------------------------------------------------
    Item {
        objectName: "captchaLoading"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 280
        visible: ctl.isLoading
        Column {
            anchors.centerIn: parent
            spacing: 14
            Spinner {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 32
                height: 32
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: captcha.t("加载验证码中...", "Loading captcha...")
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
            }
        }
    }

    // --- load error ---------------------------------------------------------------------
    Item {
        objectName: "captchaLoadError"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 280
        visible: !ctl.isLoading && !ctl.hasChallenge
        Column {
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 10
            AuthIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "cloud_off"
                size: 40
                color: AppTheme.colors.error
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: captcha.t("验证码加载失败", "Captcha failed to load")
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "captchaLoadErrorText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: ctl.loadError !== "" ? ctl.loadError
                                           : captcha.t("验证码暂时不可用，请重新加载", "The captcha is temporarily unavailable. Please retry.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
                color: AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
            Item { width: 1; height: 4 }
            Rectangle {
                objectName: "captchaRetryButton"
                signal clicked()
                onClicked: ctl.load()
                anchors.horizontalCenter: parent.horizontalCenter
                width: retryRow.implicitWidth + 32
                height: 38
                radius: 19
                color: retryArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08) : "transparent"
                border.width: 1
                border.color: AppTheme.colors.outline
                Row {
                    id: retryRow
                    anchors.centerIn: parent
                    spacing: 6
                    AuthIcon { name: "refresh"; size: 18; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: captcha.t("重新加载", "Retry")
                        color: AppTheme.colors.primary
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: Font.Medium
                    }
                }
                MouseArea {
                    id: retryArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: parent.clicked()
                }
            }
        }
    }

    // --- the puzzle ---------------------------------------------------------------------
    Column {
        id: puzzle
        visible: !ctl.isLoading && ctl.hasChallenge
        width: ctl.renderWidth
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        Rectangle {
            id: pictureBox
            objectName: "captchaPicture"
            width: ctl.renderWidth
            height: 180
            radius: 12
            clip: true
            color: AppTheme.colors.surfaceContainerHigh

            Item {
                x: ctl.offsetX
                y: ctl.offsetY
                width: ctl.renderWidth - 2 * ctl.offsetX
                height: 180 - 2 * ctl.offsetY
                layer.enabled: true
                Image {
                    id: background
                    objectName: "captchaBackground"
                    anchors.fill: parent
                    source: ctl.backgroundSource
                    fillMode: Image.PreserveAspectFit
                    cache: false
                    smooth: true
                }
            }
            AuthIcon {
                anchors.centerIn: parent
                name: "broken_image"
                size: 48
                color: AppTheme.colors.onSurfaceVariant
                visible: ctl.backgroundSource !== "" && background.status === Image.Error
            }
            Image {
                id: piece
                objectName: "captchaPiece"
                x: ctl.offsetX + Math.max(0, Math.min(ctl.pieceOffset, ctl.renderWidth - 54))
                y: ctl.offsetY + ctl.sliderY * ctl.scale
                width: 60 * ctl.scale
                height: width
                source: ctl.pieceSource
                fillMode: Image.PreserveAspectFit
                cache: false
                smooth: true
                layer.enabled: true
                Behavior on x {
                    enabled: !ctl.isDragging
                    NumberAnimation { duration: 300; easing.type: Easing.OutQuad }
                }
            }

            // Rounded corners: the card's colour drawn over what lies outside them.
            Shape {
                anchors.fill: parent
                antialiasing: true
                layer.enabled: true
                layer.samples: 4
                ShapePath {
                    fillColor: captcha.cornerColor
                    strokeColor: "transparent"
                    fillRule: ShapePath.OddEvenFill
                    startX: 0; startY: 0
                    PathLine { x: pictureBox.width; y: 0 }
                    PathLine { x: pictureBox.width; y: pictureBox.height }
                    PathLine { x: 0; y: pictureBox.height }
                    PathLine { x: 0; y: 0 }
                    PathMove { x: 12; y: 0 }
                    PathLine { x: pictureBox.width - 12; y: 0 }
                    PathArc { x: pictureBox.width; y: 12; radiusX: 12; radiusY: 12 }
                    PathLine { x: pictureBox.width; y: pictureBox.height - 12 }
                    PathArc { x: pictureBox.width - 12; y: pictureBox.height; radiusX: 12; radiusY: 12 }
                    PathLine { x: 12; y: pictureBox.height }
                    PathArc { x: 0; y: pictureBox.height - 12; radiusX: 12; radiusY: 12 }
                    PathLine { x: 0; y: 12 }
                    PathArc { x: 12; y: 0; radiusX: 12; radiusY: 12 }
                }
            }

            Rectangle {
                id: refreshButton
                objectName: "captchaRefreshButton"
                signal clicked()
                onClicked: if (ctl.canRefresh) ctl.refresh()
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 8
                width: 32
                height: 32
                radius: 8
                color: AppTheme.withAlpha(AppTheme.colors.surface, 0.9)
                opacity: ctl.canRefresh ? 1 : 0.5
                AuthIcon {
                    anchors.centerIn: parent
                    name: "refresh"
                    size: 20
                    color: AppTheme.colors.onSurface
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: ctl.canRefresh
                    cursorShape: Qt.PointingHandCursor
                    onClicked: refreshButton.clicked()
                }
            }
        }

        Item { width: 1; height: 16 }

        Rectangle {
            id: bar
            objectName: "captchaSlider"
            width: ctl.renderWidth
            height: 48
            radius: 24
            readonly property color stateColor: ctl.isVerified ? AppTheme.colors.primary
                                               : ctl.isFailed ? AppTheme.colors.error
                                               : AppTheme.colors.outlineVariant
            color: AppTheme.colors.surfaceContainerLow
            border.width: 1
            border.color: bar.stateColor

            Rectangle {
                id: fill
                x: 0
                height: parent.height
                width: Math.min(bar.width, ctl.sliderOffset + 54)
                radius: 24
                color: AppTheme.withAlpha(ctl.isVerified ? AppTheme.colors.primary
                                          : ctl.isFailed ? AppTheme.colors.error : AppTheme.colors.primary,
                                          ctl.isVerified || ctl.isFailed ? 0.18 : 0.10)
                Behavior on width {
                    enabled: !ctl.isDragging
                    NumberAnimation { duration: 200 }
                }
            }

            Text {
                objectName: "captchaSliderLabel"
                x: 62
                width: parent.width - 62 - 10
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                maximumLineCount: 1
                text: ctl.isVerified ? captcha.t("✓ 验证成功", "✓ Verified")
                      : ctl.isFailed ? captcha.t("✗ 验证失败", "✗ Verification failed")
                      : ctl.isVerifying ? captcha.t("正在验证...", "Verifying...")
                      : captcha.t("拖动滑块对齐缺口", "Align the piece with the gap")
                color: ctl.isVerified ? AppTheme.colors.primary
                       : ctl.isFailed ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: ctl.isVerified || ctl.isFailed ? Font.Bold : Font.Normal
            }

            Rectangle {
                id: knob
                objectName: "captchaKnob"
                width: 54
                height: 48
                radius: 24
                x: ctl.sliderOffset
                color: ctl.isVerified ? AppTheme.colors.primary
                       : ctl.isFailed ? AppTheme.colors.error : AppTheme.colors.surface
                border.width: ctl.isVerified || ctl.isFailed ? 0 : 1
                border.color: AppTheme.colors.outlineVariant
                Behavior on x {
                    enabled: !ctl.isDragging
                    NumberAnimation { duration: 300; easing.type: Easing.OutQuad }
                }
                Spinner {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    visible: ctl.isVerifying
                }
                AuthIcon {
                    anchors.centerIn: parent
                    visible: !ctl.isVerifying
                    size: 22
                    name: ctl.isVerified ? "check" : ctl.isFailed ? "cross" : "arrow_forward"
                    color: ctl.isVerified ? AppTheme.colors.onPrimary
                           : ctl.isFailed ? AppTheme.colors.onError : AppTheme.colors.primary
                }
                MouseArea {
                    id: knobArea
                    objectName: "captchaKnobArea"
                    anchors.fill: parent
                    enabled: !ctl.isVerifying
                    cursorShape: ctl.isVerified ? Qt.ArrowCursor : Qt.OpenHandCursor
                    preventStealing: true
                    function windowX(mouse) { return knobArea.mapToItem(null, mouse.x, mouse.y).x; }
                    onPressed: (mouse) => ctl.handleStart(windowX(mouse))
                    onPositionChanged: (mouse) => ctl.handleMove(windowX(mouse))
                    onReleased: ctl.handleEnd()
                    onCanceled: ctl.handleEnd()
                }
            }
        }

        Item { width: 1; height: 8 }
        // The refusal's line is kept even while empty, so the dialog does not move when a
        // message shows (only a message of more than one line grows it).
        Item {
            objectName: "captchaMessageSlot"
            width: ctl.renderWidth
            height: Math.max(Math.ceil(messageMetrics.height), message.visible ? message.implicitHeight : 0)
            FontMetrics {
                id: messageMetrics
                font: message.font
            }
            Text {
                id: message
                objectName: "captchaMessage"
                width: parent.width
                visible: ctl.message !== ""
                text: ctl.message
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: AppTheme.colors.error
                font.family: AppTheme.fontFamily
                font.pixelSize: 12
            }
        }
    }
}
