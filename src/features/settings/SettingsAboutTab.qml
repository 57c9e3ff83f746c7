import QtQuick
import Ravovod

// The about tab: the version with what this window's last update check found ("最新" only
// after a check that found nothing newer; a failed check says why) and the maker's help,
// terms and privacy pages, opened in the system browser.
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
                const version = v === "" ? "--" : v;
                const detail = tab.updates ? tab.updates.aboutDetail : "";
                return detail === "" ? version : version + "  ·  " + detail;
            }
            subtitleColor: tab.updates && tab.updates.aboutDetail !== "" ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
            chip: tab.updates ? tab.updates.aboutChip : ""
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
