pragma ComponentBehavior: Bound
import QtQuick
import Ravovod

// The profile card's body: four highlight figures, the fingerprint and AI auto-reply
// coverage bars and the label ranking; an empty state without focused accounts.
Item {
    id: panel
    required property StatisticsScreenState screenState
    readonly property StatisticsFigures f: screenState.figures
    readonly property real w: width
    readonly property real highlightWidth: w >= 820 ? (w - 36) / 4 : w >= 480 ? (w - 12) / 2 : w
    readonly property real barWidth: w >= 480 ? (w - 12) / 2 : w
    implicitHeight: f.focusedCount === 0 ? 220 : content.height
    height: implicitHeight

    StatsEmptyState {
        objectName: "profileEmpty"
        visible: panel.f.focusedCount === 0
        anchors.fill: parent
        icon: "person_search"
        title: qsTr("没有可分析的账号画像")
        body: qsTr("当前筛选结果为空，切换聚焦条件后这里会恢复显示。")
    }

    Column {
        id: content
        visible: panel.f.focusedCount > 0
        width: panel.w
        spacing: 16
        Flow {
            width: parent.width
            spacing: 12
            Highlight {
                width: panel.highlightWidth
                objectName: "highlightFollowers"
                icon: "people"
                label: qsTr("平均粉丝数")
                value: panel.f.averageFollowers
                caption: qsTr("筛选内 %1 个账号均值").arg(panel.f.focusedCount)
            }
            Highlight {
                width: panel.highlightWidth
                objectName: "highlightSent"
                icon: "send"
                label: qsTr("平均发送量")
                value: panel.f.averageSent
                caption: qsTr("按账号当前快照统计")
            }
            Highlight {
                width: panel.highlightWidth
                objectName: "highlightFingerprints"
                icon: "fingerprint"
                label: qsTr("本地指纹")
                value: String(panel.f.fingerprintAccounts)
                caption: qsTr("云端配置 %1 个").arg(panel.f.cloudFingerprintAccounts)
            }
            Highlight {
                width: panel.highlightWidth
                objectName: "highlightAi"
                icon: "sparkles"
                label: qsTr("AI 自动回复")
                value: String(panel.f.aiAutoReplyAccounts)
                caption: qsTr("企业号 %1 个").arg(panel.f.profileBusiness)
            }
        }
        Flow {
            width: parent.width
            spacing: 12
            ProgressRow {
                objectName: "fingerprintCoverage"
                width: panel.barWidth
                label: qsTr("本地指纹覆盖率")
                valueText: panel.f.fingerprintAccounts + " / " + panel.f.focusedCount
                fraction: panel.f.fingerprintFraction
                tone: AppTheme.colors.primary
                footerText: qsTr("优先保证本地工作台恢复与稳定承接能力")
            }
            ProgressRow {
                objectName: "aiCoverage"
                width: panel.barWidth
                label: qsTr("AI 自动回复启用率")
                valueText: panel.f.aiAutoReplyAccounts + " / " + panel.f.focusedCount
                fraction: panel.f.aiFraction
                tone: AppTheme.colors.tertiary
                footerText: qsTr("用于衡量当前筛选账号的自动承接密度")
            }
        }
        Text {
            text: qsTr("标签分层 Top 6")
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Bold
            color: AppTheme.colors.onSurface
        }
        Column {
            objectName: "labelRows"
            width: parent.width
            spacing: 12
            Repeater {
                model: panel.screenState.labelRows
                delegate: ProgressRow {
                    required property var model
                    width: panel.w
                    label: model.label
                    fraction: model.fraction
                    valueText: model.value + " · " + model.percentText
                    tone: AppTheme.colors.tertiary
                }
            }
        }
        InlineHint {
            objectName: "labelEmpty"
            visible: panel.screenState.labelRows.count === 0
            width: parent.width
            text: qsTr("当前筛选下暂无标签分层数据")
        }
    }

    component Highlight: Rectangle {
        id: card
        property string icon: ""
        property string label: ""
        property string value: ""
        property string caption: ""
        height: column.height + 28
        radius: 16
        color: AppTheme.withAlpha(AppTheme.colors.surfaceContainerHighest, 0.5)
        Column {
            id: column
            x: 14
            y: 14
            width: card.width - 28
            spacing: 6
            StatsGlyph { name: card.icon; size: 18; color: AppTheme.colors.primary }
            Text {
                width: parent.width
                text: card.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Bold
                color: AppTheme.colors.onSurface
            }
            Text {
                objectName: "highlightValue"
                width: parent.width
                text: card.value
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 24
                font.weight: Font.ExtraBold
                color: AppTheme.colors.onSurface
            }
            Text {
                width: parent.width
                text: card.caption
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }
}
