import QtQuick
import Ravovod

// The system settings sheet: a modal sheet rising from the bottom of the window (at most
// 90 % of its height) with five tabs: appearance, notifications, proxy, translation and
// about. Every control applies and stores its change at once; the footer resets the
// account-card fields or closes the sheet. A click above the sheet, the close button or
// "完成" closes it.
Item {
    id: sheet
    objectName: "settingsBottomSheet"

    readonly property alias model: vm
    signal closed()
    function close() { sheet.closed(); }

    SettingsSheetModel {
        id: vm
        objectName: "settingsSheetModel"
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0
        Component.onCompleted: opacity = 0.45
        Behavior on opacity { NumberAnimation { duration: 160 } }
        MouseArea {
            anchors.fill: parent
            onClicked: sheet.close()
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Item {
        id: panel
        objectName: "settingsSheetPanel"
        width: Math.min(sheet.width, 960)
        height: sheet.height * 0.9
        anchors.horizontalCenter: parent.horizontalCenter
        y: sheet.height
        Component.onCompleted: y = Qt.binding(function() { return sheet.height - panel.height; })
        Behavior on y { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

        SoftShadow {
            anchors.fill: parent
            radius: 24
            strength: 0.22
        }
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: AppTheme.colors.surface
            border.width: AppTheme.isDark ? 1 : 0
            border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.25)
            // Square bottom corners: the sheet stands on the window's edge.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 24
                color: parent.color
            }
        }
        MouseArea { anchors.fill: parent }

        Column {
            id: content
            x: 24
            y: 14
            width: panel.width - 48
            height: panel.height - 14
            spacing: 12

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 4
                radius: 2
                color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.35)
            }
            Item {
                id: header
                width: parent.width
                height: 40
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Rectangle {
                        width: 36
                        height: 36
                        radius: 12
                        color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.2 : 0.1)
                        ProfileDialogIcon {
                            anchors.centerIn: parent
                            name: "settings"
                            size: 20
                            color: AppTheme.colors.primary
                        }
                    }
                    Text {
                        objectName: "settingsSheetTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("系统设置")
                        color: AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "settingsSheetVersion"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("版本 %1").arg(vm.version)
                        color: AppTheme.colors.onSurfaceVariant
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 12
                        textFormat: Text.PlainText
                    }
                }
                Rectangle {
                    id: closeButton
                    objectName: "settingsSheetClose"
                    signal clicked()
                    onClicked: sheet.close()
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    radius: 18
                    color: closeArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08) : "transparent"
                    ProfileDialogIcon {
                        anchors.centerIn: parent
                        name: "close"
                        size: 18
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    MouseArea {
                        id: closeArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: closeButton.clicked()
                    }
                    HoverTip { text: qsTr("关闭") }
                }
            }

            // The tab bar (scrolls sideways when the labels do not fit).
            Flickable {
                id: tabBar
                objectName: "settingsTabBar"
                width: parent.width
                height: 40
                contentWidth: tabRow.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentWidth > width
                clip: true
                Row {
                    id: tabRow
                    spacing: 4
                    SettingsTabButton {
                        objectName: "settingsTab_0"
                        label: qsTr("外观")
                        current: vm.currentTab === 0
                        onClicked: vm.currentTab = 0
                    }
                    SettingsTabButton {
                        objectName: "settingsTab_1"
                        label: qsTr("通知")
                        current: vm.currentTab === 1
                        onClicked: vm.currentTab = 1
                    }
                    SettingsTabButton {
                        objectName: "settingsTab_2"
                        label: qsTr("代理")
                        current: vm.currentTab === 2
                        onClicked: vm.currentTab = 2
                    }
                    SettingsTabButton {
                        objectName: "settingsTab_3"
                        label: qsTr("翻译")
                        current: vm.currentTab === 3
                        onClicked: vm.currentTab = 3
                    }
                    SettingsTabButton {
                        objectName: "settingsTab_4"
                        label: qsTr("关于")
                        current: vm.currentTab === 4
                        onClicked: vm.currentTab = 4
                    }
                }
            }

            // The selected tab, made anew each time it is shown.
            Loader {
                id: tabContent
                objectName: "settingsTabContent"
                width: parent.width
                height: parent.height - y - footer.height - 12
                sourceComponent: [appearanceTab, notificationTab, proxyTab, translationTab, aboutTab][vm.currentTab]
                onLoaded: (tabContent.item as SettingsTabScroll).sheetModel = vm
            }

            Row {
                id: footer
                width: parent.width
                height: 56
                spacing: 12
                // The display items it resets are the appearance tab's: shown with that tab only.
                SettingsFooterButton {
                    objectName: "settingsResetDisplay"
                    visible: vm.currentTab === 0
                    width: (parent.width - 12) / 2
                    text: qsTr("恢复默认显示项")
                    onClicked: vm.resetDisplay()
                }
                SettingsFooterButton {
                    objectName: "settingsDone"
                    width: vm.currentTab === 0 ? (parent.width - 12) / 2 : parent.width
                    filled: true
                    text: qsTr("完成")
                    onClicked: sheet.close()
                }
            }
        }

        Component {
            id: appearanceTab
            SettingsAppearanceTab {}
        }
        Component {
            id: notificationTab
            SettingsNotificationTab {}
        }
        Component {
            id: proxyTab
            SettingsProxyTab {}
        }
        Component {
            id: translationTab
            SettingsTranslationTab {}
        }
        Component {
            id: aboutTab
            SettingsAboutTab {}
        }
    }
}
