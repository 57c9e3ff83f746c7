import QtQuick
import QtQuick.Controls
import Ravovod

// The title bar's language choice: 简体中文 (zh-CN) or English (en), applied to this window
// and passed on to the other windows by the locale holder.
Item {
    id: switcher
    objectName: "languageSwitcher"

    readonly property ZirAdaDAVov root: WindowContext.root
    readonly property AppLocaleProvider locale: root ? root.appLocaleProvider : null

    width: 40
    height: 40

    function choose(code) {
        menu.close();
        if (switcher.locale && switcher.locale.switchLocale) switcher.locale.switchLocale(code);
    }

    LoginTitleBarButton {
        objectName: "languageButton"
        anchors.fill: parent
        icon: "language"
        tooltip: qsTr("切换语言")
        onClicked: menu.opened ? menu.close() : menu.open()
    }

    Popup {
        id: menu
        objectName: "languageMenu"
        onOpenedChanged: OverlayTracker.setOpen(menu, opened)
        y: switcher.height + 4
        x: switcher.width - width
        width: 150
        padding: 6
        background: Rectangle {
            radius: 12
            color: AppTheme.colors.surface
            border.width: 1
            border.color: AppTheme.withAlpha(AppTheme.workstation.borderColor, 0.9)
        }
        contentItem: Column {
            spacing: 2
            Repeater {
                model: [ { code: "zh-CN", label: "简体中文" }, { code: "en", label: "English" } ]
                delegate: Rectangle {
                    required property var modelData
                    readonly property bool current: modelData.code === Qt.uiLanguage
                    objectName: "language_" + modelData.code
                    signal clicked()
                    onClicked: switcher.choose(modelData.code)
                    width: 138
                    height: 36
                    radius: 8
                    color: itemArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08) : "transparent"
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        color: current ? AppTheme.colors.primary : AppTheme.colors.onSurface
                        font.family: AppTheme.fontFamily
                        font.pixelSize: 14
                        font.weight: current ? Font.DemiBold : Font.Normal
                    }
                    AuthIcon {
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        visible: current
                        name: "check"
                        size: 16
                        color: AppTheme.colors.primary
                    }
                    MouseArea {
                        id: itemArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: parent.clicked()
                    }
                }
            }
        }
    }
}
