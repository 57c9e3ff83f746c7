/*
 * Decides what the relationship section says and when it needs more rows. memberView turns one
 * member snapshot into display fields, using formatCompactCount for followers, while
 * quickActionText words the button. recentConversations sorts and searches conversations, matching
 * against the same text that messagePreview produces. The scroll tests nearEnd and needsFill work
 * on plain numbers. No function keeps state, but wording depends on the current language and times
 * on the local time zone.
 */
#include "relationship_rules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "core/utils/message_placeholder.h"
#include "core/l10n/translations.h"

namespace relationship_rules {

namespace {

struct Text {
  Q_DECLARE_TR_FUNCTIONS(relationship_rules)
};

// No decimal when the quotient is whole or at least 100, else one; both rounded.
QString shortened(qint64 n, qint64 unit, const QString &suffix) {
  const double q = double(n) / double(unit);
  // The whole-number test uses the integers, not the rounded quotient: with unit 1000, 2000 gives
  // "2K" but 1999 gives "2.0K". 123456 is past 100 units and gives "123K".
  if (q >= 100 || n % unit == 0) return QString::number(q, 'f', 0) + suffix;
  return QString::number(q, 'f', 1) + suffix;
}

}  // namespace

std::optional<RelationshipPanelTab> panelTabOf(SectionTab tab) {
  switch (tab) {
    // The recent tab lists conversations instead of members, so it has no panel tab.
    case SectionTab::recent: return std::nullopt;
    case SectionTab::followers: return RelationshipPanelTab::followers;
    case SectionTab::following: return RelationshipPanelTab::following;
    case SectionTab::mutuals: return RelationshipPanelTab::mutuals;
    case SectionTab::visitors: return RelationshipPanelTab::visitors;
  }
  return std::nullopt;
}

QString tabLabel(SectionTab tab) {
  switch (tab) {
    case SectionTab::recent: return Text::tr("最近");
    case SectionTab::followers: return Text::tr("粉丝");
    case SectionTab::following: return Text::tr("已关注");
    case SectionTab::mutuals: return Text::tr("互关");
    case SectionTab::visitors: return Text::tr("访客");
  }
  return {};
}

QString searchHint(SectionTab tab) {
  if (tab == SectionTab::recent) return Text::tr("搜索最近会话昵称 / UID / 消息预览");
  return Text::tr("搜索昵称 / @ID / UID");
}

int pageSize(bool inSheet) { return inSheet ? 12 : 20; }
int placeholderRows(bool compact) { return compact ? 4 : 5; }

bool nearEnd(double maxExtent, double offset) {
  const double remaining = maxExtent - offset;
  // NaN has to be caught first: std::max(0.0, NaN) returns 0.0, which would look like having
  // reached the end.
  if (std::isnan(remaining)) return false;
  return std::max(0.0, remaining) <= kLoadMoreDistance;
}

bool needsFill(double maxExtent, double offset) {
  if (std::isnan(maxExtent) || std::isnan(offset)) return false;
  // Content this short offers little or no scrolling, so the offset is ignored and more rows are
  // requested anyway.
  if (maxExtent <= kFillMaxExtent) return true;
  return std::max(0.0, maxExtent - offset) <= kFillBelow;
}

QString formatCompactCount(qint64 n) {
  if (l10n::isEnglish()) {
    if (n >= 1'000'000) return shortened(n, 1'000'000, QStringLiteral("M"));
    if (n >= 1'000) return shortened(n, 1'000, QStringLiteral("K"));
    return QString::number(n);
  }
  // Outside English the first unit is ten thousand: 9999 stays in digits and 15000 becomes "1.5万".
  if (n >= 10'000) return shortened(n, 10'000, QStringLiteral("万"));
  return QString::number(n);
}

QString formatConversationTime(qint64 timeMs, qint64 nowMs) {
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(timeMs).toLocalTime();
  // Whole days between the two, truncated towards zero; the future counts as below one.
  const qint64 days = (nowMs - timeMs) / (24LL * 3600 * 1000);
  // Elapsed time counts, not the calendar date: a message from 23:00 seen at 08:00 the next
  // morning still shows "23:00".
  if (days < 1) return local.toString(QStringLiteral("HH:mm"));
  return local.toString(QStringLiteral("MM-dd"));
}

// 99 is still shown exactly, 100 is the first count to become "99+", and zero or less gives no
// badge text.
QString unreadBadgeText(qint64 count) {
  if (count <= 0) return {};
  if (count >= 100) return QStringLiteral("99+");
  return QString::number(count);
}

QString messagePreview(const std::optional<Message> &message) {
  if (!message) return Text::tr("暂无历史消息");
  const QString text = (*message)->content.trimmed();
  // Text wins over type, so an image message with a caption previews the caption.
  if (!text.isEmpty()) return message_placeholder::shown(text);
  switch ((*message)->type) {
    case MessageType::image: return Text::tr("[图片]");
    case MessageType::video:
    case MessageType::shareVideo: return Text::tr("[视频]");
    case MessageType::audio: return Text::tr("[语音]");
    case MessageType::file: return Text::tr("[文件]");
    case MessageType::sticker: return Text::tr("[表情]");
    case MessageType::shareUser: return Text::tr("[用户]");
    case MessageType::link: return Text::tr("[链接]");
    case MessageType::music: return Text::tr("[音乐]");
    case MessageType::live: return Text::tr("[直播]");
    case MessageType::product: return Text::tr("[商品]");
    case MessageType::comment: return Text::tr("[评论]");
    case MessageType::recalled: return Text::tr("消息已撤回");
    case MessageType::hidden: return Text::tr("消息不可见");
    case MessageType::warning: return Text::tr("[告警消息]");
    case MessageType::error: return Text::tr("[异常消息]");
    case MessageType::success: return Text::tr("[系统成功消息]");
    case MessageType::ping:
    case MessageType::pong: return Text::tr("[连接心跳]");
    // These types have no label of their own and use the general placeholder below. As there is no
    // default case, a compiler's switch warning can point out a type that is not handled.
    case MessageType::text:
    case MessageType::system:
    case MessageType::unknown: break;
  }
  return Text::tr("[暂无可预览内容]");
}

QString avatarInitial(const QString &name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("U");
  // Cutting at a grapheme boundary keeps an emoji or a letter with combining accents whole, where
  // taking one QChar could split a surrogate pair.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
  const qsizetype end = finder.toNextBoundary();
  return trimmed.left(end > 0 ? end : 1).toUpper();
}

QList<Conversation> recentConversations(const QList<Conversation> &conversations, const QString &search) {
  QList<Conversation> sorted = conversations;
  // Works on a copy, so the caller's order is untouched. Conversations with equal times keep their
  // incoming order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Conversation &a, const Conversation &b) {
    return a->lastActiveTimeMs > b->lastActiveTimeMs;
  });
  const QString q = search.trimmed().toLower();
  if (q.isEmpty()) return sorted;
  QList<Conversation> kept;
  for (const Conversation &c : std::as_const(sorted)) {
    // The preview includes the type labels, so in the Chinese interface a search for "图片" finds
    // conversations whose last message is an image without text.
    if (c->userName.trimmed().toLower().contains(q) || c->userId.trimmed().toLower().contains(q) ||
        messagePreview(c->lastMessage).trimmed().toLower().contains(q))
      kept.append(c);
  }
  return kept;
}

