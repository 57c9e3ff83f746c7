import QtQuick
import Ravovod

// The proxy tab, read-only: who decides the DM route, and which local proxy the window's
// resource traffic follows (with a new detection on demand).
SettingsTabScroll {
    id: tab
    objectName: "settingsProxyTab"
    readonly property SettingsSheetModel vm: sheetModel

    SettingsSectionCard {
        title: qsTr("DM 连接策略说明")
        icon: "shield"
        Text {
            width: parent.width
            text: qsTr("DM 代理 / 直连策略统一由Ravovod的主账号或主管在“客服工作台管理”中配置。")
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: qsTr("客服席位在这里仅做只读展示。若需要调整代理或直连，请联系主管到“客服工作台管理”修改该 TikTok 账号的 DM 连接策略。")
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
    SettingsSectionCard {
        title: qsTr("资源访问兼容")
        icon: "monitor"
        Rectangle {
            objectName: "proxyStatusBox"
            readonly property color tone: tab.vm && tab.vm.proxyHasRoute ? AppTheme.colors.primary : AppTheme.colors.tertiary
            width: parent.width
            height: statusColumn.implicitHeight + 20
            radius: 10
            color: AppTheme.withAlpha(tone, 0.08)
            border.width: 1
            border.color: AppTheme.withAlpha(tone, 0.3)
            Behavior on color { ColorAnimation { duration: 180 } }
            Column {
                id: statusColumn
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 4
                Text {
                    objectName: "proxyStatusTitle"
                    width: parent.width
                    text: tab.vm ? tab.vm.proxyTitle : ""
                    color: AppTheme.colors.onSurface
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: tab.vm ? tab.vm.proxyDetail : ""
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
        SettingsFooterButton {
            objectName: "proxyRefresh"
            width: 160
            height: 36
            opacity: tab.vm && tab.vm.proxyDetecting ? 0.5 : 1
            text: qsTr("刷新探测")
            onClicked: tab.vm.refreshProxy()
        }
        Text {
            width: parent.width
            text: tab.vm ? tab.vm.proxyNote : ""
            color: AppTheme.colors.onSurfaceVariant
            opacity: 0.8
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
