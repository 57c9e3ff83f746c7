import QtQuick
import Ravovod

// The five summary cards, wrapping in 1 to 5 columns by the width; each card selects an
// account focus and the selected one is highlighted.
Flow {
    id: section
    objectName: "statsSummary"

    required property StatisticsScreenState screenState
    required property StatsTexts texts
    readonly property StatisticsFigures f: screenState.figures
    readonly property real cardWidth: screenState.summaryCardWidth(width)
    spacing: 16

    StatsSummaryCard {
        objectName: "summary_backlog"
        width: section.cardWidth
        key: "backlog"
        focusValue: 1
        icon: "mail_unread"
        title: qsTr("待处理总量")
        value: String(section.f.backlog)
        subtitle: section.f.hasOverview
                  ? qsTr("未读会话 %1 · 私信未读 %2").arg(section.f.unreadConversations).arg(section.f.allUnread)
                  : section.f.isGlobal
                    ? qsTr("私信未读 %1 · 通知中心 %2").arg(section.f.allUnread).arg(section.f.snapshotTotal)
                    : qsTr("私信未读 %1 · 筛选账号通知 %2").arg(section.f.allUnread).arg(section.f.tiktokUnread)
        screenState: section.screenState
        texts: section.texts
    }
    StatsSummaryCard {
        objectName: "summary_online"
        width: section.cardWidth
        key: "online"
        focusValue: 2
        icon: "broadcast"
        title: qsTr("在线承接账号")
        value: String(section.f.allOnline)
        subtitle: qsTr("在线率 %1").arg(section.f.onlineRate)
        screenState: section.screenState
        texts: section.texts
    }
    StatsSummaryCard {
        objectName: "summary_risk"
        width: section.cardWidth
        key: "risk"
        focusValue: 3
        icon: "warning"
        // The backend's dangerous flag only: the dashboard's risk figure counts banned
        // accounts too.
        title: qsTr("高风险账号")
        value: String(section.f.allDangerous)
        subtitle: qsTr("过期 %1 · 欠费 %2 · 封禁 %3").arg(section.f.allExpired).arg(section.f.allArrears).arg(section.f.allBanned)
        screenState: section.screenState
        texts: section.texts
    }
    StatsSummaryCard {
        objectName: "summary_business"
        width: section.cardWidth
        key: "business"
        focusValue: 4
        icon: "storefront"
        title: qsTr("企业号占比")
        value: String(section.f.allBusiness)
        subtitle: qsTr("企业号 %1").arg(section.f.businessShare)
        screenState: section.screenState
        texts: section.texts
    }
    StatsSummaryCard {
        objectName: "summary_notification"
        width: section.cardWidth
        key: "notification"
        focusValue: 0
        icon: "bell_ring"
        title: qsTr("通知中心")
        value: String(section.f.snapshotTotal)
        subtitle: section.f.isGlobal
                  ? qsTr("TikTok %1 · 系统 %2").arg(section.f.tiktokUnread).arg(section.f.systemUnread)
                  : qsTr("筛选账号 TikTok %1 · 全局系统 %2").arg(section.f.tiktokUnread).arg(section.f.systemUnread)
        screenState: section.screenState
        texts: section.texts
    }
}
