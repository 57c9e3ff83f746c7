import QtQuick
import QtQuick.Controls
import Ravovod

// The compact language choice of a title bar: a rounded field (36 px high, 116 to 148 px
// wide) with a globe, the current language and a drop-down of exactly two entries,
// "简体中文" (zh-CN) and "English" (en). A choice switches this window, stores it and passes
// it to the other windows (the locale holder's default broadcast); tooltip after 400 ms.
Item {
    id: switcher
    objectName: "languageSwitcher"

    readonly property AppLocaleProvider locale: WindowContext.root ? WindowContext.root.appLocaleProvider : null
    // "en" for English, otherwise "zh-CN"; read again at every language change.
    readonly property string currentCode: Qt.uiLanguage === "en" ? "en" : "zh-CN"
    readonly property var entries: [ { code: "zh-CN", label: "简体中文" }, { code: "en", label: "English" } ]

    implicitWidth: Math.max(116, Math.min(148, fieldRow.implicitWidth + 24))
    implicitHeight: 36

    function choose(code) {
        menu.close();
        if (!code) return;
        if (switcher.locale) switcher.locale.switchLocale(code);
    }

    Rectangle {
        id: field
        objectName: "languageButton"
        readonly property string tooltip: qsTr("切换语言")
        anchors.fill: parent
        radius: 18
        color: area.containsMouse || menu.opened ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08)
                                                 : AppTheme.withAlpha(AppTheme.colors.surface, 0.6)
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8)
        // The click handler the tests and the field share.
        signal clicked()
        onClicked: menu.opened ? menu.close() : menu.open()

        Row {
            id: fieldRow
            anchors.centerIn: parent
            spacing: 6
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "globe"
                size: 16
                color: AppTheme.colors.onSurfaceVariant
            }
            Text {
                objectName: "languageCurrent"
                anchors.verticalCenter: parent.verticalCenter
                text: switcher.currentCode === "en" ? "English" : "简体中文"
                color: AppTheme.colors.onSurface
                font.family: AppTheme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "▾"
                color: AppTheme.colors.onSurfaceVariant
                font.pixelSize: 12
            }
        }
        MouseArea {
            id: area
            objectName: "languageButtonArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: parent.clicked()
        }
        HoverTip {
            objectName: "languageTip"
            text: field.tooltip
            delayMs: 400
        }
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
                model: switcher.entries
                delegate: TitleBarLanguageEntry {
                    required property var modelData
                    objectName: "language_" + modelData.code
                    code: modelData.code
                    label: modelData.label
                }
                onItemAdded: (index, item) => {
                    const entry = item as TitleBarLanguageEntry;
                    entry.clicked.connect(() => switcher.choose(entry.code));
                }
            }
        }
    }
}
