pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The priority queue: the first five queued accounts (risk, then expired, then unread),
// each row opening the session list; when nothing is queued, the healthy state.
DashboardSectionCard {
    id: section
    property DashboardScreenState screenState
    property DashboardTexts texts
    signal openSessions()

    // A badge colour by its role in the theme.
    function roleColor(role: string): color {
        switch (role) {
        case "errorContainer": return AppTheme.colors.errorContainer
        case "onErrorContainer": return AppTheme.colors.onErrorContainer
        case "tertiaryContainer": return AppTheme.colors.tertiaryContainer
        case "onTertiaryContainer": return AppTheme.colors.onTertiaryContainer
        case "onPrimaryContainer": return AppTheme.colors.onPrimaryContainer
        }
        return AppTheme.colors.primaryContainer
    }

    title: qsTr("优先处理")
    subtitle: qsTr("按风险、到期与未读积压排序，优先处理最需要关注的账号")
    action: Component {
        Rectangle {
            objectName: "queueOpenSessions"
            width: openText.implicitWidth + 24
            height: 32
            radius: 16
            color: openArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.primary, 0.08) : "transparent"
            Text {
                id: openText
                anchors.centerIn: parent
                text: qsTr("打开会话")
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Medium
                color: AppTheme.colors.primary
            }
            MouseArea {
                id: openArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: section.openSessions()
            }
        }
    }

    Column {
        width: parent.width
        spacing: 8
        Repeater {
            model: section.screenState.attentionRows
            delegate: Rectangle {
                id: row
                required property string accountId
                required property string displayName
                required property string initial
                required property string avatarUrl
                required property int workload
                required property string label
                required property string detail
                required property string foregroundRole
                required property string backgroundRole
                objectName: "attentionRow"
                width: parent.width
                height: 58
                radius: 14
                color: rowArea.containsMouse ? AppTheme.withAlpha(AppTheme.colors.onSurface, 0.05) : "transparent"
                DashboardAccountAvatar {
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    source: row.avatarUrl
                    initial: row.initial
                }
                Column {
                    x: 58
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 58 - badge.width - 48
                    spacing: 2
                    Text {
                        objectName: "rowName"
                        width: parent.width
                        text: row.displayName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        font.weight: Font.Bold
                        color: AppTheme.colors.onSurface
                    }
                    Text {
                        objectName: "rowDetail"
                        width: parent.width
                        text: row.detail.indexOf("%n") >= 0 ? section.texts.saidCount(row.detail, row.workload)
                                                              : section.texts.said(row.detail)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }
                Rectangle {
                    id: badge
                    objectName: "rowBadge"
                    anchors.right: chevron.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeText.implicitWidth + 16
                    height: 24
                    radius: 12
                    color: section.roleColor(row.backgroundRole)
                    Text {
                        id: badgeText
                        objectName: "rowBadgeText"
                        anchors.centerIn: parent
                        text: section.texts.said(row.label)
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        color: section.roleColor(row.foregroundRole)
                    }
                }
                OverviewGlyph {
                    id: chevron
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    size: 18
                    name: "chevron_right"
                    color: AppTheme.colors.onSurfaceVariant
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: section.openSessions()
                }
                HoverTip { text: qsTr("打开会话管理") }
            }
        }
        // Nothing queued.
        Column {
            objectName: "healthyState"
            visible: section.screenState.attentionCount === 0
            width: parent.width
            spacing: 10
            Row {
                spacing: 10
                OverviewGlyph { size: 22; name: "check_circle"; color: AppTheme.colors.secondary }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("当前没有待处理事项")
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    color: AppTheme.colors.onSurface
                }
            }
            Text {
                width: parent.width
                text: qsTr("未检测到风险、到期或未读积压的账号，可以优先开展新的会话工作。")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 12
                color: AppTheme.colors.onSurfaceVariant
            }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: [{ icon: "shield", text: qsTr("无风险标记") }, { icon: "calendar", text: qsTr("无到期账号") },
                            { icon: "read_mail", text: qsTr("未读已清零") }]
                    delegate: Rectangle {
                        id: clearChip
                        required property var modelData
                        width: chip.implicitWidth + 20
                        height: 28
                        radius: 14
                        color: AppTheme.withAlpha(AppTheme.colors.secondaryContainer, 0.8)
                        Row {
                            id: chip
                            anchors.centerIn: parent
                            spacing: 6
                            OverviewGlyph { anchors.verticalCenter: parent.verticalCenter; size: 15; name: clearChip.modelData.icon; color: AppTheme.colors.secondary }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: clearChip.modelData.text
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: AppTheme.colors.onSecondaryContainer
                            }
                        }
                    }
                }
            }
        }
    }
}
