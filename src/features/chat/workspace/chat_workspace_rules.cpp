#include "features/chat/workspace/chat_workspace_rules.h"

#include "core/l10n/text_choice.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/utils/dm_line_rules.h"
#include "core/utils/stable_hash.h"

namespace chat_ws {

namespace {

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
  thread_local std::array<Day, 8> days;
  thread_local std::size_t next = 0;
  thread_local std::string zone;
  const char *tz = std::getenv("TZ");
  if (std::string_view(tz ? tz : "") != zone) {
    zone = tz ? tz : "";
    days = {};
    next = 0;
  }
  for (const Day &d : days)
    if (d.date.isValid() && ms >= d.start && ms < d.end) return d.date;
  const QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
  const qint64 start = QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
  const qint64 end = QDateTime(date.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
  if (start <= ms && ms < end && QDateTime::fromMSecsSinceEpoch(start).date() == date &&
      QDateTime::fromMSecsSinceEpoch(end - 1).date() == date) {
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

QString formatCompactCount(std::optional<qint64> count, bool english) {
  if (!count || *count <= 0) return {};
  const qint64 c = *count;
  if (c < 10'000) return QString::number(c);
  if (!english) return c < 100'000'000 ? quotient(c, 10'000, "万") : quotient(c, 100'000'000, "亿");
  if (c < 1'000'000) return quotient(c, 1'000, "K");
  if (c < 100'000'000) return quotient(c, 1'000'000, "M");
  return quotient(c, 1'000'000'000, "B");
}

QString formatActivityTime(qint64 timeMs, qint64 nowMs, bool english) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(timeMs);
  const QDate today = localDate(nowMs);
  const QString hm = t.toString(QStringLiteral("HH:mm"));
  if (t.date() == today) return hm;
  if (t.date() == localDate(nowMs - 86'400'000)) return l10n::choose(english, "昨天 ", "Yesterday ") + hm;
  if (t.date().year() == today.year()) {
    return english ? QLocale(QLocale::English).toString(t, QStringLiteral("MMM dd HH:mm"))
                   : t.toString(QStringLiteral("MM-dd HH:mm"));
  }
  return t.toString(QStringLiteral("yyyy-MM-dd"));
}

QString formatDayLabel(qint64 timeMs, qint64 nowMs, bool english) {
  const QDate d = localDate(timeMs);
  const QDate today = localDate(nowMs);
  if (d == today) return l10n::choose(english, "今天", "Today");
  if (d == localDate(nowMs - 86'400'000)) return l10n::choose(english, "昨天", "Yesterday");
  if (d.year() == today.year()) {
    return english ? QLocale(QLocale::English).toString(d, QStringLiteral("MMM dd"))
                   : d.toString(QStringLiteral("MM月dd日"));
  }
  return english ? d.toString(QStringLiteral("yyyy-MM-dd")) : d.toString(QStringLiteral("yyyy年MM月dd日"));
}

bool showDaySeparator(qint64 timeMs, std::optional<qint64> previousTimeMs) {
  return !previousTimeMs || localDate(timeMs) != localDate(*previousTimeMs);
}

QString headerSubtitle(const Conversation &conversation, bool peerDeactivated,
                       const std::optional<ChatUserProfileSnapshot> &profile, qint64 nowMs, bool english) {
  QStringList parts;
  if (profile) {
    const QString handle = profile->uniqueId.trimmed();
    if (!handle.isEmpty()) parts << QStringLiteral("@") + handle;
    if (!peerDeactivated) {
      if (profile->followerRelation) {
        const QString label = profile->followerRelation->localizedLabel(english).trimmed();
        if (!label.isEmpty()) parts << label;
      }
      if (profile->followerCount.value_or(0) > 0)
        parts << formatCompactCount(profile->followerCount, english) + l10n::choose(english, " 粉", " followers");
    }
  }
  if (peerDeactivated) parts << l10n::choose(english, "账号已注销", "User deactivated");
  else parts << l10n::choose(english, "最近活跃 ", "Active ") + formatActivityTime(conversation->lastActiveTimeMs, nowMs, english);
  return parts.join(QStringLiteral("  ·  "));
}

QList<MenuEntry> headerMenuEntries(const QString &accountId, const QString &handle, const QString &uid,
                                   bool canDeleteConversations, bool english) {
  QList<MenuEntry> out;
  const bool hasAccount = !accountId.trimmed().isEmpty();
  if (hasAccount) out.append({QStringLiteral("refreshProfile"), l10n::choose(english, "刷新资料", "Refresh profile")});
  if (!handle.trimmed().isEmpty()) out.append({QStringLiteral("copyHandle"), l10n::choose(english, "复制用户标识", "Copy handle")});
  if (!uid.trimmed().isEmpty()) out.append({QStringLiteral("copyUid"), l10n::choose(english, "复制用户 UID", "Copy user UID")});
  if (hasAccount) {
    MenuEntry report{QStringLiteral("reportConversation"), l10n::choose(english, "举报会话", "Report conversation")};
    report.divider = true;
    out.append(report);
    if (canDeleteConversations) {
      MenuEntry del{QStringLiteral("deleteConversation"), l10n::choose(english, "删除会话", "Delete conversation"),
                    l10n::choose(english, "仅删除当前账号视图", "This account’s view only")};
      del.destructive = true;
      out.append(del);
    }
  }
  return out;
}

// ---- following new messages ---------------------------------------------------------------

QString countingKey(const Message &m) {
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

QString tailSignature(const QString &conversationId, const Message &last) {
  return QStringList{conversationId.trimmed(), last->id, QString::number(last->timestampMs * 1000),
                     QString::number(stable_hash::fnv1a64(QStringView(last->content))),
                     last->isMe ? QStringLiteral("me") : QStringLiteral("other")}
      .join(QLatin1Char('|'));
}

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
  while (tail < shorter - head &&
         same(messages.at(messages.size() - 1 - tail), previous.at(previous.size() - 1 - tail)))
    ++tail;
  if (head + tail == messages.size()) return 0;  // nothing arrived (at most some left)
  return countNewIncoming(messages.mid(head, messages.size() - head - tail),
                          countingKeys(previous.mid(head, previous.size() - head - tail)));
}

int unreadMarkerIndex(const QList<Message> &messages, int markerCount) {
  if (messages.isEmpty() || markerCount <= 0) return -1;
  int seen = 0;
  for (qsizetype i = messages.size() - 1; i >= 0; --i) {
    if (messages.at(i)->isMe) continue;
    if (++seen == markerCount) return int(i);
  }
  for (qsizetype i = 0; i < messages.size(); ++i)
    if (!messages.at(i)->isMe && !messages.at(i)->isRead) return int(i);
  return -1;
}

QString unreadDividerText(int count, bool english) {
  if (count <= 1) return l10n::choose(english, "以下为首次未读消息", "First unread messages below");
  return QString::number(count) + l10n::choose(english, " 条未读消息", " unread messages");
}

QString jumpToLatestText(int hintCount, bool hintPending, bool english) {
  if (hintPending) return QString::number(hintCount) + l10n::choose(english, " 条新消息", " new messages");
  return l10n::choose(english, "回到底部", "Jump to latest");
}

// ---- empty states and the history row -----------------------------------------------------

QString selectConversationTitle(bool hasAccount, bool english) {
  return hasAccount ? l10n::choose(english, "当前账号暂无会话", "No conversations for the current account")
                    : l10n::choose(english, "请选择一个会话", "Select a conversation");
}

QString selectConversationLine(bool hasAccount, const QString &s, bool english) {
  if (!hasAccount)
    return l10n::choose(english, "左侧会话列表支持快速切换和未读聚焦。",
                "Use the conversation list on the left to switch quickly and focus unread items.");
  if (s == QLatin1String("managed_by_commercial"))
    return l10n::choose(english, "线路1已就绪，可等待新消息。", "Line 1 is ready. Waiting for new messages.");
  if (s.startsWith(QLatin1String("line1_")))
    return l10n::choose(english, "线路1未连接，请重试连接或刷新线路1授权。",
                "Line 1 is not connected. Retry the connection or refresh the authorization.");
  if (s == QLatin1String("ready") || s == QLatin1String("pending"))
    return l10n::choose(english, "DM 待初始化，请先刷新私信连接或重试连接。",
                "DM initialization is pending. Refresh or retry the DM connection first.");
  if (dm_line::isTransientConnectingStatus(s))
    return l10n::choose(english, "DM 正在连接中，请稍候会话同步。", "DM is connecting. Please wait for conversations to sync.");
  if (s == QLatin1String("connected") || s == QLatin1String("proxy_fallback_direct"))
    return l10n::choose(english, "DM 已连接，可等待新消息。", "DM is connected. Waiting for new messages.");
  return l10n::choose(english, "可等待新消息，或先完成 DM 连接初始化。",
              "You can wait for new messages, or finish DM initialization first.");
}

QString noMessageIcon(const QString &s) {
  if (s == QLatin1String("ready") || s == QLatin1String("pending")) return QStringLiteral("hourglass");
  return dm_line::isTransientConnectingStatus(s) ? QStringLiteral("sync") : QStringLiteral("chat");
}

QString noMessageText(const NoMessageInput &in, bool english) {
  const QString icon = noMessageIcon(in.lowerStatus);
  if (icon == QLatin1String("hourglass"))
    return l10n::choose(english, "DM 待初始化，当前无法同步历史消息，请先刷新私信连接或重试连接。",
                "DM initialization is pending, so history cannot sync yet. Refresh or retry the DM connection first.");
  if (icon == QLatin1String("sync"))
    return l10n::choose(english, "DM 正在连接中，历史消息可能稍后同步。",
                "DM is connecting. Conversation history may sync shortly.");
  if (!in.guardCanSend && !in.composerHint.isEmpty()) return in.composerHint;
  if (in.runtimeConfigLoaded && !in.externalFallbackEnabled)
    return l10n::choose(english, "当前会话暂无本地历史消息，且系统策略已关闭外部 API 聊天记录补拉。",
                "No local history is available for this conversation, and external API fallback is disabled by "
                "system policy.");
  const bool anyCache = in.accountTotal >= 1 || in.accountFallback > 0;
  if (!anyCache) return l10n::choose(english, "可以先发送一条消息开启会话。", "Send a message to start the conversation.");
  if (in.accountTotal < 1) {
    return english ? QStringLiteral("No messages are available for this conversation yet. Account-level fallback "
                                    "cache returned %1 messages.")
                         .arg(in.accountFallback)
                   : QStringLiteral("当前会话暂无可展示消息；已命中账号级兜底缓存 %1 条消息。").arg(in.accountFallback);
  }
  return english ? QStringLiteral("No messages are available for this conversation yet. This account has %1 cached "
                                  "messages across %2 conversations.")
                       .arg(in.accountTotal)
                       .arg(in.accountConversations)
                 : QStringLiteral("当前会话暂无可展示消息；该账号缓存了 %1 条历史消息（覆盖 %2 个会话）。")
                       .arg(in.accountTotal)
                       .arg(in.accountConversations);
}

HistoryStatus historyStatus(bool isLoadingOlder, const QString &olderError, bool canRetryOlder, bool hasMoreOlder,
                            bool english) {
  if (isLoadingOlder)
    return {QStringLiteral("loading"), l10n::choose(english, "正在加载更早消息…", "Loading earlier messages..."), false};
  const QString error = olderError.trimmed();
  if (!error.isEmpty() && canRetryOlder)
    return {QStringLiteral("retry"),
            l10n::choose(english, "加载更早消息失败，点击重试", "Failed to load earlier messages. Tap to retry."), true};
  if (!error.isEmpty()) return {QStringLiteral("error"), olderError, false};
  if (hasMoreOlder)
    return {QStringLiteral("more"), l10n::choose(english, "继续上滑可加载更早消息", "Scroll up to load earlier messages"), false};
  return {QStringLiteral("done"), l10n::choose(english, "当前未检测到更多历史消息", "No earlier messages were found"), false};
}

}  // namespace chat_ws
