pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ravovod

// The signed-in operator's profile dialog: basic info, security (password change) and
// preferences. Modal: a click beside the card does nothing. The opener places it over the
// whole window and destroys it when `closed` fires.
Item {
    id: dialog
    objectName: "profileDialog"

    readonly property alias model: vm
    signal closed(bool result)

    Component.onCompleted: OverlayTracker.setOpen(dialog, true)

    ProfileDialogModel {
        id: vm
        objectName: "profileDialogModel"
        onCloseRequested: (result) => dialog.closed(result)
    }

    Rectangle {
        objectName: "profileDialogMask"
        anchors.fill: parent
        color: "black"
        opacity: 0
        Component.onCompleted: opacity = 0.5
        Behavior on opacity { NumberAnimation { duration: 160 } }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Item {
        id: card
        objectName: "profileDialogCard"
        width: Math.min(dialog.width - 32, 700)
        height: Math.min(dialog.height - 48, 800)
        anchors.centerIn: parent
        scale: 0.97
        opacity: 0
        Component.onCompleted: { scale = 1; opacity = 1; }
        Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 160 } }

        SoftShadow {
            anchors.fill: parent
            radius: 28
            strength: 0.24
        }
        Rectangle {
            anchors.fill: parent
            radius: 28
            color: AppTheme.colors.surface
            border.width: AppTheme.isDark ? 1 : 0
            border.color: AppTheme.withAlpha(AppTheme.colors.outline, 0.25)
        }
        MouseArea { anchors.fill: parent }

        // Header
        Item {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 88

            Rectangle {
                id: headerTile
                anchors.left: parent.left
                anchors.leftMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                radius: 14
                color: AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.2 : 0.1)
                ProfileDialogIcon {
                    anchors.centerIn: parent
                    name: "person"
                    size: 24
                    color: AppTheme.colors.primary
                }
            }
            Column {
                anchors.left: headerTile.right
                anchors.leftMargin: 14
                anchors.right: closeButton.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text {
                    objectName: "profileDialogTitle"
                    width: parent.width
                    text: qsTr("个人信息")
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "profileDialogSubtitle"
                    width: parent.width
                    text: qsTr("管理您的个人资料和偏好设置")
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
            Rectangle {
                id: closeButton
                objectName: "profileDialogCloseButton"
                property bool enabled: !vm.isSaving
                signal clicked()
                onClicked: vm.cancel()
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                radius: 18
                opacity: enabled ? 1 : 0.4
                color: closeArea.containsMouse && enabled ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.08) : "transparent"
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
                    enabled: closeButton.enabled
                    cursorShape: Qt.PointingHandCursor
                    onClicked: closeButton.clicked()
                }
                ProfileDialogTooltip {
                    shown: closeArea.containsMouse
                    text: qsTr("关闭")
                }
            }
        }

        // Tab bar
        Item {
            id: tabBar
            objectName: "profileDialogTabs"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: header.bottom
            height: 46
            Flickable {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                contentWidth: tabRow.width
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: tabRow
                    height: parent.height
                    spacing: 4
                    Repeater {
                        model: [
                            { name: "basicTab", icon: "person", label: QT_TR_NOOP("基本信息") },
                            { name: "securityTab", icon: "lock", label: QT_TR_NOOP("安全设置") },
                            { name: "preferencesTab", icon: "settings", label: QT_TR_NOOP("偏好设置") }
                        ]
                        delegate: Item {
                            id: tab
                            required property var modelData
                            required property int index
                            readonly property bool current: vm.currentTab === index
                            objectName: modelData.name + "Button"
                            signal clicked()
                            onClicked: vm.currentTab = index
                            width: tabContent.implicitWidth + 28
                            height: tabRow.height
                            Row {
                                id: tabContent
                                anchors.centerIn: parent
                                spacing: 8
                                ProfileDialogIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: tab.modelData.icon
                                    size: 17
                                    color: tab.current ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                                }
                                Text {
                                    objectName: tab.modelData.name + "Label"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTr(tab.modelData.label)
                                    color: tab.current ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 14
                                    font.weight: tab.current ? Font.DemiBold : Font.Medium
                                    textFormat: Text.PlainText
                                }
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: parent.width - 12
                                height: 3
                                radius: 1.5
                                color: AppTheme.colors.primary
                                visible: tab.current
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: tab.clicked()
                            }
                        }
                    }
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: AppTheme.withAlpha(AppTheme.colors.outline, 0.2)
            }
        }

        // Pages
        StackLayout {
            id: pages
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: tabBar.bottom
            anchors.bottom: footer.top
            currentIndex: vm.currentTab
            clip: true

            ProfileDialogBasicTab { vm: vm; onPreviewRequested: preview.open() }
            PasswordSecurityTab { vm: vm }
            ProfileDialogPreferencesTab { vm: vm }
        }

        // Footer
        Item {
            id: footer
            readonly property real innerWidth: width - 48
            readonly property bool wide: innerWidth >= 560
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: wide ? 76 : 128
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 1
                color: AppTheme.withAlpha(AppTheme.colors.outline, 0.2)
            }
            GridLayout {
                anchors.fill: parent
                anchors.margins: 24
                anchors.topMargin: 18
                anchors.bottomMargin: 18
                columns: footer.wide ? 3 : 1
                rowSpacing: 10
                columnSpacing: 12
                Item {
                    visible: footer.wide
                    Layout.fillWidth: true
                }
                DialogButton {
                    objectName: "profileDialogCancelButton"
                    Layout.row: footer.wide ? 0 : 1
                    Layout.column: footer.wide ? 1 : 0
                    Layout.fillWidth: !footer.wide
                    Layout.preferredWidth: footer.wide ? Math.max(104, implicitWidth) : -1
                    implicitHeight: 40
                    text: qsTr("取消")
                    enabled: !vm.isSaving
                    onClicked: vm.cancel()
                }
                DialogButton {
                    id: saveButton
                    objectName: "profileDialogSaveButton"
                    Layout.row: 0
                    Layout.column: footer.wide ? 2 : 0
                    Layout.fillWidth: !footer.wide
                    Layout.preferredWidth: footer.wide ? Math.max(132, implicitWidth) : -1
                    implicitHeight: 40
                    primary: true
                    text: vm.isSaving ? "" : qsTr("保存修改")
                    enabled: !vm.isSaving
                    onClicked: vm.save()
                    Spinner {
                        objectName: "profileDialogSaving"
                        anchors.centerIn: parent
                        visible: vm.isSaving
                        running: visible
                        width: 20
                        height: 20
                        strokeWidth: 2.5
                        color: AppTheme.colors.onPrimary
                    }
                }
            }
        }
    }

    ProfileDialogAvatarPreview {
        id: preview
        anchors.fill: parent
        vm: vm
    }
}
