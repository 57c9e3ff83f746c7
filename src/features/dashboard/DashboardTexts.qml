import QtQuick
import Ravovod

// The overview's words for the states its C++ state reports. Every function reads
// Qt.uiLanguage, so a binding that calls one follows a language switch.
QtObject {
    function focusLabel(focus: int): string {
        void Qt.uiLanguage
        switch (focus) {
        case 1: return qsTr("待处理优先")
        case 2: return qsTr("在线账号")
        case 3: return qsTr("风险账号")
        }
        return qsTr("全部账号")
    }
    function focusDescription(focus: int): string {
        void Qt.uiLanguage
        switch (focus) {
        case 1: return qsTr("优先查看未读、到期和风险账号")
        case 2: return qsTr("只查看当前可承接会话的账号")
        case 3: return qsTr("聚焦需要安全或续费处理的账号")
        }
        return qsTr("查看工作台的完整实时全貌")
    }
    function focusIcon(focus: int): string {
        switch (focus) {
        case 1: return "mail_unread"
        case 2: return "signal"
        case 3: return "warning"
        }
        return "grid"
    }
    function connectionIcon(icon: int): string {
        switch (icon) {
        case 0: return "cloud_done"
        case 1: return "sync"
        case 2: return "cloud_off"
        }
        return "cloud_queue"
    }
    // Texts the C++ rules name (their context is "DashboardTexts").
    function said(source: string): string {
        void Qt.uiLanguage
        return qsTranslate("DashboardTexts", source)
    }
    function saidCount(source: string, n: int): string {
        void Qt.uiLanguage
        return qsTranslate("DashboardTexts", source, "", n)
    }
    // "当前范围 n / t 个账号" / "n / t accounts in scope".
    function scopeTag(n: int, t: int): string {
        void Qt.uiLanguage
        return qsTr("当前范围 %1 / %2 个账号").arg(n).arg(t)
    }
    function scopeShort(n: int, t: int): string {
        void Qt.uiLanguage
        return qsTr("当前范围 %1 / %2").arg(n).arg(t)
    }
    // Today as weekday, month and day in the language's medium form. The figures passed in are
    // not shown: a binding that passes them is said again when the snapshot changes.
    function snapshotTag(totalAccounts: int, pendingWorkload: real): string {
        //: The locale whose weekday and month names the snapshot date uses
        const locale = Qt.locale(qsTr("zh_CN"))
        //: The snapshot date (Qt date format: weekday, month and day)
        const day = new Date().toLocaleDateString(locale, qsTr("M月d日 ddd"))
        return qsTr("实时快照 · %1").arg(day)
    }
}
