/*
 * Turns a run's status string into the words, icon names and tone names that the review panel
 * shows, and builds a few lines from a run's other fields. The status lookups are plain chains of
 * comparisons ending in a fallback, so a status without its own line still gets a label, icon or
 * tone. The badge functions serve both the focused run and the recent tiles, while the hint and
 * footer functions describe a run that can no longer, or not yet, be decided on. No function
 * depends on another or on stored state, so they can be called in any order.
 */
#include "features/ai_auto_reply/ai_review_texts.h"

#include "core/models/ai_auto_reply.h"

// ---------------------------------------------------------------------------------------
// Words and looks by status
// ---------------------------------------------------------------------------------------

QString AIReviewTexts::statusLabel(const QString &status, const QString &) const {
  if (status == u"queued") return tr("排队中");
  if (status == u"generating") return tr("生成中");
  if (status == u"pending_review") return tr("待审核");
  if (status == u"approved") return tr("待发送");
  if (status == u"waiting_send") return tr("拟人延迟中");
  if (status == u"sending") return tr("发送中");
  if (status == u"sent") return tr("已发送");
  if (status == u"rejected") return tr("已驳回");
  if (status == u"failed") return tr("失败");
  if (status == u"skipped") return tr("已跳过");
  // A status missing from the list is shown as its raw code, not as an empty label.
  return status;
}

// The header and a tile share the icons for "pending_review" and "failed" but differ elsewhere:
// "sent" is "check_circle" in the header and "history" on a tile.
QString AIReviewTexts::badgeIcon(const QString &status, bool header) const {
  if (status == u"pending_review") return QStringLiteral("review");
  if (status == u"sent") return header ? QStringLiteral("check_circle") : QStringLiteral("history");
  if (status == u"failed") return QStringLiteral("error");
  if (status == u"waiting_send") return header ? QStringLiteral("history_toggle") : QStringLiteral("schedule_send");
  return header ? QStringLiteral("history_toggle") : QStringLiteral("history");
}

// "sending" has a tone of its own here although badgeIcon() leaves it to the fallback, so a
// "sending" tile pairs the "history" icon with "secondary", while a "queued" tile pairs the same
// icon with "neutral".
QString AIReviewTexts::badgeTone(const QString &status, bool header) const {
  if (status == u"pending_review") return QStringLiteral("primary");
  if (status == u"sent") return QStringLiteral("tertiary");
  if (status == u"failed") return QStringLiteral("error");
  if (status == u"waiting_send" || status == u"sending") return QStringLiteral("secondary");
  return header ? QStringLiteral("secondary") : QStringLiteral("neutral");
}

// The hint and footer functions name the same five statuses: sent, failed, waiting_send, sending
// and rejected. A status added to one of them needs a line in the others, or its icon and its
// words will disagree.
QString AIReviewTexts::hintIcon(const QString &status) const {
  if (status == u"sent") return QStringLiteral("check_circle");
  if (status == u"failed") return QStringLiteral("error");
  if (status == u"waiting_send") return QStringLiteral("schedule_send");
  if (status == u"sending") return QStringLiteral("outbox");
  if (status == u"rejected") return QStringLiteral("block");
  return QStringLiteral("history_toggle");
}

QString AIReviewTexts::hintTone(const QString &status) const {
  if (status == u"sent") return QStringLiteral("tertiary");
  if (status == u"failed") return QStringLiteral("error");
  if (status == u"waiting_send" || status == u"sending") return QStringLiteral("secondary");
  // "rejected" ends here too: its "block" icon sets it apart, not its tone.
  return QStringLiteral("neutral");
}

QString AIReviewTexts::hintTitle(const QString &status, const QString &) const {
  if (status == u"sent") return tr("当前展示历史发送详情");
  if (status == u"failed") return tr("当前展示失败记录详情");
  if (status == u"waiting_send") return tr("当前展示拟人延迟详情");
  if (status == u"sending") return tr("当前展示发送中详情");
  if (status == u"rejected") return tr("当前展示驳回记录详情");
  return tr("当前展示运行详情");
}

