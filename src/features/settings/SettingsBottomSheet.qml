import QtQuick
import Ravovod

// The system settings sheet: a modal sheet rising from the bottom of the window with the
// theme, the interface language and what the close button does. A click above the sheet
// or the close button closes it.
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
        width: Math.min(sheet.width, 720)
        height: Math.min(sheet.height, content.implicitHeight + 48)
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

        Flickable {
            anchors.fill: parent
            contentHeight: content.implicitHeight + 48
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Column {
                id: content
                x: 24
                y: 14
                width: panel.width - 48
                spacing: 16

                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40
                    height: 4
                    radius: 2
                    color: AppTheme.withAlpha(AppTheme.colors.onSurfaceVariant, 0.35)
                }
                Item {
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
                    }
                }

                SettingsSheetChoice {
                    objectName: "themeChoice"
                    width: parent.width
                    iconName: "palette"
                    title: qsTr("主题模式")
                    value: vm.themeMode
                    options: [
                        { value: "light", label: qsTr("浅色") },
                        { value: "dark", label: qsTr("深色") },
                        { value: "system", label: qsTr("跟随系统") }
                    ]
                    onChosen: (v) => vm.chooseThemeMode(v)
                }
                SettingsSheetChoice {
                    objectName: "languageChoice"
                    width: parent.width
                    iconName: "language"
                    title: qsTr("界面语言")
                    value: vm.language
                    options: [{ value: "zh", label: "简体中文" }, { value: "en", label: "English" }]
                    onChosen: (v) => vm.chooseLanguage(v)
                }
                SettingsSheetChoice {
                    objectName: "closeActionChoice"
                    width: parent.width
                    iconName: "monitor"
                    title: qsTr("关闭窗口时")
                    value: vm.closeAction
                    options: [
                        { value: "minimize", label: qsTr("最小化到托盘") },
                        { value: "exit", label: qsTr("退出程序") }
                    ]
                    onChosen: (v) => vm.chooseCloseAction(v)
                }
                Text {
                    objectName: "settingsSheetVersion"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("版本 %1").arg(vm.version)
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
