#include "core/providers/messages/notification_overview.h"

#include <algorithm>

#include "core/models/conversation_mapping.h"

namespace notification_overview {

namespace {

void collectFrom(const QList<Conversation> &list, QHash<QString, int> &index, QList<Conversation> &kept) {
  for (const Conversation &c : list) {
    if (c->unreadCount < 1) continue;
    if (conversation_mapping::isSyntheticNotificationConversation(c->accountId, c->id)) continue;
    const QString key = c->accountId.trimmed() + QLatin1Char('|') + c->id;
    const auto found = index.constFind(key);
    if (found == index.constEnd()) {
      index.insert(key, int(kept.size()));
      kept.append(c);
    } else if (c->lastActiveTimeMs > kept.at(*found)->lastActiveTimeMs) {
      kept[*found] = c;
    }
  }
}

}  // namespace

QList<Conversation> collectUnreadConversations(const Inputs &in) {
  QHash<QString, int> index;
  QList<Conversation> kept;
  if (in.visible) collectFrom(*in.visible, index, kept);
  if (in.accountLists) {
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
    for (const QString &id : std::as_const(order)) collectFrom(in.accountLists->value(id), index, kept);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const Conversation &a, const Conversation &b) {
    return a->lastActiveTimeMs > b->lastActiveTimeMs;
  });
  return kept;
}

qint64 tiktokUnreadCount(const Inputs &in, const QList<Conversation> &collected) {
  qint64 sum = 0;
  for (const Conversation &c : collected) sum += c->unreadCount;
  return std::max(sum, in.accountStoreUnread) + in.tiktokUnread;
}

QList<NotificationCenterPreviewItem> tiktokPreviewItems(const Inputs &in, const QList<Conversation> &collected) {
  QList<NotificationCenterPreviewItem> rows;
  rows.reserve(collected.size() + (in.tiktokNotices ? in.tiktokNotices->size() : 0));
  for (const Conversation &c : collected) {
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
  if (in.tiktokNotices) {
    for (const TikTokNotice &n : *in.tiktokNotices) {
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
  const QList<Conversation> collected = collectUnreadConversations(in);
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
