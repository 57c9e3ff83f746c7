#include "core/providers/messages/notification_overview.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "core/models/conversation_mapping.h"

namespace notification_overview {

namespace {

// The records walked so far, by identity (the lists share records: the visible list is made
// of the account lists' rows). A record met again has the key and the time it had, so it
// changes nothing and is passed without reading it. A flat table of the records' addresses,
// at most half full, made once for the rows of every list.
class SeenRecords {
 public:
  explicit SeenRecords(qsizetype rows) {
    int bits = 6;
    while ((size_t(1) << bits) < size_t(rows) * 2) ++bits;
    _shift = 64 - bits;
    _slots.assign(size_t(1) << bits, nullptr);
  }
  // Whether `record` was met before; from now on it has been.
  bool metBefore(const void *record) {
    const size_t mask = _slots.size() - 1;
    for (size_t at = size_t((quint64(quintptr(record)) * 0x9E3779B97F4A7C15ull) >> _shift);; at = (at + 1) & mask) {
      if (_slots[at] == record) return true;
      if (!_slots[at]) {
        _slots[at] = record;
        return false;
      }
    }
  }

 private:
  std::vector<const void *> _slots;
  int _shift = 58;
};

// Joins the unread rows of `list` to `kept`, one per key (`keyOf` a row), the latest activity
// winning (the first seen among equal times), in the order first seen.
template <class Key, class KeyOf>
void collectBy(const QList<Conversation> &list, QHash<Key, int> &index, QList<Conversation> &kept, SeenRecords &seen,
               KeyOf keyOf) {
  for (const Conversation &c : list) {
    if (seen.metBefore(c.operator->())) continue;
    if (c->unreadCount < 1) continue;
    if (conversation_mapping::isSyntheticNotificationConversation(c->accountId, c->id)) continue;
    Key key = keyOf(c);
    const auto found = index.constFind(key);
    if (found == index.cend()) {
      index.insert(std::move(key), int(kept.size()));
      kept.append(c);
    } else if (c->lastActiveTimeMs > kept.at(*found)->lastActiveTimeMs) {
      kept[*found] = c;
    }
  }
}

// The lists in the order they are walked: the visible list, then the accounts' lists.
QList<const QList<Conversation> *> listsInOrder(const Inputs &in) {
  QList<const QList<Conversation> *> lists;
  if (in.visible) lists.append(in.visible);
  if (in.accountLists && in.accountRank) {
    QList<std::pair<int, QString>> ranked;
    QStringList rest;
    for (auto it = in.accountLists->cbegin(); it != in.accountLists->cend(); ++it) {
      const auto rank = in.accountRank->constFind(it.key());
      if (rank != in.accountRank->cend())
        ranked.append({*rank, it.key()});
      else
        rest.append(it.key());
    }
    std::sort(ranked.begin(), ranked.end());
    rest.sort();
    for (const auto &[rank, id] : std::as_const(ranked)) lists.append(&*in.accountLists->constFind(id));
    for (const QString &id : std::as_const(rest)) lists.append(&*in.accountLists->constFind(id));
  } else if (in.accountLists) {
    QStringList order;
    QSet<QString> named;
    for (const QString &id : in.accountOrder)
      if (in.accountLists->contains(id) && !named.contains(id)) {
        order.append(id);
        named.insert(id);
      }
    QStringList rest;
    for (auto it = in.accountLists->cbegin(); it != in.accountLists->cend(); ++it)
      if (!named.contains(it.key())) rest.append(it.key());
    rest.sort();
    order += rest;
    for (const QString &id : std::as_const(order)) lists.append(&*in.accountLists->constFind(id));
  }
  return lists;
}

// The unread conversations, one per account and id, in the order first seen (not sorted).
QList<Conversation> collectUnseen(const Inputs &in) {
  const QList<const QList<Conversation> *> lists = listsInOrder(in);
  // Keyed by account and id, with no key text made per row. An account holding a bar could
  // make two rows' "account|id" alike, and the rows are then keyed by that text instead.
  qsizetype rows = 0;
  for (const QList<Conversation> *list : lists) rows += list->size();
  bool barred = false;
  QHash<std::pair<QString, QString>, int> byPair;
  QList<Conversation> kept;
  SeenRecords seen(rows);
  for (const QList<Conversation> *list : lists) {
    collectBy(*list, byPair, kept, seen, [&barred](const Conversation &c) {
      QString account = c->accountId.trimmed();
      barred = barred || account.contains(QLatin1Char('|'));
      return std::pair(std::move(account), c->id);
    });
    if (barred) break;
  }
  if (!barred) return kept;
  QHash<QString, int> byText;
  kept.clear();
  SeenRecords seenAgain(rows);
  for (const QList<Conversation> *list : lists)
    collectBy(*list, byText, kept, seenAgain, [](const Conversation &c) { return c->accountId.trimmed() + QLatin1Char('|') + c->id; });
  return kept;
}

void sortByActivity(QList<Conversation> &kept) {
  std::stable_sort(kept.begin(), kept.end(), [](const Conversation &a, const Conversation &b) {
    return a->lastActiveTimeMs > b->lastActiveTimeMs;
  });
}

}  // namespace

QList<Conversation> collectUnreadConversations(const Inputs &in) {
  QList<Conversation> kept = collectUnseen(in);
  sortByActivity(kept);
  return kept;
}

qint64 tiktokUnreadCount(const Inputs &in, const QList<Conversation> &collected) {
  qint64 sum = 0;
  for (const Conversation &c : collected) sum += c->unreadCount;
  return std::max(sum, in.accountStoreUnread) + in.tiktokUnread;
}

namespace {

// The places of the `count` newest of `n` entries, newest first, the earlier place first
// among equal times: the order a stable sort by time puts the first `count` of them in.
template <class TimeOf>
QList<qsizetype> newestPlaces(qsizetype n, qsizetype count, TimeOf timeOf) {
  QList<qsizetype> at(n);
  std::iota(at.begin(), at.end(), qsizetype(0));
  const qsizetype k = std::min(n, count);
  std::partial_sort(at.begin(), at.begin() + k, at.end(), [&timeOf](qsizetype a, qsizetype b) {
    const qint64 ta = timeOf(a), tb = timeOf(b);
    return ta != tb ? ta > tb : a < b;
  });
  at.resize(k);
  return at;
}

}  // namespace

QList<NotificationCenterPreviewItem> tiktokPreviewItems(const Inputs &in, const QList<Conversation> &collected) {
  // The rows shown are the kTikTokPreviewRows newest of the conversations and the notices
  // together, a conversation before a notice of the same time and each kind in its own order
  // among equal times. Only that many of the newest of each kind can be among them, so only
  // those are made into rows (a slice over a thousand unread conversations shows five).
  const QList<qsizetype> conversations = newestPlaces(collected.size(), kTikTokPreviewRows, [&collected](qsizetype i) {
    return collected.at(i)->lastActiveTimeMs;
  });
  const QList<qsizetype> notices =
      in.tiktokNotices ? newestPlaces(in.tiktokNotices->size(), kTikTokPreviewRows,
                                      [&in](qsizetype i) { return in.tiktokNotices->at(i).createdAtMs; })
                       : QList<qsizetype>();
  QList<NotificationCenterPreviewItem> rows;
  rows.reserve(conversations.size() + notices.size());
  for (const qsizetype at : conversations) {
    const Conversation &c = collected.at(at);
    NotificationCenterPreviewItem p;
    p.id = QStringLiteral("conversation:") + c->id;
    p.sectionType = NotificationCenterSectionType::tiktok;
    const QString peer = c->userName.trimmed();
    p.title = peer.isEmpty() ? Texts::tr("TikTok 私信") : peer;
    QString content;
    if (c->lastMessage) {
      content = (*c->lastMessage)->content;
      if (content.trimmed().isEmpty()) content = (*c->lastMessage)->title;
    }
    if (content.trimmed().isEmpty()) content = Texts::tr("有 %1 条未读私信").arg(c->unreadCount);
    p.content = content;
    p.accountId = c->accountId.trimmed();
    p.accountName = in.accountName ? in.accountName(p.accountId) : QString();
    p.conversationId = c->id;
    p.senderName = peer;
    p.kind = QStringLiteral("message");
    p.timeMs = c->lastActiveTimeMs;
    p.isRead = false;
    rows.append(std::move(p));
  }
  for (const qsizetype at : notices) {
    const TikTokNotice &n = in.tiktokNotices->at(at);
    NotificationCenterPreviewItem p;
    p.id = n.id;
    p.sectionType = NotificationCenterSectionType::tiktok;
    p.title = n.title;
    p.content = n.content;
    p.accountId = n.accountId;
    p.accountName = in.accountName ? in.accountName(n.accountId) : QString();
    p.conversationId = n.conversationId;
    p.senderName = n.actorNickname.trimmed().isEmpty() ? n.actorUserId : n.actorNickname;
    p.kind = n.actionType;
    p.timeMs = n.createdAtMs;
    p.isRead = n.isRead;
    rows.append(std::move(p));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const NotificationCenterPreviewItem &a,
                                                const NotificationCenterPreviewItem &b) { return a.timeMs > b.timeMs; });
  if (rows.size() > kTikTokPreviewRows) rows.resize(kTikTokPreviewRows);
  return rows;
}