MemberView memberView(const RelationshipMemberSnapshot &member) {
  MemberView v;
  // A conversation whose id is blank counts as no conversation.
  v.hasConversation = member.existingConversation && !member.existingConversation->conversationId.trimmed().isEmpty();
  // An unknown canDm does not block the action, although the label further down still reads as not
  // checked.
  const bool dmAllowed = member.canDm.value_or(true);
  const bool hasUid = !member.tiktokUid.trimmed().isEmpty();
  // An existing conversation can be continued even if messaging is restricted or the UID is
  // missing. For a new one both conditions must hold, and the reason below names the restriction
  // first.
  v.canAct = v.hasConversation || (dmAllowed && hasUid);
  if (!v.hasConversation) {
    if (!dmAllowed)
      v.disabledReason = Text::tr("当前关系状态显示对方暂不可直接私信");
    else if (!hasUid)
      v.disabledReason = Text::tr("当前资料缺少 TikTok UID，暂时无法创建私信会话");
  }
  v.conversationUnread = member.existingConversation ? member.existingConversation->unreadCount : 0;
  if (!member.canDm) {
    v.dmTone = QStringLiteral("neutral");
    v.dmText = Text::tr("未检测");
  } else if (*member.canDm) {
    v.dmTone = QStringLiteral("success");
    v.dmText = Text::tr("可私信");
  } else {
    v.dmTone = QStringLiteral("warning");
    v.dmText = Text::tr("私信受限");
  }
  const QString uniqueId = member.uniqueId.trimmed();
  v.handle = uniqueId.isEmpty() ? QStringLiteral("UID ") + member.tiktokUid : QStringLiteral("@") + uniqueId;
  v.place = member.region.trimmed();
  if (v.place.isEmpty()) v.place = member.isoCountryCode.trimmed();
  QStringList meta{v.handle};
  if (!v.place.isEmpty()) meta << v.place;
  // Absent parts leave no stray separator. In Chinese, "lin" from US with 12000 followers reads
  // "@lin · US · 粉 1.2万"; with zero followers the last part is left out.
  if (member.followerCount > 0) meta << Text::tr("粉 %1").arg(formatCompactCount(member.followerCount));
  v.metaLine = meta.join(QStringLiteral(" · "));
  v.relationLabel = member.followerRelation.localizedLabel();
  // Being a visitor takes precedence over having a conversation in this text.
  if (member.isVisitor) {
    v.statusText = member.visitorUnread ? Text::tr("访客 %1 未读").arg(member.visitCount)
                                        : Text::tr("访客 %1").arg(member.visitCount);
  } else if (v.hasConversation) {
    v.statusText = v.conversationUnread < 1 ? Text::tr("已有会话") : Text::tr("会话未读 %1").arg(v.conversationUnread);
  } else {
    v.statusText = Text::tr("未建会话");
  }
  // The icon is chosen separately from the text: a visitor already marked read who has a
  // conversation shows the visit count with the chat icon.
  v.statusIcon = member.visitorUnread ? QStringLiteral("unreadMail")
                 : v.hasConversation  ? QStringLiteral("chat")
                                      : QStringLiteral("eye");
  v.statusTone = member.visitorUnread ? QStringLiteral("warning") : QStringLiteral("neutral");
  return v;
}

// The first non-blank identifier is used, and the account prefix keeps the same member under two
// accounts apart, as in "a1|7001" and "a2|7001".
QString memberActionKey(const QString &accountId, const RelationshipMemberSnapshot &member) {
  QString key = member.tiktokUid.trimmed();
  if (key.isEmpty() && member.existingConversation) key = member.existingConversation->conversationId.trimmed();
  if (key.isEmpty()) key = member.id.trimmed();
  if (key.isEmpty()) key = member.uniqueId.trimmed();
  return accountId + QLatin1Char('|') + key;
}

QString quickActionText(bool hasConversation, bool loading, const QString &label) {
  // Loading is tested first, so a running action hides both other wordings. A custom label applies
  // just to an idle row without a conversation.
  if (loading) return hasConversation ? Text::tr("打开中") : Text::tr("创建中");
  if (hasConversation) return Text::tr("继续聊");
  if (!label.trimmed().isEmpty()) return label;
  return Text::tr("私信");
}

}  // namespace relationship_rules
