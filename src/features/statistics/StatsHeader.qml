import QtQuick
import QtQuick.Controls
import Ravovod

// The top of the statistics screen: the title block with its four tags beside (from
// 980 px) or above the current-view card with the focus, the backlog, the coverage and
// the refresh button.
Rectangle {
    id: header
    objectName: "statsHeader"

    required property StatisticsScreenState screenState
    required property StatsTexts texts
    readonly property StatisticsFigures figures: screenState.figures
    readonly property bool sideBySide: width >= 980
    readonly property real metaWidth: Math.min(0.34 * (width - 48), 360)

    implicitHeight: (sideBySide ? Math.max(titleBlock.height, viewCard.height) : titleBlock.height + 20 + viewCard.height) + 48
    radius: 24
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: AppTheme.colors.surface }
        GradientStop { position: 1; color: AppTheme.colors.surfaceContainerLow }
    }
    border.width: 1
    border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.4)

    Column {
        id: titleBlock
        x: 24
        y: 24
        width: header.sideBySide ? header.width - 48 - header.metaWidth - 20 : header.width - 48
        spacing: 12
        Row {
            spacing: 14
            Rectangle {
                width: 44
                height: 44
                radius: 14
                color: AppTheme.colors.primaryContainer
                StatsGlyph { anchors.centerIn: parent; name: "bar_chart"; size: 24; color: AppTheme.colors.onPrimaryContainer }
            }
            Text {
                objectName: "statsTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("数据统计中心")
                textFormat: Text.PlainText
                font.pixelSize: 26
                font.weight: Font.ExtraBold
                color: AppTheme.colors.onSurface
            }
        }
        Text {
            width: parent.width
            text: qsTr("把当前客服负载、账号健康度和系统运行状态放在同一个工作台里。")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: header.sideBySide ? 4 : 6
            elide: Text.ElideRight
            font.pixelSize: 14
            color: AppTheme.colors.onSurfaceVariant
        }
        Flow {
            width: parent.width
            spacing: 10
            HeaderTag {
                objectName: "tagFocus"
                icon: "filter"
                text: qsTr("%1 · 已聚焦 %2 / %3 个账号").arg(header.texts.focusLabel(header.screenState.focusFilter))
                          .arg(header.figures.focusedCount).arg(header.figures.allTotal)
            }
            HeaderTag {
                objectName: "tagWindow"
                icon: "target"
                text: qsTr("窗口 %1").arg(header.texts.windowLabel(header.screenState.observationWindow))
            }
            HeaderTag {
                objectName: "tagRunning"
                icon: "bolt"
                tone: header.texts.tone(header.screenState.selectedSummaryKey)
                text: header.texts.runningText(header.figures.runningKind, header.figures.runningValue)
            }
            HeaderTag {
                objectName: "tagScope"
                icon: "link"
                tone: AppTheme.colors.secondary
                text: header.figures.hasOverview ? qsTr("数据范围 服务端聚合 + 本地监控") : qsTr("数据范围 本地真实快照")
            }
        }
    }

    Rectangle {
        id: viewCard
        objectName: "currentViewCard"
        x: header.sideBySide ? header.width - 24 - width : 24
        y: header.sideBySide ? 24 : titleBlock.y + titleBlock.height + 20
        width: header.sideBySide ? header.metaWidth : header.width - 48
        height: viewColumn.height + 32
        radius: 20
        color: AppTheme.withAlpha(AppTheme.colors.surface, 0.85)
        border.width: 1
        border.color: AppTheme.withAlpha(AppTheme.colors.outlineVariant, 0.45)
        Column {
            id: viewColumn
            x: 16
            y: 16
            width: viewCard.width - 32
            spacing: 12
            Row {
                spacing: 8
                StatsGlyph { name: "radar"; size: 18; color: AppTheme.colors.primary }
                Text {
                    text: qsTr("当前工作视角")
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    color: AppTheme.colors.onSurface
                }
            }
            Flow {
                width: parent.width
                spacing: 10
                MetricCard {
                    objectName: "metaFocus"
                    width: Math.max(132, Math.min(180, (viewColumn.width - 10) / 2))
                    label: qsTr("当前聚焦")
                    value: header.texts.focusLabel(header.screenState.focusFilter)
                    caption: header.texts.focusHint(header.screenState.focusFilter)
                }
                MetricCard {
                    objectName: "metaBacklog"
                    width: Math.max(132, Math.min(180, (viewColumn.width - 10) / 2))
                    label: qsTr("待处理池")
                    value: String(header.figures.backlog)
                    caption: header.figures.isGlobal ? qsTr("私信 + 全局通知合并口径") : qsTr("私信 + 当前筛选账号 TikTok 通知")
                }
                MetricCard {
                    objectName: "metaCoverage"
                    width: Math.max(132, Math.min(180, (viewColumn.width - 10) / 2))
                    label: qsTr("账号覆盖")
                    value: header.figures.focusedCount + "/" + header.figures.allTotal
                    caption: qsTr("当前筛选下纳入统计")
                }
            }
            Button {
                id: refreshButton
                objectName: "refreshButton"
                width: parent.width
                enabled: !header.screenState.refreshing
                onClicked: header.screenState.refresh()
                contentItem: Item {
                  implicitHeight: 40
                  Row {
                    spacing: 8
                    anchors.centerIn: parent
                    StatsGlyph {
                        visible: !header.screenState.refreshing
                        name: "refresh"
                        size: 16
                        color: AppTheme.colors.onSecondaryContainer
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Spinner {
                        visible: header.screenState.refreshing
                        running: visible
                        width: 14
                        height: 14
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "refreshLabel"
                        text: header.screenState.refreshing ? qsTr("刷新中") : qsTr("刷新统计")
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: AppTheme.colors.onSecondaryContainer
                        anchors.verticalCenter: parent.verticalCenter
                    }
                  }
                }
                background: Rectangle {
                    radius: 12
                    implicitHeight: 40
                    color: AppTheme.withAlpha(AppTheme.colors.secondaryContainer, refreshButton.enabled ? 1 : 0.5)
                }
            }
            Text {
                objectName: "scopeNote"
                width: parent.width
                text: header.figures.hasOverview
                      ? qsTr("账号与消息统计来自服务端聚合，资源监控继续使用当前客户端本地采样。")
                      : qsTr("当前仍以本地已同步快照为准；若服务端统计暂不可用，会自动回退本地口径。")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }

    component HeaderTag: Rectangle {
        id: tag
        property string icon: ""
        property string text: ""
        property color tone: AppTheme.colors.primary
        width: Math.min(360, tagRow.implicitWidth + 24)
        height: 32
        radius: 16
        color: AppTheme.withAlpha(tone, 0.12)
        Row {
            id: tagRow
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            StatsGlyph { name: tag.icon; size: 16; color: tag.tone; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "tagText"
                width: Math.min(implicitWidth, 360 - 24 - 22)
                text: tag.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: Font.Bold
                color: tag.tone
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
