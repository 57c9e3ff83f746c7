#include "relationship_rules.h"

#include <QDateTime>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace relationship_rules {

namespace {

QString pick(bool english, const char *zh, const char *en) {
  return english ? QString::fromUtf8(en) : QString::fromUtf8(zh);
}

// No decimal when the quotient is whole or at least 100, else one; both rounded.
QString shortened(qint64 n, qint64 unit, const QString &suffix) {
  const double q = double(n) / double(unit);
  if (q >= 100 || n % unit == 0) return QString::number(q, 'f', 0) + suffix;
  return QString::number(q, 'f', 1) + suffix;
}

}  // namespace

std::optional<RelationshipPanelTab> panelTabOf(SectionTab tab) {
  switch (tab) {
    case SectionTab::recent: return std::nullopt;
    case SectionTab::followers: return RelationshipPanelTab::followers;
    case SectionTab::following: return RelationshipPanelTab::following;
    case SectionTab::mutuals: return RelationshipPanelTab::mutuals;
    case SectionTab::visitors: return RelationshipPanelTab::visitors;
  }
  return std::nullopt;
}

QString tabLabel(SectionTab tab, bool english) {
  switch (tab) {
    case SectionTab::recent: return pick(english, "最近", "Recent");
    case SectionTab::followers: return pick(english, "粉丝", "Followers");
    case SectionTab::following: return pick(english, "已关注", "Following");
    case SectionTab::mutuals: return pick(english, "互关", "Mutuals");
    case SectionTab::visitors: return pick(english, "访客", "Visitors");
  }
  return {};
}

QString searchHint(SectionTab tab, bool english) {
  if (tab == SectionTab::recent)
    return pick(english, "搜索最近会话昵称 / UID / 消息预览", "Search recent chat names / UID / previews");
  return pick(english, "搜索昵称 / @ID / UID", "Search names / @ID / UID");
}

int pageSize(bool inSheet) { return inSheet ? 12 : 20; }
int placeholderRows(bool compact) { return compact ? 4 : 5; }

bool nearEnd(double maxExtent, double offset) {
  const double remaining = maxExtent - offset;
  if (std::isnan(remaining)) return false;
  return std::max(0.0, remaining) <= kLoadMoreDistance;
}

bool needsFill(double maxExtent, double offset) {
  if (std::isnan(maxExtent) || std::isnan(offset)) return false;
  if (maxExtent <= kFillMaxExtent) return true;
  return std::max(0.0, maxExtent - offset) <= kFillBelow;
}

QString formatCompactCount(qint64 n, bool english) {
  if (english) {
    if (n >= 1'000'000) return shortened(n, 1'000'000, QStringLiteral("M"));
    if (n >= 1'000) return shortened(n, 1'000, QStringLiteral("K"));
    return QString::number(n);
  }
  if (n >= 10'000) return shortened(n, 10'000, QStringLiteral("万"));
  return QString::number(n);
}

QString formatConversationTime(qint64 timeMs, qint64 nowMs) {
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(timeMs).toLocalTime();
  // Whole days between the two, truncated towards zero; the future counts as below one.
  const qint64 days = (nowMs - timeMs) / (24LL * 3600 * 1000);
  if (days < 1) return local.toString(QStringLiteral("HH:mm"));
  return local.toString(QStringLiteral("MM-dd"));
}

QString unreadBadgeText(qint64 count) {
  if (count <= 0) return {};
  if (count >= 100) return QStringLiteral("99+");
  return QString::number(count);
}

QString messagePreview(const std::optional<Message> &message, bool english) {
  if (!message) return pick(english, "暂无历史消息", "No message history yet");
  const QString text = (*message)->content.trimmed();
  if (!text.isEmpty()) return text;
  switch ((*message)->type) {
    case MessageType::image: return pick(english, "[图片]", "[Image]");
    case MessageType::video:
    case MessageType::shareVideo: return pick(english, "[视频]", "[Video]");
    case MessageType::audio: return pick(english, "[语音]", "[Audio]");
    case MessageType::file: return pick(english, "[文件]", "[File]");
    case MessageType::sticker: return pick(english, "[表情]", "[Sticker]");
    case MessageType::shareUser: return pick(english, "[用户]", "[User]");
    case MessageType::link: return pick(english, "[链接]", "[Link]");
    case MessageType::music: return pick(english, "[音乐]", "[Music]");
    case MessageType::live: return pick(english, "[直播]", "[LIVE]");
    case MessageType::product: return pick(english, "[商品]", "[Product]");
    case MessageType::comment: return pick(english, "[评论]", "[Comment]");
    case MessageType::recalled: return pick(english, "消息已撤回", "Message recalled");
    case MessageType::hidden: return pick(english, "消息不可见", "Message unavailable");
    case MessageType::warning: return pick(english, "[告警消息]", "[Warning]");
    case MessageType::error: return pick(english, "[异常消息]", "[Error]");
    case MessageType::success: return pick(english, "[系统成功消息]", "[System success]");
    case MessageType::ping:
    case MessageType::pong: return pick(english, "[连接心跳]", "[Heartbeat]");
    case MessageType::text:
    case MessageType::system:
    case MessageType::unknown: break;
  }
  return pick(english, "[暂无可预览内容]", "[No preview available]");
}

