import QtQuick
import Ravovod

// Screenshot previews of the shared layers over the sign-in page ("toast", "confirm",
// "danger", "appconfirm", "info", "loading", "chat-appeal", "chat-report", "chat-dmpermission"
// and their variants): the shell loads this only for a preview, and only builds with the
// previews have it. The texts keep the shell's translation context.
Item {
    id: shellPreviews

    readonly property ZirAdaDAVov root: WindowContext.root
    readonly property string preview: root ? root.previewScreen : ""

    Timer {
        interval: 350
        running: true
        onTriggered: {
            if (shellPreviews.preview === "toast")
                ToastHelper.success(qsTranslate("AppShell", "设置已保存"), 600000);
            else if (shellPreviews.preview === "confirm")
                DialogHelper.showConfirm(qsTranslate("AppShell", "退出登录？"),
                                         qsTranslate("AppShell", "退出后需要重新登录才能继续在此窗口处理私信。"),
                                         qsTranslate("AppShell", "退出登录"), qsTranslate("AppShell", "取消"), function() {});
            else if (shellPreviews.preview === "danger")
                DialogHelper.showConfirm(qsTranslate("AppShell", "删除会话？"),
                                         qsTranslate("AppShell", "该会话及其消息将从工作台中移除，此操作无法撤销。"),
                                         qsTranslate("AppShell", "删除"), qsTranslate("AppShell", "取消"), function() {}, true);
            else if (shellPreviews.preview === "appconfirm")
                AppDialog.showConfirm(qsTranslate("AppShell", "打开新的工作区？"),
                                      qsTranslate("AppShell", "将打开一个独立登录的新窗口。"),
                                      qsTranslate("AppShell", "打开"), qsTranslate("AppShell", "取消"), false, function(result) {});
            else if (shellPreviews.preview === "info")
                DialogHelper.showInfo(qsTranslate("AppShell", "关于"), qsTranslate("AppShell", "Ravovod 客服工作台"),
                                      qsTranslate("AppShell", "知道了"));
            else if (shellPreviews.preview === "loading")
                DialogHelper.showLoading(qsTranslate("AppShell", "正在保存..."));
            else if (shellPreviews.preview === "chat-appeal" || shellPreviews.preview === "chat-appeal-review")
                ChatDialogs.showDeliveryAppeal(shellPreviews.preview === "chat-appeal"
                    ? { content: qsTranslate("AppShell", "您好！下单时输入优惠码 SAVE20 可享 8 折优惠。"),
                        sendErrorCode: 7290, failureReason: "You can't send or receive messages due to Community Guidelines violations" }
                    : { content: qsTranslate("AppShell", "加我 WhatsApp +1 555 0100，价格更优惠"),
                        sendErrorCode: 7202, sendErrorKind: "content_risk" }, function() {})
            else if (shellPreviews.preview === "chat-report" || shellPreviews.preview === "chat-report-blocked")
                ChatDialogs.showConversationReport(shellPreviews.preview === "chat-report"
                    ? { ok: true, report_url: "https://feedback.tiktok.com/report?conversation=7301",
                        notes: [qsTranslate("AppShell", "缺少消息 ID：举报页不会附带引用消息")] }
                    : { ok: true, report_url: "https://feedback.tiktok.com.example.net/report" },
                    "@@mia.shop", qsTranslate("AppShell", "陈米娅"))
            else if (shellPreviews.preview === "chat-dmpermission" || shellPreviews.preview === "chat-dmbanned")
                ChatDialogs.showDMPermissionBlocked(shellPreviews.preview === "chat-dmpermission"
                    ? { reason: "", follow_status: 0, follower_status: 1, can_message_follow_status_list: [1, 2], cached: true }
                    : { reason: qsTranslate("AppShell", "对方账号不可用"),
                        follow_status: 1, follower_status: 0, banned: true, blocked: true })
        }
    }
}
