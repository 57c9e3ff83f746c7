/*
 * Turns conversation data, statuses and instants into the labels, menus and counts the chat
 * workspace shows. Results depend on the arguments, the UI language and the local time zone; the
 * only state kept between calls is a small per-thread cache of local days, which the date labels
 * and day separators share. New-message counting reduces messages to text keys and compares them
 * as multisets, after cutting off the rows two lists have in common. The status texts are chains
 * of tests in which the first match wins, so the order of their lines is part of the rule.
 */
#include "features/chat/workspace/chat_workspace_rules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/l10n/translations.h"
#include "core/utils/dm_line_rules.h"
#include "core/utils/stable_hash.h"

namespace chat_ws {

namespace {

// Gives these free functions a tr() with the context "ChatWorkspaceRules". Translations are looked
// up under that name, so changing it would detach the existing ones.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(ChatWorkspaceRules)
};

// Exact multiples carry no decimal, others are rounded to one: with a divisor of 10'000, 20'000
// gives "2万" and 12'345 gives "1.2万".
QString quotient(qint64 count, qint64 divisor, const char *suffix) {
  if (count % divisor == 0) return QString::number(count / divisor) + QString::fromUtf8(suffix);
  return QString::number(double(count) / double(divisor), 'f', 1) + QString::fromUtf8(suffix);
}

// The local date of an instant. Each conversion to local time re-reads the system's time
// zone (a file check per call), and a list asks for the dates of the rows it shows at every
// rebind: the local days met last are kept as [start, end) intervals and answered from
// there. A day is kept only when both its ends convert back to it, so a day whose midnight
// a clock change skips is converted every time instead. Another TZ setting starts afresh.
QDate localDate(qint64 ms) {
  struct Day {
    qint64 start = 0, end = 0;
    QDate date;
  };
  // Thread-local storage lets each thread fill its own cache, so no lock is needed.
  thread_local std::array<Day, 8> days;
  thread_local std::size_t next = 0;
  thread_local std::string zone;
  const char *tz = std::getenv("TZ");
  if (std::string_view(tz ? tz : "") != zone) {
    zone = tz ? tz : "";
    days = {};
    next = 0;
  }
  // Unused slots hold an invalid date and are skipped. The end is exclusive, so an instant exactly
  // at midnight belongs to the day that starts there.
  for (const Day &d : days)
    if (d.date.isValid() && ms >= d.start && ms < d.end) return d.date;
  const QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
  const qint64 start = QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
  const qint64 end = QDateTime(date.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
  if (start <= ms && ms < end && QDateTime::fromMSecsSinceEpoch(start).date() == date &&
      QDateTime::fromMSecsSinceEpoch(end - 1).date() == date) {
    // The slots are used in rotation: a ninth day overwrites the one stored first.
    days[next] = Day{start, end, date};
    next = (next + 1) % days.size();
  }
  return date;
}

}  // namespace

QString pickFirstNonEmptyText(const QStringList &texts) {
  for (const QString &t : texts) {
    const QString s = t.trimmed();
    if (!s.isEmpty()) return s;
  }
  return {};
}

// Counts are cut into bands by language before dividing: 123'456 falls in the 万 band and gives
// "12.3万", while in English it falls in the K band and gives "123.5K".
QString formatCompactCount(std::optional<qint64> count) {
  if (!count || *count <= 0) return {};
  const qint64 c = *count;
  if (c < 10'000) return QString::number(c);
  if (!l10n::isEnglish()) return c < 100'000'000 ? quotient(c, 10'000, "万") : quotient(c, 100'000'000, "亿");
  if (c < 1'000'000) return quotient(c, 1'000, "K");
  if (c < 100'000'000) return quotient(c, 1'000'000, "M");
  return quotient(c, 1'000'000'000, "B");
}

// Goes by calendar days, not by elapsed hours: at 00:10 a message from 23:50 is twenty minutes old
// and still reads "昨天 23:50".
QString formatActivityTime(qint64 timeMs, qint64 nowMs) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(timeMs);
  const QDate today = localDate(nowMs);
  const QString hm = t.toString(QStringLiteral("HH:mm"));
  if (t.date() == today) return hm;
  if (t.date() == localDate(nowMs - 86'400'000)) return Text::tr("昨天 %1").arg(hm);
  if (t.date().year() == today.year()) {
    // The explicit English locale keeps the month names English whatever the system's locale is.
    return l10n::isEnglish() ? QLocale(QLocale::English).toString(t, QStringLiteral("MMM dd HH:mm"))
                             : t.toString(QStringLiteral("MM-dd HH:mm"));
  }
  return t.toString(QStringLiteral("yyyy-MM-dd"));
}

// Uses the same day tests as formatActivityTime but leaves out the clock time, and an older day
// keeps its month and day in either language.
QString formatDayLabel(qint64 timeMs, qint64 nowMs) {
  const QDate d = localDate(timeMs);
  const QDate today = localDate(nowMs);
  if (d == today) return Text::tr("今天");
  if (d == localDate(nowMs - 86'400'000)) return Text::tr("昨天");
  // The date formats differ by language beyond their words.
  const bool english = l10n::isEnglish();
  if (d.year() == today.year()) {
    return english ? QLocale(QLocale::English).toString(d, QStringLiteral("MMM dd"))
                   : d.toString(QStringLiteral("MM月dd日"));
  }
  return english ? d.toString(QStringLiteral("yyyy-MM-dd")) : d.toString(QStringLiteral("yyyy年MM月dd日"));
}

bool showDaySeparator(qint64 timeMs, std::optional<qint64> previousTimeMs) {
  // Two minutes can be enough for a separator: 23:59 and 00:01 fall on different local dates,
  // while 00:01 and 23:59 of one date do not.
  return !previousTimeMs || localDate(timeMs) != localDate(*previousTimeMs);
}

// A deactivated peer keeps the handle but loses the relation and follower parts. The last part is
// added without a profile too, so the line is never empty.
QString headerSubtitle(const Conversation &conversation, bool peerDeactivated,
                       const std::optional<ChatUserProfileSnapshot> &profile, qint64 nowMs) {
  QStringList parts;
  if (profile) {
    const QString handle = profile->uniqueId.trimmed();
    if (!handle.isEmpty()) parts << QStringLiteral("@") + handle;
    if (!peerDeactivated) {
      if (profile->followerRelation) {
        const QString label = profile->followerRelation->localizedLabel().trimmed();
        if (!label.isEmpty()) parts << label;
      }
      // Checked here because formatCompactCount returns an empty text for zero or less, which
      // would leave the follower label without a number.
      if (profile->followerCount.value_or(0) > 0)
        parts << Text::tr("%1 粉").arg(formatCompactCount(profile->followerCount));
    }
  }
  if (peerDeactivated)
    parts << Text::tr("账号已注销");
  else
    parts << Text::tr("最近活跃 %1").arg(formatActivityTime(conversation->lastActiveTimeMs, nowMs));
  return parts.join(QStringLiteral("  ·  "));
}

// Each entry appears only when what it acts on is present: with a blank account and a known
// handle, only the copy entries remain. Delete is nested under the account test, so it always
// follows the report entry and its divider.
QList<MenuEntry> headerMenuEntries(const QString &accountId, const QString &handle, const QString &uid,
                                   bool canDeleteConversations) {
  QList<MenuEntry> out;
  const bool hasAccount = !accountId.trimmed().isEmpty();
  if (hasAccount) out.append({QStringLiteral("refreshProfile"), Text::tr("刷新资料")});
  if (!handle.trimmed().isEmpty()) out.append({QStringLiteral("copyHandle"), Text::tr("复制用户标识")});
  if (!uid.trimmed().isEmpty()) out.append({QStringLiteral("copyUid"), Text::tr("复制用户 UID")});
  if (hasAccount) {
    MenuEntry report{QStringLiteral("reportConversation"), Text::tr("举报会话")};
    report.divider = true;
    out.append(report);
    if (canDeleteConversations) {
      MenuEntry del{QStringLiteral("deleteConversation"), Text::tr("删除会话"), Text::tr("仅删除当前账号视图")};
      del.destructive = true;
      out.append(del);
    }
  }
  return out;
}

// ---- following new messages ---------------------------------------------------------------

QString countingKey(const Message &m) {
  // The message id is left out and the time is cut to whole seconds, so two copies that differ
  // only there share a key: 1'700'000'000'123 and 1'700'000'000'999 both give 1700000000.
  return QStringList{m->isMe ? QStringLiteral("me") : QStringLiteral("other"), m->senderId.trimmed(),
                     messageTypeName(m->type), QString::number(m->timestampMs / 1000), m->content.trimmed()}
      .join(QLatin1Char('|'));
}

QStringList countingKeys(const QList<Message> &messages) {
  QStringList keys;
  keys.reserve(messages.size());
  for (const Message &m : messages) keys.append(countingKey(m));
  return keys;
}

// Covers id, time, direction and content, so an edit of the last message changes the signature
// too. The content goes in as a hash, which keeps the text short for long messages.
QString tailSignature(const QString &conversationId, const Message &last) {
  return QStringList{conversationId.trimmed(), last->id, QString::number(last->timestampMs * 1000),
                     QString::number(stable_hash::fnv1a64(QStringView(last->content))),
                     last->isMe ? QStringLiteral("me") : QStringLiteral("other")}
      .join(QLatin1Char('|'));
}

// Each previous key can excuse one message only. If a key was held twice and now occurs three
// times, the third is new; if it occurs five times, the three extra ones still count as 1 because
// fresh is a set.
int countNewIncoming(const QList<Message> &messages, const QStringList &previousKeys) {
  QHash<QString, int> seen;
  seen.reserve(previousKeys.size());
  for (const QString &k : previousKeys) ++seen[k];
  QSet<QString> fresh;
  for (const Message &m : messages) {
    const QString key = countingKey(m);
    auto it = seen.find(key);
    if (it != seen.end() && it.value() > 0) {
      --it.value();
      continue;
    }
    // Own messages use up their previous keys above like the others, but are never added to the
    // count.
    if (!m->isMe) fresh.insert(key);
  }
  return int(fresh.size());
}

int countNewIncoming(const QList<Message> &messages, const QList<Message> &previous) {
  // A message shared by both lists adds the same key to both sides of the count, so leaving
  // it out changes nothing. Messages are immutable payloads: the same payload, the same key.
  const auto same = [](const Message &a, const Message &b) { return &*a == &*b; };
  qsizetype head = 0;
  const qsizetype shorter = std::min(messages.size(), previous.size());
  while (head < shorter && same(messages.at(head), previous.at(head))) ++head;
  qsizetype tail = 0;
  // The tail may not run into rows the head has already claimed. With the same payload once before
  // and twice now, head is 1 and tail must stay 0, which leaves one row to compare.
  while (tail < shorter - head &&
         same(messages.at(messages.size() - 1 - tail), previous.at(previous.size() - 1 - tail)))
    ++tail;
  if (head + tail == messages.size()) return 0;  // nothing arrived (at most some left)
  // With 1000 rows before and one appended, head is 1000 and tail 0, so a single key is compared
  // against an empty list.
  return countNewIncoming(messages.mid(head, messages.size() - head - tail),
                          countingKeys(previous.mid(head, previous.size() - head - tail)));
}

// Counts incoming rows back from the end. For incoming, own, incoming, incoming and a count of 2,
// the result is index 2; a count of 3 passes over the own row and gives 0.
int unreadMarkerIndex(const QList<Message> &messages, int markerCount) {
  if (messages.isEmpty() || markerCount <= 0) return -1;
  int seen = 0;
  for (qsizetype i = messages.size() - 1; i >= 0; --i) {
    if (messages.at(i)->isMe) continue;
    if (++seen == markerCount) return int(i);
  }
  // Reached when the list holds fewer incoming rows than the count asks for; the first incoming
  // row still flagged unread then takes the divider.
  for (qsizetype i = 0; i < messages.size(); ++i)
    if (!messages.at(i)->isMe && !messages.at(i)->isRead) return int(i);
  return -1;
}

QString unreadDividerText(int count) {
  if (count <= 1) return Text::tr("以下为首次未读消息");
  return Text::tr("%1 条未读消息").arg(count);
}

QString jumpToLatestText(int hintCount, bool hintPending) {
  // "%n" takes the language's plural form: "1 new message", "3 new messages".
  if (hintPending) return Text::tr("%n 条新消息", nullptr, hintCount);
  return Text::tr("回到底部");
}

// ---- empty states and the history row -----------------------------------------------------

QString selectConversationTitle(bool hasAccount) {
  return hasAccount ? Text::tr("当前账号暂无会话") : Text::tr("请选择一个会话");
}

// Comparisons are case-sensitive against lower-case names, so the caller must pass the status in
// lower case. Without an account the status is not looked at, and an unknown status ends at the
// general line.
QString selectConversationLine(bool hasAccount, const QString &s) {
  if (!hasAccount) return Text::tr("左侧会话列表支持快速切换和未读聚焦。");
  if (s == QLatin1String("managed_by_commercial")) return Text::tr("线路1已就绪，可等待新消息。");
  if (s.startsWith(QLatin1String("line1_"))) return Text::tr("线路1未连接，请重试连接或刷新线路1授权。");
  if (s == QLatin1String("ready") || s == QLatin1String("pending"))
    return Text::tr("DM 待初始化，请先刷新私信连接或重试连接。");
  if (dm_line::isTransientConnectingStatus(s)) return Text::tr("DM 正在连接中，请稍候会话同步。");
  if (s == QLatin1String("connected") || s == QLatin1String("proxy_fallback_direct"))
    return Text::tr("DM 已连接，可等待新消息。");
  return Text::tr("可等待新消息，或先完成 DM 连接初始化。");
}

// noMessageText branches on this result, so the icon and the text of the empty state agree; a
// change here also changes which text appears.
QString noMessageIcon(const QString &s) {
  if (s == QLatin1String("ready") || s == QLatin1String("pending")) return QStringLiteral("hourglass");
  return dm_line::isTransientConnectingStatus(s) ? QStringLiteral("sync") : QStringLiteral("chat");
}

// Connection state comes first, then a blocked composer, then the history policy, and only then
// the cache figures. A later reason is shown only when no earlier one applies.
QString noMessageText(const NoMessageInput &in) {
  const QString icon = noMessageIcon(in.lowerStatus);
  if (icon == QLatin1String("hourglass"))
    return Text::tr("DM 待初始化，当前无法同步历史消息，请先刷新私信连接或重试连接。");
  if (icon == QLatin1String("sync")) return Text::tr("DM 正在连接中，历史消息可能稍后同步。");
  if (!in.guardCanSend && !in.composerHint.isEmpty()) return in.composerHint;
  // Until the runtime configuration has loaded, the fallback flag is not relied on and this text
  // is skipped.
  if (in.runtimeConfigLoaded && !in.externalFallbackEnabled)
    return Text::tr("当前会话暂无本地历史消息，且系统策略已关闭外部 API 聊天记录补拉。");
  // With a total of 0 and a fallback of 12, the text names the 12 fallback messages; with a total
  // of 40 over 3 conversations, the last text names both figures. Only when both sources are empty
  // is the operator invited to write first.
  const bool anyCache = in.accountTotal >= 1 || in.accountFallback > 0;
  if (!anyCache) return Text::tr("可以先发送一条消息开启会话。");
  if (in.accountTotal < 1)
    return Text::tr("当前会话暂无可展示消息；已命中账号级兜底缓存 %1 条消息。").arg(in.accountFallback);
  return Text::tr("当前会话暂无可展示消息；该账号缓存了 %1 条历史消息（覆盖 %2 个会话）。")
      .arg(in.accountTotal)
      .arg(in.accountConversations);
}

// A running load hides an earlier error, and an error hides the hint that more can be loaded. Only
// the retry row is tappable; an error that cannot be retried shows its own text, and a blank error
// counts as none.
HistoryStatus historyStatus(bool isLoadingOlder, const QString &olderError, bool canRetryOlder, bool hasMoreOlder) {
  if (isLoadingOlder) return {QStringLiteral("loading"), Text::tr("正在加载更早消息…"), false};
  const QString error = olderError.trimmed();
  if (!error.isEmpty() && canRetryOlder) return {QStringLiteral("retry"), Text::tr("加载更早消息失败，点击重试"), true};
  if (!error.isEmpty()) return {QStringLiteral("error"), olderError, false};
  if (hasMoreOlder) return {QStringLiteral("more"), Text::tr("继续上滑可加载更早消息"), false};
  return {QStringLiteral("done"), Text::tr("当前未检测到更多历史消息"), false};
}

}  // namespace chat_ws
