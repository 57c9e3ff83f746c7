import QtQuick
import Ravovod

// The overview's header: the dashboard tile, the title and its line, the three tags (focus,
// scope, snapshot date) and the actions (sessions, refresh). Stacked on a compact page or
// below 880 px of content, else the actions at the right.
Rectangle {
    id: header
    property DashboardScreenState screenState
    property DashboardTexts texts
    property bool compact: false
    signal openSessions()

    readonly property real contentWidth: width - 48
    readonly property bool stacked: header.compact || header.contentWidth < 880

    implicitHeight: body.height + 48
    radius: 24
    color: AppTheme.colors.surfaceContainerLow

    Item {
        id: body
        x: 24
        y: 24
        width: header.contentWidth
        height: header.stacked ? block.height + 16 + actions.height : Math.max(block.height, actions.height)

        Column {
            id: block
            width: header.stacked ? parent.width : parent.width - actions.width - 24
            spacing: 16
            Row {
                width: parent.width
                spacing: 16
                Rectangle {
                    width: 48
                    height: 48
                    radius: 14
                    color: AppTheme.colors.primaryContainer
                    OverviewGlyph { anchors.centerIn: parent; size: 26; name: "dashboard"; color: AppTheme.colors.onPrimaryContainer }
                }
                Column {
                    width: parent.width - 64
                    spacing: 6
                    Text {
                        objectName: "dashboardTitle"
                        width: parent.width
                        text: qsTr("工作台概览")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 22
                        font.weight: Font.Bold
                        color: AppTheme.colors.onSurface
                    }
                    Text {
                        width: parent.width
                        text: qsTr("围绕当前客服负载、账号可用性与运行准备度安排下一步操作。")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: header.stacked ? 6 : 4
                        elide: Text.ElideRight
                        font.pixelSize: 13
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }
            }
            Flow {
                width: parent.width
                spacing: 8
                DashboardTag {
                    objectName: "focusTag"
                    maxWidth: block.width
                    icon: "filter"
                    tint: AppTheme.colors.primary
                    text: header.texts.focusLabel(header.screenState.focusFilter)
                }
                DashboardTag {
                    objectName: "scopeTag"
                    maxWidth: block.width
                    icon: "tree"
                    tint: AppTheme.colors.secondary
                    text: header.texts.scopeTag(header.screenState.totalAccounts, header.screenState.allAccounts)
                }
                DashboardTag {
                    objectName: "snapshotTag"
                    maxWidth: block.width
                    icon: "sync"
                    tint: AppTheme.colors.onSurfaceVariant
                    // Said again on every change of the figures: the date stays current.
                    text: header.texts.snapshotTag(header.screenState.totalAccounts, header.screenState.pendingWorkload)
                }
            }
        }
        Row {
            id: actions
            x: header.stacked ? 0 : parent.width - width
            y: header.stacked ? block.height + 16 : 0
            spacing: 8
            DashboardButton {
                objectName: "headerSessionsButton"
                icon: "chat"
                text: qsTr("会话管理")
                onClicked: header.openSessions()
            }
            DashboardButton {
                objectName: "headerRefreshButton"
                icon: "refresh"
                toolTip: qsTr("刷新概览数据")
                busy: header.screenState.refreshing
                onClicked: header.screenState.refresh()
            }
        }
    }
}
