pragma ComponentBehavior: Bound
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
        Text {
            objectName: "proxyHeading"
            width: parent.width
            text: qsTr("让 TikTok 资源、Google 翻译与工作台后端访问自动跟随本机代理")
            color: AppTheme.colors.onSurface
            font.family: AppTheme.fontFamily
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "proxyExplanation"
            width: parent.width
            text: qsTr("头像、贴纸、聊天缩略图、Google 翻译请求，以及工作台后端 API / WebSocket 流量都会自动跟随当前探测到的桌面代理访问。客服席位不需要在这里决定 DM 的代理或直连模式。")
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        Rectangle {
            id: statusBox
            objectName: "proxyStatusBox"
            readonly property bool hasRoute: !!tab.vm && tab.vm.proxyHasRoute
            readonly property color tone: statusBox.hasRoute ? AppTheme.colors.primary : AppTheme.colors.tertiary
            width: parent.width
            height: statusColumn.implicitHeight + 20
            radius: 10
            color: AppTheme.withAlpha(tone, 0.08)
            border.width: 1
            border.color: AppTheme.withAlpha(tone, 0.3)
            Behavior on color { ColorAnimation { duration: 180 } }
            Behavior on border.color { ColorAnimation { duration: 180 } }
            AppIcon {
                id: statusIcon
                objectName: "proxyStatusIcon"
                x: 10
                y: 12
                name: statusBox.hasRoute ? "check_circle" : "info"
                size: 20
                color: statusBox.tone
            }
            Column {
                id: statusColumn
                anchors.left: statusIcon.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 10
                y: 10
                spacing: 6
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
                    objectName: "proxyStatusDetail"
                    width: parent.width
                    text: tab.vm ? tab.vm.proxyDetail : ""
                    color: AppTheme.colors.onSurfaceVariant
                    font.family: AppTheme.fontFamily
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Flow {
                    objectName: "proxyChips"
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: {
                            const chips = [
                                { label: qsTr("头像 / 贴纸 / 缩略图"), icon: "grid", emphasized: false },
                                { label: qsTr("Google 翻译 / 兜底"), icon: "translate", emphasized: false },
                                { label: qsTr("工作台 API / WS"), icon: "globe", emphasized: false }
                            ];
                            if (statusBox.hasRoute) chips.push({ label: tab.vm.proxyRoute, icon: "check", emphasized: true });
                            return chips;
                        }
                        delegate: Rectangle {
                            id: chip
                            required property var modelData
                            objectName: "proxyChip"
                            readonly property string label: chip.modelData.label
                            readonly property bool emphasized: chip.modelData.emphasized
                            width: chipRow.implicitWidth + 20
                            height: 26
                            radius: 13
                            color: chip.emphasized ? AppTheme.withAlpha(AppTheme.colors.primary, AppTheme.isDark ? 0.3 : 0.16)
                                                   : AppTheme.withAlpha(AppTheme.colors.onSurface, AppTheme.isDark ? 0.08 : 0.05)
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 5
                                AppIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: chip.modelData.icon
                                    size: 13
                                    color: chip.emphasized ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, 220)
                                    text: chip.label
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    color: chip.emphasized ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                                    font.family: AppTheme.fontFamily
                                    font.pixelSize: 12
                                    font.weight: chip.emphasized ? Font.Bold : Font.Normal
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }
            }
        }
        SettingsFooterButton {
            objectName: "proxyRefresh"
            readonly property bool detecting: !!tab.vm && tab.vm.proxyDetecting
            width: 160
            height: 36
            enabled: !detecting
            busy: detecting
            opacity: detecting ? 0.6 : 1
            text: qsTr("刷新探测")
            onClicked: if (enabled) tab.vm.refreshProxy()
        }
        Text {
            objectName: "proxyCoverage"
            width: parent.width
            text: tab.vm ? tab.vm.proxyCoverage : ""
            color: AppTheme.colors.onSurfaceVariant
            font.family: AppTheme.fontFamily
            font.pixelSize: 12
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            objectName: "proxyNote"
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