QString avatarInitial(const QString &name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("U");
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
  const qsizetype end = finder.toNextBoundary();
  return trimmed.left(end > 0 ? end : 1).toUpper();
}

QList<Conversation> recentConversations(const QList<Conversation> &conversations, const QString &search,
                                        bool english) {
  QList<Conversation> sorted = conversations;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Conversation &a, const Conversation &b) {
    return a->lastActiveTimeMs > b->lastActiveTimeMs;
  });
  const QString q = search.trimmed().toLower();
  if (q.isEmpty()) return sorted;
  QList<Conversation> kept;
  for (const Conversation &c : std::as_const(sorted)) {
    if (c->userName.trimmed().toLower().contains(q) || c->userId.trimmed().toLower().contains(q) ||
        messagePreview(c->lastMessage, english).trimmed().toLower().contains(q))
      kept.append(c);
  }
  return kept;
}

MemberView memberView(const RelationshipMemberSnapshot &member, bool english) {
  MemberView v;
  v.hasConversation = member.existingConversation && !member.existingConversation->conversationId.trimmed().isEmpty();
  const bool dmAllowed = member.canDm.value_or(true);
  const bool hasUid = !member.tiktokUid.trimmed().isEmpty();
  v.canAct = v.hasConversation || (dmAllowed && hasUid);
  if (!v.hasConversation) {
    if (!dmAllowed)
      v.disabledReason = pick(english, "当前关系状态显示对方暂不可直接私信",
                              "This relationship currently indicates that direct messaging is unavailable.");
    else if (!hasUid)
      v.disabledReason = pick(english, "当前资料缺少 TikTok UID，暂时无法创建私信会话",
                              "This profile is missing the target TikTok UID, so a DM conversation cannot be "
                              "created yet.");
  }
  v.conversationUnread = member.existingConversation ? member.existingConversation->unreadCount : 0;
  if (!member.canDm) {
    v.dmTone = QStringLiteral("neutral");
    v.dmText = pick(english, "未检测", "Unchecked");
  } else if (*member.canDm) {
    v.dmTone = QStringLiteral("success");
    v.dmText = pick(english, "可私信", "DM available");
  } else {
    v.dmTone = QStringLiteral("warning");
    v.dmText = pick(english, "私信受限", "DM restricted");
  }
  const QString uniqueId = member.uniqueId.trimmed();
  v.handle = uniqueId.isEmpty() ? QStringLiteral("UID ") + member.tiktokUid : QStringLiteral("@") + uniqueId;
  v.place = member.region.trimmed();
  if (v.place.isEmpty()) v.place = member.isoCountryCode.trimmed();
  QStringList meta{v.handle};
  if (!v.place.isEmpty()) meta << v.place;
  if (member.followerCount > 0)
    meta << pick(english, "粉 ", "Fans ") + formatCompactCount(member.followerCount, english);
  v.metaLine = meta.join(QStringLiteral(" · "));
  v.relationLabel = member.followerRelation.localizedLabel(english);
  if (member.isVisitor) {
    v.statusText = pick(english, "访客 ", "Visitor ") + QString::number(member.visitCount);
    if (member.visitorUnread) v.statusText += pick(english, " 未读", " unread");
  } else if (v.hasConversation) {
    v.statusText = v.conversationUnread < 1
                       ? pick(english, "已有会话", "Existing chat")
                       : pick(english, "会话未读 ", "Chat unread ") + QString::number(v.conversationUnread);
  } else {
    v.statusText = pick(english, "未建会话", "No chat yet");
  }
  v.statusIcon = member.visitorUnread ? QStringLiteral("unreadMail")
                 : v.hasConversation  ? QStringLiteral("chat")
                                      : QStringLiteral("eye");
  v.statusTone = member.visitorUnread ? QStringLiteral("warning") : QStringLiteral("neutral");
  return v;
}

QString memberActionKey(const QString &accountId, const RelationshipMemberSnapshot &member) {
  QString key = member.tiktokUid.trimmed();
  if (key.isEmpty() && member.existingConversation) key = member.existingConversation->conversationId.trimmed();
  if (key.isEmpty()) key = member.id.trimmed();
  if (key.isEmpty()) key = member.uniqueId.trimmed();
  return accountId + QLatin1Char('|') + key;
}

QString quickActionText(bool hasConversation, bool loading, const QString &label, bool english) {
  if (loading) return hasConversation ? pick(english, "打开中", "Opening") : pick(english, "创建中", "Creating");
  if (hasConversation) return pick(english, "继续聊", "Resume");
  if (!label.trimmed().isEmpty()) return label;
  return pick(english, "私信", "DM");
}

}  // namespace relationship_rules
