pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// After a sign-in: the home page is built at once (its session start begins under the
// cover) and a short "signed in" card covers it. At 900 ms the cover fades out over 320 ms;
// until it is gone the home page takes no pointer or keyboard input.
Item {
    id: screen
    objectName: "loginSuccessTransition"

    readonly property ZirAdaDAVov root: WindowContext.root
    readonly property alias controller: ctl

    LoginSuccessTransitionController {
        id: ctl
        objectName: "transitionController"
    }
    Component.onCompleted: {
        ctl.start();
        // The page under the cover is the home page.
        Qt.callLater(function() { AppNavigator.setCurrentScreen("home"); }); // qmllint disable type
    }
    Component.onDestruction: ctl.stop()

    Loader {
        id: home
        objectName: "transitionHome"
        anchors.fill: parent
        source: screen.root ? screen.root.screenUrl("home") : ""
        enabled: !ctl.showOverlay
        focus: !ctl.showOverlay
    }

    Item {
        id: overlay
        objectName: "transitionOverlay"
        anchors.fill: parent
        visible: ctl.showOverlay
        opacity: ctl.overlayOpacity

        // Takes every click, wheel and key while the cover is present.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
        focus: ctl.showOverlay
        Keys.onPressed: (event) => event.accepted = true

        AuthVisualBackdrop {
            anchors.fill: parent
            primaryGlowAlignment: AppTheme.isDark ? Qt.point(0.94, -0.84) : Qt.point(0.92, -0.88)
            primaryGlowSize: 360
            secondaryGlowAlignment: Qt.point(-0.92, 0.94)
            secondaryGlowSize: 460
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(height, card.height + 48)
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Item {
                id: card
                objectName: "transitionCard"
                readonly property real sideMargin: overlay.width >= 720 ? 40 : 20
                readonly property bool narrow: overlay.width < 540
                readonly property real padX: narrow ? 24 : 32
                readonly property real padY: narrow ? 24 : 28
                width: Math.min(560, scroller.width - 2 * sideMargin)
                height: content.implicitHeight + 2 * padY
                x: (scroller.width - width) / 2
                y: Math.max(24, (scroller.contentHeight - height) / 2) + height * ctl.cardSlide
                opacity: ctl.cardOpacity
                scale: ctl.cardScale

                SoftShadow {
                    anchors.fill: parent
                    radius: 30
                    color: AppTheme.isDark ? "#000000" : AppTheme.colors.primary
                    strength: AppTheme.isDark ? 0.3 : 0.09
                    blur: 40
                    offsetY: 16
                }
                GradientBox {
                    anchors.fill: parent
                    radius: 30
                    gradient: AppTheme.workstation.panelGradient
                    borderColor: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.8)
                    borderWidth: 1
                }

                Column {
                    id: content
                    x: card.padX
                    y: card.padY
                    width: card.width - 2 * card.padX

                    // Brand header.
                    Row {
                        spacing: 16
                        Item {
                            width: 68
                            height: 68
                            Rectangle {
                                anchors.fill: parent
                                radius: 22
                                color: AppTheme.withAlpha(AppTheme.colors.surface, AppTheme.isDark ? 0.4 : 0.8)
                                border.width: 1
                                border.color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.8)
                            }
                            BrandLogo {
                                anchors.centerIn: parent
                                size: 42
                                borderRadius: 14
                                clip: true
                            }
                            Rectangle {
                                width: 24
                                height: 24
                                radius: 12
                                x: parent.width - 20
                                y: parent.height - 20
                                color: AppTheme.colors.primary
                                border.width: 2
                                border.color: AppTheme.colors.surface
                                AuthIcon {
                                    anchors.centerIn: parent
                                    name: "check"
                                    size: 14
                                    strokeWidth: 2.6
                                    color: AppTheme.colors.onPrimary
                                }
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: content.width - 68 - 16
                            spacing: 4
                            Text {
                                text: "Ravovod"
                                color: AppTheme.colors.onSurface
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 20
                                font.weight: Font.Bold
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                width: parent.width
                            }
                            Text {
                                text: qsTr("专业级聚合私信客服端")
                                color: AppTheme.colors.onSurfaceVariant
                                font.family: AppTheme.fontFamily
                                font.pixelSize: 13
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                width: parent.width
                            }
                        }
                    }

                    Item { width: 1; height: 22 }
                    Text {
                        objectName: "transitionHeadline"
                        text: qsTr("登录成功")
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 26
                        font.weight: Font.Bold
                    }
                    Item { width: 1; height: 10 }
                    Text {
                        width: parent.width
                        text: qsTr("正在进入客服工作台，请稍候...")
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                    }
                    Item { width: 1; height: 22 }

                    // Progress.
                    Rectangle {
                        width: parent.width
                        height: progressColumn.implicitHeight + 32
                        radius: 22
                        color: AppTheme.withAlpha(AppTheme.colors.surface, AppTheme.isDark ? 0.35 : 0.65)
                        border.width: 1
                        border.color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.7)
                        Column {
                            id: progressColumn
                            x: 16
                            y: 16
                            width: parent.width - 32
                            Row {
                                spacing: 8
                                AuthIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "hourglass"
                                    size: 18
                                    color: AppTheme.colors.primary
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTr("加载中...")
                                    color: AppTheme.colors.onSurface
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 13
                                    maximumLineCount: 1
                                }
                            }
                            Item { width: 1; height: 12 }
                            Rectangle {
                                objectName: "transitionBar"
                                property real value: ctl.barValue
                                width: parent.width
                                height: 7
                                radius: 3.5
                                color: AppTheme.withAlpha(AppTheme.colors.primary, 0.14)
                                GradientBox {
                                    width: parent.width * parent.value
                                    height: parent.height
                                    radius: 3.5
                                    gradient: AppTheme.workstation.accentGradient
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 18 }

                    // Steps.
                    Flow {
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: [
                                { icon: "dashboard", label: QT_TR_NOOP("恢复工作台布局") },
                                { icon: "sync", label: QT_TR_NOOP("连接实时消息") },
                                { icon: "forum", label: QT_TR_NOOP("准备账号与会话") },
                                { icon: "bell", label: QT_TR_NOOP("同步通知与未读状态") }
                            ]
                            delegate: Rectangle {
                                id: chip
                                required property var modelData
                                required property int index
                                readonly property string state_: ctl.stepStateFor(index, ctl.activeStep, ctl.isDismissing)
                                readonly property bool done: state_ === "done"
                                readonly property bool active: state_ === "active"
                                objectName: "transitionStep" + index
                                property string stepState: state_
                                height: 40
                                width: chipRow.implicitWidth + 20
                                radius: 18
                                color: active ? AppTheme.colors.primary
                                       : done ? AppTheme.withAlpha(AppTheme.colors.primary, 0.12)
                                       : AppTheme.withAlpha(AppTheme.colors.surface, AppTheme.isDark ? 0.3 : 0.6)
                                border.width: 1
                                border.color: active ? AppTheme.withAlpha(AppTheme.colors.primary, 0.6)
                                              : AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.7)
                                Behavior on color { ColorAnimation { duration: 220; easing.type: Easing.OutCubic } }
                                Row {
                                    id: chipRow
                                    x: 6
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 8
                                    Rectangle {
                                        width: 28
                                        height: 28
                                        radius: 14
                                        color: chip.active ? AppTheme.withAlpha("white", 0.22)
                                               : chip.done ? AppTheme.colors.primary
                                               : AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.12)
                                        AuthIcon {
                                            anchors.centerIn: parent
                                            size: 16
                                            name: chip.done ? "check" : chip.active ? "sparkle" : chip.modelData.icon
                                            color: chip.active || chip.done ? "white" : AppTheme.colors.onSurfaceVariant
                                        }
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.min(180, implicitWidth)
                                        text: qsTr(chip.modelData.label)
                                        color: chip.active ? "white" : AppTheme.colors.onSurface
                                        font.family: AppTheme.fontFamily
                                        font.pixelSize: 13
                                        font.weight: chip.done || chip.active ? Font.DemiBold : Font.Medium
                                        maximumLineCount: 1
                                        elide: Text.ElideRight
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
