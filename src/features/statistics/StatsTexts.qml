import QtQuick
import Ravovod

// The statistics screen's words for the states and kinds its C++ state reports. Every
// function reads Qt.uiLanguage, so a binding that calls one follows a language switch.
QtObject {
    function focusLabel(focus: int): string {
        void Qt.uiLanguage
        switch (focus) {
        case 1: return qsTr("待处理优先")
        case 2: return qsTr("在线账号")
        case 3: return qsTr("风险账号")
        case 4: return qsTr("企业号")
        }
        return qsTr("全部账号")
    }
    function focusHint(focus: int): string {
        void Qt.uiLanguage
        switch (focus) {
        case 1: return qsTr("优先关注未读、通知和异常状态")
        case 2: return qsTr("只看当前可立即承接会话的账号")
        case 3: return qsTr("聚焦风险、欠费、封禁或异常账号")
        case 4: return qsTr("查看企业号经营表现和负载")
        }
        return qsTr("查看完整工作台全貌")
    }
    function focusIcon(focus: int): string {
        switch (focus) {
        case 1: return "mail_unread"
        case 2: return "broadcast"
        case 3: return "warning"
        case 4: return "storefront"
        }
        return "grid"
    }
    // The tone key of a focus: the summary card it highlights.
    function focusKey(focus: int): string {
        switch (focus) {
        case 1: return "backlog"
        case 2: return "online"
        case 3: return "risk"
        case 4: return "business"
        }
        return "notification"
    }
    function windowLabel(window: int): string {
        void Qt.uiLanguage
        switch (window) {
        case 0: return qsTr("最近1分钟")
        case 2: return qsTr("最近5分钟")
        }
        return qsTr("最近3分钟")
    }
    function windowIcon(window: int): string {
        switch (window) {
        case 0: return "timer"
        case 2: return "clock"
        }
        return "timelapse"
    }
    function statusLabel(key: string): string {
        void Qt.uiLanguage
        switch (key) {
        case "online": return qsTr("在线")
        case "offline": return qsTr("离线")
        case "expired": return qsTr("已过期")
        case "arrears": return qsTr("欠费")
        }
        return qsTr("封禁")
    }
    function sourceLabel(key: string): string {
        void Qt.uiLanguage
        switch (key) {
        case "dm": return qsTr("账号私信未读")
        case "tiktok": return qsTr("TikTok通知")
        case "supervisor": return qsTr("主管通知")
        }
        return qsTr("系统消息")
    }
    // The load levels of the monitor (unavailable, normal, warning, high).
    function levelLabel(level: int): string {
        void Qt.uiLanguage
        switch (level) {
        case 1: return qsTr("正常")
        case 2: return qsTr("警告")
        case 3: return qsTr("过高")
        }
        return qsTr("不可用")
    }
    // The monitor's overall status (unavailable, abnormal, partial issues, running).
    function systemStatusLabel(status: int): string {
        void Qt.uiLanguage
        switch (status) {
        case 1: return qsTr("系统异常")
        case 2: return qsTr("部分服务异常")
        case 3: return qsTr("正常运行")
        }
        return qsTr("监控不可用")
    }
    // A text of the monitor itself, in the window's language when it is one the monitor
    // says; any other text (a sampling failure) as it is.
    function monitorText(text: string): string {
        void Qt.uiLanguage
        return qsTranslate("SystemMonitor", text.trim())
    }
    function runningText(kind: int, value: real): string {
        void Qt.uiLanguage
        switch (kind) {
        case 0: return qsTr("存在 %1 个高风险账号").arg(value)
        case 1: return qsTr("通知中心有 %1 条待处理").arg(value)
        case 2: return qsTr("筛选账号有 %1 条通知待处理").arg(value)
        case 4: return qsTr("私信池有 %1 条未读").arg(value)
        }
        return qsTr("当前整体负载平稳")
    }
    function reasonText(reason: int, unread: real, notifications: real): string {
        void Qt.uiLanguage
        switch (reason) {
        case 0: return qsTr("有 %1 条未读私信").arg(unread)
        case 1: return qsTr("有 %1 条通知待处理").arg(notifications)
        case 2: return qsTr("账号处于风险态")
        case 3: return qsTr("账号已过期")
        case 4: return qsTr("账号欠费待处理")
        case 5: return qsTr("账号封禁需人工介入")
        case 6: return qsTr("当前可直接承接会话")
        case 7: return qsTr("当前离线，需确认连接状态")
        }
        return ""
    }
    function priorityReason(first: int, second: int, unread: real, notifications: real): string {
        void Qt.uiLanguage
        if (first < 0)
            return qsTr("该账号当前数据稳定，进入重点名单主要因为综合活跃度较高。")
        const a = reasonText(first, unread, notifications)
        if (second < 0)
            return qsTr("优先原因：%1").arg(a)
        return qsTr("优先原因：%1").arg(qsTr("%1，%2").arg(a).arg(reasonText(second, unread, notifications)))
    }
    function accountStatusText(kind: int, status: string): string {
        void Qt.uiLanguage
        switch (kind) {
        case 0: return qsTr("在线")
        case 1: return qsTr("离线")
        case 2: return qsTr("已过期")
        case 3: return qsTr("欠费")
        case 4: return qsTr("已封禁")
        case 5: return status
        }
        return qsTr("未知")
    }
    function typeText(kind: int): string {
        void Qt.uiLanguage
        switch (kind) {
        case 0: return qsTr("企业号", "account type")
        case 1: return qsTr("个人号")
        }
        return qsTr("普通号")
    }

    // The tone of a summary key: backlog primary, online green, risk orange, business
    // tertiary, anything else red accent.
    function tone(key: string): color {
        switch (key) {
        case "backlog": return AppTheme.colors.primary
        case "online": return "#4CAF50"
        case "risk": return "#FF9800"
        case "business": return AppTheme.colors.tertiary
        }
        return "#FF5252"
    }
    function loadColor(level: int, available: bool): color {
        if (!available) return AppTheme.colors.outline
        if (level === 3) return AppTheme.colors.error
        if (level === 2) return "#FF9800"
        return "#4CAF50"
    }
    function systemColor(status: int): color {
        switch (status) {
        case 0: return AppTheme.colors.outline
        case 1: return AppTheme.colors.error
        case 2: return "#FF9800"
        }
        return "#4CAF50"
    }
    function statusSliceColor(key: string): color {
        switch (key) {
        case "online": return "#4CAF50"
        case "offline": return "#9E9E9E"
        case "expired": return "#FF9800"
        case "arrears": return "#FF5722"
        }
        return AppTheme.colors.error
    }
    function accountStatusColor(kind: int): color {
        switch (kind) {
        case 0: return "#4CAF50"
        case 2: return "#FF9800"
        case 3: return "#FF5722"
        case 4: return AppTheme.colors.error
        }
        return AppTheme.colors.onSurfaceVariant
    }
    function sourceColor(key: string): color {
        switch (key) {
        case "dm": return AppTheme.colors.primary
        case "tiktok": return "#FF5722"
        case "supervisor": return AppTheme.colors.tertiary
        }
        return "#607D8B"
    }
}