QList<NotificationCenterPreviewItem> noticePreviewItems(const QList<WorkstationNotice> &list,
                                                        NotificationCenterSectionType type,
                                                        const std::function<QString(const QString &)> &accountName) {
  QList<NotificationCenterPreviewItem> rows;
  for (const WorkstationNotice &n : list) {
    if (rows.size() >= kNoticePreviewRows) break;
    NotificationCenterPreviewItem p;
    p.id = n.id;
    p.sectionType = type;
    p.title = n.title;
    p.content = n.content;
    p.accountId = n.accountId.value_or(QString());
    p.accountName = n.accountName.value_or(QString());
    if (p.accountName.isEmpty() && !p.accountId.isEmpty() && accountName) p.accountName = accountName(p.accountId);
    p.conversationId = n.groupKey;
    p.timeMs = n.timeMs;
    p.isRead = n.read;
    rows.append(std::move(p));
  }
  return rows;
}

NotificationCenterOverview build(const Inputs &in) {
  NotificationCenterOverview o;
  // Not sorted: the count is a sum, and the preview rows take the newest as a sort by
  // activity would give them.
  const QList<Conversation> collected = collectUnseen(in);
  NotificationCenterSection tiktok;
  tiktok.type = NotificationCenterSectionType::tiktok;
  tiktok.title = QT_TRANSLATE_NOOP("NotificationCenter", "TikTok账号消息");
  tiktok.icon = QStringLiteral("notifications_active");
  tiktok.unreadCount = tiktokUnreadCount(in, collected);
  tiktok.items = tiktokPreviewItems(in, collected);
  NotificationCenterSection supervisor;
  supervisor.type = NotificationCenterSectionType::supervisor;
  supervisor.title = QT_TRANSLATE_NOOP("NotificationCenter", "主管消息");
  supervisor.icon = QStringLiteral("supervisor_account");
  supervisor.unreadCount = in.supervisorUnread;
  if (in.supervisor)
    supervisor.items = noticePreviewItems(*in.supervisor, NotificationCenterSectionType::supervisor, in.accountName);
  NotificationCenterSection system;
  system.type = NotificationCenterSectionType::system;
  system.title = QT_TRANSLATE_NOOP("NotificationCenter", "系统消息");
  system.icon = QStringLiteral("campaign");
  system.unreadCount = in.systemUnread;
  if (in.system) system.items = noticePreviewItems(*in.system, NotificationCenterSectionType::system, in.accountName);
  o.totalUnread = tiktok.unreadCount + supervisor.unreadCount + system.unreadCount;
  o.sections = {std::move(tiktok), std::move(supervisor), std::move(system)};
  return o;
}

}  // namespace notification_overview
