import QtQuick
import QtQuick.Window
import Ravovod

// The first page of the window: the brand card while the operator session is restored;
// then the home screen (signed in) or the sign-in screen.
Item {
    id: splash
    objectName: "splashScreen"

    readonly property ZirAdaDAVov root: WindowContext.root
    // Keeps the splash on screen (a preview of the splash itself).
    property bool hold: false

    SplashController {
        id: controller
        objectName: "splashController"
        hold: splash.hold
        onNavigate: (target) => AppNavigator.replaceAll(target)
    }

    Component.onCompleted: controller.start()
    Component.onDestruction: controller.stop()

    // After the splash's first frame (drawn still, in its start pose), the session restore
    // and the entrance start.
    property bool introStarted: false
    Connections {
        target: splash.Window.window
        enabled: !splash.introStarted
        ignoreUnknownSignals: true
        function onFrameSwapped() {
            splash.introStarted = true;
            controller.startRestore();
            if (!splash.stillEntrance) intro.start();
        }
    }

    // The entrance: fade 0.92 → 1 over the first half of 2 s, the logo scaling in with a
    // slight overshoot over the first 60 % and turning back from −0.02 turns in 30–80 %.
    // Under the software renderer (a machine without a GPU) each of its frames repaints the
    // whole card with its gradients and shadows: there the card shows in its final pose at
    // once, and only the small spinner and bar move.
    readonly property bool stillEntrance: GraphicsInfo.api === GraphicsInfo.Software
    property real fadeValue: stillEntrance ? 1.0 : 0.92
    property real scaleValue: stillEntrance ? 1.0 : 0.5
    property real rotateTurns: stillEntrance ? 0 : -0.02
    ParallelAnimation {
        id: intro
        NumberAnimation { target: splash; property: "fadeValue"; from: 0.92; to: 1.0; duration: 1000; easing.type: Easing.InQuad }
        NumberAnimation { target: splash; property: "scaleValue"; from: 0.5; to: 1.0; duration: 1200; easing.type: Easing.OutBack }
        SequentialAnimation {
            PauseAnimation { duration: 600 }
            NumberAnimation { target: splash; property: "rotateTurns"; from: -0.02; to: 0; duration: 1000; easing.type: Easing.InOutQuad }
        }
    }

    WorkstationBackdrop {
        anchors.fill: parent
        brandGlowCenter: Qt.point(-0.92, -0.88)
        brandGlowSize: 420
        secondaryGlowCenter: Qt.point(0.94, 0.94)
        secondaryGlowSize: 520
    }

    WindowTitleBar {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        showBrand: false
        showBackground: false
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: titleBar.height
        contentHeight: Math.max(height, cardHolder.height)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Item {
            id: cardHolder
            readonly property real sidePadding: scroller.width >= 720 ? 40 : 24
            width: scroller.width
            height: Math.max(scroller.height, card.height + 48)

            Item {
                id: card
                objectName: "splashCard"
                width: Math.min(520, cardHolder.width - cardHolder.sidePadding * 2)
                height: cardColumn.implicitHeight + 72
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -titleBar.height / 2
                opacity: splash.fadeValue

                // The card's glow: a brand-pink halo behind it.
                GradientBox {
                    anchors.centerIn: parent
                    width: parent.width * 1.5
                    height: parent.height * 1.3
                    gradient: AppTheme.workstation.brandGlow
                    opacity: 0.75
                }
                SoftShadow {
                    anchors.fill: parent
                    radius: 28
                    color: AppTheme.colors.primary
                    strength: AppTheme.isDark ? 0.16 : 0.08
                    blur: 36
                    offsetY: 14
                }
                GradientBox {
                    anchors.fill: parent
                    radius: 28
                    gradient: AppTheme.workstation.panelGradient
                    borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.7)
                    borderWidth: 1
                }
                GradientBox {
                    anchors.fill: parent
                    anchors.margins: 1
                    radius: 27
                    gradient: AppTheme.workstation.heroGradient
                    opacity: AppTheme.isDark ? 0.22 : 0.4
                }

                Column {
                    id: cardColumn
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 36
                    width: parent.width - 64
                    spacing: 0

                    Rectangle {
                        objectName: "splashPill"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: pillText.implicitWidth + 28
                        height: 28
                        radius: 14
                        color: AppTheme.withAlpha(AppTheme.workstation.accentColor, AppTheme.isDark ? 0.16 : 0.1)
                        border.width: 1
                        border.color: AppTheme.withAlpha(AppTheme.workstation.accentColor, 0.35)
                        Text {
                            id: pillText
                            anchors.centerIn: parent
                            text: "Zidezuz"
                            color: AppTheme.workstation.accentColor
                            font.family: AppTheme.fontFamily
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            font.letterSpacing: 0.6
                        }
                    }

                    Item { width: 1; height: 24 }

                    Item {
                        objectName: "splashLogoTile"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 136
                        height: 136
                        scale: splash.scaleValue
                        rotation: splash.rotateTurns * 360

                        SoftShadow {
                            anchors.fill: parent
                            radius: 36
                            color: AppTheme.colors.primary
                            strength: AppTheme.isDark ? 0.3 : 0.18
                            blur: 26
                            offsetY: 10
                        }
                        GradientBox {
                            anchors.fill: parent
                            radius: 36
                            gradient: AppTheme.workstation.heroGradient
                            borderColor: AppTheme.withAlpha(AppTheme.workstation.accentColor, 0.28)
                            borderWidth: 1
                        }
                        BrandMark {
                            anchors.centerIn: parent
                            size: 104
                            radius: 28
                        }
                    }

                    Item { width: 1; height: 26 }

                    Text {
                        objectName: "splashBrandName"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Ravovod"
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: AppTheme.text.headlineMedium.size
                        font.weight: Font.Bold
                    }

                    Item { width: 1; height: 8 }

                    Text {
                        objectName: "splashTagline"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, parent.width)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: qsTr("专业级聚合私信客服端")
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: AppTheme.text.bodyLarge.size
                    }

                    Item { width: 1; height: 28 }

                    Rectangle {
                        objectName: "splashStatusBox"
                        width: parent.width
                        height: statusColumn.implicitHeight + 32
                        radius: 16
                        color: AppTheme.withAlpha(AppTheme.workstation.surfaceColor, AppTheme.isDark ? 0.7 : 0.8)
                        border.width: 1
                        border.color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.6)

                        Column {
                            id: statusColumn
                            anchors.centerIn: parent
                            width: parent.width - 40
                            spacing: 14

                            Row {
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 10
                                Spinner {
                                    width: 18
                                    height: 18
                                    strokeWidth: 2.2
                                    color: AppTheme.colors.primary
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                                Text {
                                    objectName: "splashLoadingText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTr("加载中...")
                                    color: AppTheme.colors.onSurface
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 14
                                    font.weight: Font.Medium
                                }
                            }
                            IndeterminateBar {
                                width: parent.width
                                height: 7
                            }
                        }
                    }
                }
            }
        }
    }
}
