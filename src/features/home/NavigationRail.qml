import QtQuick
import Ravovod

// The 64 px rail at the home screen's left edge: the three views, the language and theme
// menus, and the system settings.
Item {
    id: rail
    objectName: "navigationRail"

    required property HomeScreenState homeState
    property AppLocaleProvider localeProvider: null
    property ThemeProvider themeProvider: null
    // The pointer has come over the entry of a view ("chat", "stats") or of the settings
    // sheet ("settings-sheet"): the home screen may load its types ahead.
    signal approached(string what)

    implicitWidth: 64

    readonly property string localeCode: localeProvider ? localeProvider.localeCode : "zh-CN"
    readonly property string themeMode: themeProvider ? themeProvider.themeMode : "system"
    function themeModeLabel(mode) {
        if (mode === "dark") return qsTr("深色模式");
        if (mode === "light") return qsTr("浅色模式");
        return qsTr("跟随系统");
    }
    function themeIcon(mode) {
        return mode === "dark" ? "moon" : mode === "light" ? "sun" : "brightness_auto";
    }

    GradientBox {
        anchors.fill: parent
        gradient: AppTheme.workstation.railGradient
    }

    component Divider: Item {
        width: 40
        height: 17
        anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
        Rectangle {
            anchors.centerIn: parent
            width: parent.width
            height: 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.8) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }

    Column {
        id: bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4

        Divider {}
        MenuNavItemButton {
            objectName: "railLanguageButton"
            icon: "globe"
            readonly property string current: rail.localeCode === "en" ? "English" : "简体中文"
            tooltip: qsTr("语言：%1").arg(current)
            badgeText: rail.localeCode === "en" ? "EN" : "中"
            entries: [
                { key: "zh-CN", text: "简体中文", icon: "translate", checked: rail.localeCode === "zh-CN" },
                { key: "en", text: "English", icon: "globe", checked: rail.localeCode === "en" }
            ]
            onChosen: (key) => { if (rail.localeProvider) rail.localeProvider.switchLocale(key); }
        }
        MenuNavItemButton {
            objectName: "railThemeButton"
            icon: rail.themeIcon(rail.themeMode)
            tooltip: qsTr("主题：%1").arg(rail.themeModeLabel(rail.themeMode))
            entries: [
                { key: "system", text: rail.themeModeLabel("system"), icon: "brightness_auto", checked: rail.themeMode === "system" },
                { key: "light", text: rail.themeModeLabel("light"), icon: "sun", checked: rail.themeMode === "light" },
                { key: "dark", text: rail.themeModeLabel("dark"), icon: "moon", checked: rail.themeMode === "dark" }
            ]
            onChosen: (key) => rail.homeState.chooseThemeMode(key)
        }
        Divider {}
        NavItemButton {
            objectName: "railSettingsButton"
            icon: "settings"
            label: qsTr("系统设置")
            isSelected: false
            onTapped: rail.homeState.openSystemSettings()
            onApproached: rail.approached("settings-sheet")
        }
    }

    Flickable {
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.bottom: bottom.top
        anchors.bottomMargin: 4
        width: parent.width
        contentHeight: views.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: views
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            NavItemButton {
                objectName: "railHomeButton"
                icon: "home"
                label: qsTr("首页")
                isSelected: rail.homeState.currentView === "dashboard"
                onTapped: rail.homeState.navigateTo("dashboard")
            }
            NavItemButton {
                objectName: "railTiktokButton"
                icon: "tiktok"
                label: "TikTok"
                isSelected: rail.homeState.currentView === "tiktok"
                onTapped: rail.homeState.navigateTo("tiktok")
                onApproached: rail.approached("chat")
            }
            NavItemButton {
                objectName: "railStatsButton"
                icon: "bar_chart"
                label: qsTr("数据统计")
                isSelected: rail.homeState.currentView === "stats"
                onTapped: rail.homeState.navigateTo("stats")
                onApproached: rail.approached("stats")
            }
        }
    }
}
