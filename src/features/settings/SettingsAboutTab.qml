import QtQuick
import Ravovod

// The about tab: the version (with a fixed "最新" chip) and the maker's help, terms and
// privacy pages, opened in the system browser.
SettingsTabScroll {
    id: tab
    objectName: "settingsAboutTab"
    readonly property SettingsSheetModel vm: sheetModel
    readonly property UpdateProvider updates: WindowContext.root ? WindowContext.root.updateProvider : null

    SettingsSectionCard {
        title: qsTr("关于")
        icon: "info"
        SettingsRow {
            objectName: "aboutVersion"
            title: qsTr("版本")
            subtitle: {
                const v = tab.updates ? String(tab.updates.currentVersion).trim() : "";
                return v === "" ? "--" : v;
            }
            chip: qsTr("最新")
        }
        SettingsRow {
            objectName: "aboutHelp"
            title: qsTr("帮助与反馈")
            arrow: true
            onTapped: tab.vm.openPage(0)
        }
        SettingsRow {
            objectName: "aboutTerms"
            title: qsTr("服务条款")
            arrow: true
            onTapped: tab.vm.openPage(1)
        }
        SettingsRow {
            objectName: "aboutPrivacy"
            title: qsTr("隐私政策")
            arrow: true
            last: true
            onTapped: tab.vm.openPage(2)
        }
    }
}