QString AIReviewTexts::hintMessage(const QString &status, const QString &) const {
  if (status == u"sent") return tr("该条 AI 回复已经发送完成，这里只做追溯展示，不能再次点击发送。");
  if (status == u"failed") return tr("该条执行已经失败，请重点查看失败原因与最终发送内容，当前不能直接再次发送。");
  if (status == u"waiting_send") return tr("服务端正在按拟人发送节奏排队延迟发送，当前无需人工重复操作。");
  if (status == u"sending") return tr("服务端正在发送这条回复，当前只展示执行详情，暂不能再次操作。");
  if (status == u"rejected") return tr("该条建议已经被驳回，这里保留完整追溯信息，但不会再次进入发送动作。");
  // Reached by "queued", "generating", "approved" and "skipped" among others, so the wording has
  // to stay true for a run that has not finished as well as for one that was passed over.
  return tr("当前展示的是最近执行记录详情，只有待审核建议才允许继续采纳发送。");
}

QString AIReviewTexts::footerIcon(const QString &status) const {
  if (status == u"sent") return QStringLiteral("check_circle");
  if (status == u"failed") return QStringLiteral("error");
  if (status == u"waiting_send") return QStringLiteral("schedule_send");
  if (status == u"sending") return QStringLiteral("outbox");
  if (status == u"rejected") return QStringLiteral("block");
  // Unlike the hint's neutral fallback icon, this one is a lock, because it sits on a button that
  // cannot be pressed.
  return QStringLiteral("lock");
}

QString AIReviewTexts::footerLabel(const QString &status, const QString &) const {
  if (status == u"sent") return tr("已发送，禁止重复发送");
  if (status == u"failed") return tr("失败记录，仅供查看");
  if (status == u"waiting_send") return tr("拟人延迟发送中");
  if (status == u"sending") return tr("服务端发送中");
  if (status == u"rejected") return tr("已驳回记录");
  return tr("当前记录不可操作");
}

QString AIReviewTexts::footerExplanation(const QString &status, const QString &) const {
  if (status == u"sent") return tr("这条回复已经完成发送，当前面板只保留详情查看能力。");
  if (status == u"failed") return tr("请先查看失败原因。当前面板不支持直接重放这条历史记录。");
  if (status == u"waiting_send") return tr("服务端正在按拟人节奏处理这条回复，不需要再次点击发送。");
  if (status == u"sending") return tr("这条回复已经进入发送流程，请等待服务端完成。");
  if (status == u"rejected") return tr("该条建议已经被驳回，因此这里只做审计留痕展示。");
  return tr("只有待审核建议才会开放驳回和采纳发送按钮。");
}

QString AIReviewTexts::shortTitle(const QString &title, const QString &conversationId, const QString &) const {
  // Trimming first makes a title of nothing but spaces count as missing, so the conversation id is
  // used instead.
  const QString t = title.trimmed();
  return t.isEmpty() ? tr("会话 %1").arg(conversationId) : t;
}

QString AIReviewTexts::conversationBadge(const QString &conversationId, const QString &) const {
  return conversationId.isEmpty() ? tr("当前会话") : tr("会话 %1").arg(conversationId);
}

QString AIReviewTexts::previewLine(int kind, const QString &text, qint64 delaySeconds, const QString &) const {
  // Only a scheduled preview gets a prefix; for the other kinds the text passes through and the
  // delay is ignored.
  if (kind != ai_runs::Preview::Scheduled) return text;
  // A delay of 12 gives "计划发送：…，延迟 12 秒"; zero or a negative delay drops that part and leaves only
  // the prefix and text.
  if (delaySeconds >= 1) return tr("计划发送：%1，延迟 %2 秒").arg(text).arg(delaySeconds);
  return tr("计划发送：%1").arg(text);
}

QString AIReviewTexts::timeLine(const QString &timeText, bool planned, const QString &) const {
  return planned ? tr("计划时间 %1").arg(timeText) : timeText;
}

QStringList AIReviewTexts::hitChips(const QStringList &titles, bool compact) const {
  // How many titles fit is decided by ai_runs::hitChips(); this function only adds the counter.
  // With `more` at 3 the last chip reads "+3", and with 0 no counter is added.
  const ai_runs::HitChips chips = ai_runs::hitChips(titles, compact);
  QStringList out = chips.shown;
  if (chips.more > 0) out << QStringLiteral("+%1").arg(chips.more);
  return out;
}
