/*
 * Turns notices, feed replies and conversations into the values the notice screens show. A feed
 * reply goes through feedPageOf, which hands each entry to feedItemOf and fills in defaults for
 * what is missing. A notice's type key is looked up in one table that supplies label, icon and
 * colour, while ConversationLookup finds its conversation. The conversation and the peer's profile
 * then go into actionStateOf, and the ActionState it returns decides detailButtons and
 * reasonIsError. Keys are returned untranslated because the look-ups here compare them; shown
 * texts pass through noticeText.
 */
#include "notice_rules.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

QString trimmed(const QString &s) { return s.trimmed(); }

}  // namespace

namespace notice_rules {

// QT_TRANSLATE_NOOP only marks a literal for extraction, so the look-up happens here on each call
// and a language change shows at the next one. The context must stay "NoticeTexts" as in the
// markers, or no translation is found and the source text comes back.
QString noticeText(const char *source) { return QCoreApplication::translate("NoticeTexts", source); }

QString bellBadgeText(qint64 total) {
  if (total < 1) return {};
  if (total > 99) return QStringLiteral("99+");
  return QString::number(total);
}

// The cap differs from the bell's: a count of 100 reads "100" here and "99+" there.
QString countBadgeText(qint64 count) {
  if (count < 1) return {};
  if (count >= 1000) return QStringLiteral("999+");
  return QString::number(count);
}

// ---- feed ----------------------------------------------------------------------------------

QStringList feedCategories() {
  return {QStringLiteral("all"), QStringLiteral("dm"), QStringLiteral("tiktok"), QStringLiteral("system")};
}

// A key that matches none of the comparisons, "all" included, gets the label of the whole feed.
QString feedCategoryLabel(const QString &key) {
  if (key == QLatin1String("dm")) return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "私信"));
  if (key == QLatin1String("tiktok")) return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "互动"));
  if (key == QLatin1String("system")) return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "系统"));
  return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "全部"));
}

QString feedText(const json::value *value) { return json::text(value); }

FeedItem feedItemOf(const json::object &item, const QDateTime &now) {
  FeedItem out;
  auto text = [&](std::string_view key) { return json::text(json::find(item, key)); };
  out.category = text("category");
  const json::value *read = json::find(item, "is_read");
  // The type is checked before the value is read, so a number 1 or a string "true" leaves the item
  // unread.
  out.isRead = read && read->is_bool() && read->get_bool();
  const QString when = text("occurred_at");
  QDateTime at = QDateTime::fromString(when, Qt::ISODateWithMs);
  // Second attempt for timestamps the format with milliseconds does not accept; `now` is used only
  // when both fail.
  if (!at.isValid()) at = QDateTime::fromString(when, Qt::ISODate);
  out.occurredAt = at.isValid() ? at.toLocalTime() : now;
  out.title = text("title");
  out.preview = text("preview");
  out.accountId = text("account_id");
  out.conversationId = text("conversation_id");
  out.sourceId = text("source_id");
  return out;
}

// Reads what it can and never reports an error: a reply that is not an object gives an empty page
// with no cursor, which looks the same as the end of the feed.
FeedPage feedPageOf(const json::value &reply, const QDateTime &now) {
  FeedPage page;
  const json::object *body = reply.if_object();
  if (!body) return page;
  if (const json::array *items = json::asArray(json::find(*body, "items"))) {
    page.items.reserve(qsizetype(items->size()));
    // Entries that are not objects are skipped, so the page may hold fewer items than the reply's
    // array.
    for (const json::value &v : *items)
      if (const json::object *o = v.if_object()) page.items.append(feedItemOf(*o, now));
  }
  if (const json::object *summary = json::asObject(json::find(*body, "unread_summary")))
    page.unreadTotal = json::toInt(json::find(*summary, "total")).value_or(0);
  const json::value *cursor = json::find(*body, "next_cursor");
  // A missing key is turned into "0" so that it joins the other end markers in the test below; a
  // cursor such as "40" is passed on as it stands.
  const QString next = cursor ? json::text(cursor) : QStringLiteral("0");
  if (!next.isEmpty() && next != QLatin1String("0")) page.nextCursor = next;
  return page;
}

// ---- sync summary --------------------------------------------------------------------------

QString entranceLabel(const json::object &cell) {
  // The cell's own title wins over the id. Only an untitled cell is named by its entrance_id, so
  // id 2 without a title reads "新粉丝".
  const QString title = json::text(json::find(cell, "title"));
  if (!title.isEmpty()) return title;
  bool ok = false;
  const int id = json::text(json::find(cell, "entrance_id")).toInt(&ok);
  // An id that is not a whole number becomes 0, which has no case and falls to the general label.
  switch (ok ? id : 0) {
    case 1: return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "活动"));
    case 2: return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "新粉丝"));
    case 3: return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "系统"));
    default: return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "通知"));
  }
}

// Labels keep the order of the cells, and cells with other ids do not count towards the limit.
// With ids 5, 2, 1, 2, 3 the first is skipped, the labels are those of 2, 1 and 2, and the loop
// stops before 3.
QStringList entranceLabelsOf(const TikTokNoticeSyncSnapshot &snapshot) {
  QStringList labels;
  for (const json::object &cell : snapshot.cells) {
    bool ok = false;
    const int id = json::text(json::find(cell, "entrance_id")).toInt(&ok);
    if (!ok || id < 1 || id > 3) continue;
    labels.append(entranceLabel(cell));
    if (labels.size() == 3) break;
  }
  return labels;
}

// ---- type presentation ---------------------------------------------------------------------

QStringList typeFilterKeys() {
  // These keys go through typeRow for their presentation. "other" has no row in kTypes and gets
  // its look from kOther.
  return {QStringLiteral("all"),     QStringLiteral("like"),         QStringLiteral("comment"),
          QStringLiteral("follow"),  QStringLiteral("mention"),      QStringLiteral("profile_view"),
          QStringLiteral("favorite"), QStringLiteral("system"),      QStringLiteral("other")};
}

namespace {
// Key, colour and icon are read as Latin-1, so they must stay ASCII. The label may hold Chinese
// because it goes through noticeText instead.
struct TypeRow {
  const char *key;
  const char *color;
  const char *icon;
  const char *label;
};
// Label texts are translated where they are read (typeLabel).
constexpr TypeRow kTypes[] = {
    {"all", "primary", "inbox", QT_TRANSLATE_NOOP("NoticeTexts", "全部")},
    {"like", "error", "heart", QT_TRANSLATE_NOOP("NoticeTexts", "点赞")},
    {"comment", "primary", "comment", QT_TRANSLATE_NOOP("NoticeTexts", "评论")},
    {"follow", "#FF2E9E6B", "person_add", QT_TRANSLATE_NOOP("NoticeTexts", "关注")},
    {"mention", "secondary", "at", QT_TRANSLATE_NOOP("NoticeTexts", "提及")},
    {"profile_view", "#FF168A9B", "eye", QT_TRANSLATE_NOOP("NoticeTexts", "主页访客")},
    {"favorite", "#FFC18400", "bookmark", QT_TRANSLATE_NOOP("NoticeTexts", "收藏")},
    {"account_updates", "tertiary", "megaphone", QT_TRANSLATE_NOOP("NoticeTexts", "系统通知")},
    {"system", "secondary", "megaphone", QT_TRANSLATE_NOOP("NoticeTexts", "系统通知")},
    {"promote", "#FFE07A1F", "rocket", QT_TRANSLATE_NOOP("NoticeTexts", "推广")},
    {"message", "primary", "chat", QT_TRANSLATE_NOOP("NoticeTexts", "私信")},
};
constexpr TypeRow kOther = {"other", "onSurfaceVariant", "bell", QT_TRANSLATE_NOOP("NoticeTexts", "其他")};

// Returns a reference into constant tables that live as long as the program, so callers may read
// it freely. An unknown key yields kOther, which spares the callers a "not found" case.
const TypeRow &typeRow(const QString &key) {
  for (const TypeRow &row : kTypes)
    if (key == QLatin1String(row.key)) return row;
  return kOther;
}
}  // namespace

QString typeLabel(const QString &key) {
  // "all" shares the Chinese "全部" with the feed's chip and reads "All" in both.
  return noticeText(typeRow(key).label);
}
QString typeIcon(const QString &key) { return QLatin1String(typeRow(key).icon); }
QString typeColor(const QString &key) { return QLatin1String(typeRow(key).color); }

// Promotion and system notices are named by their type before the actor is looked at, so a
// nickname on them is not shown. For the rest the actor comes before the notice's title: with user
// id "42", no nickname and title "Hi", the result is "TikTok 用户".
QString displayTitle(const TikTokNotice &notice) {
  const QString key = notice.typeKey();
  if (key == QLatin1String("promote")) return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "TikTok 推广通知"));
  if (key == QLatin1String("system") || key == QLatin1String("account_updates"))
    return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "TikTok 系统通知"));
  if (const QString nick = trimmed(notice.actorNickname); !nick.isEmpty()) return nick;
  if (!trimmed(notice.actorUserId).isEmpty()) return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "TikTok 用户"));
  if (const QString title = trimmed(notice.title); !title.isEmpty()) return title;
  return typeLabel(key);
}

// Types without a notice have no entry, so a reader must take a missing key as 0. Two likes and
// one comment, filtered under those keys, give all 3, like 2 and comment 1.
QHash<QString, int> typeCountsOf(const QList<TikTokNotice> &notices) {
  QHash<QString, int> counts;
  counts.insert(QStringLiteral("all"), int(notices.size()));
  for (const TikTokNotice &n : notices) counts[n.filterKey()] += 1;
  return counts;
}

// ---- action state --------------------------------------------------------------------------

std::optional<Conversation> findConversationFor(const TikTokNotice &notice, const QList<Conversation> &pool) {
  // Builds the whole index for a single look-up; for many notices over one pool, keep one
  // ConversationLookup instead.
  return ConversationLookup(pool).find(notice);
}

// Both hashes store positions in _pool, not conversations, so the pool must not be reordered or
// changed after this.
ConversationLookup::ConversationLookup(const QList<Conversation> &pool) : _pool(pool) {
  _byId.reserve(pool.size());
  _byUid.reserve(pool.size());
  for (qsizetype i = 0; i < pool.size(); ++i) {
    // Inserting only when the key is absent keeps the earliest position; a plain insert would let
    // a later duplicate replace it.
    if (!_byId.contains(pool[i]->id)) _byId.insert(pool[i]->id, i);
    const QString uid = pool[i]->userId.trimmed();
    // An empty uid may be indexed too, which does no harm because `find` never looks up an empty
    // key.
    if (!_byUid.contains(uid)) _byUid.insert(uid, i);
  }
}

// The steps run from the most specific link to the loosest, and a hit in an earlier step wins even
// if a later step would match nearer the front of the pool. An id that is not in the pool does not
// end the search; the actor's uid is tried next.
std::optional<Conversation> ConversationLookup::find(const TikTokNotice &notice) const {
  const QString conversationId = trimmed(notice.conversationId);
  if (!conversationId.isEmpty())
    if (const qsizetype i = _byId.value(conversationId, -1); i >= 0) return _pool[i];
  const QString actor = trimmed(notice.actorUserId);
  if (!actor.isEmpty())
    if (const qsizetype i = _byUid.value(actor, -1); i >= 0) return _pool[i];
  const QString target = trimmed(notice.targetId);
  if (!target.isEmpty()) {
    // The first conversation whose uid or id is the target.
    const qsizetype byUid = _byUid.value(target, -1);
    const qsizetype byId = _byId.value(target, -1);
    // -1 means no match and must not reach std::min, where it would win and index outside the
    // pool. With uid at 5 and id at 2 the result is entry 2; with uid at -1 and id at 2 it is also
    // entry 2.
    if (byUid >= 0 || byId >= 0) return _pool[byUid < 0 ? byId : byId < 0 ? byUid : std::min(byUid, byId)];
  }
  return std::nullopt;
}

// Opening and starting exclude each other: with a conversation the operator can open it, without
// one at most start one.
ActionState actionStateOf(const TikTokNotice &notice, const std::optional<Conversation> &conversation,
                          const std::optional<ChatUserProfileSnapshot> &peer) {
  ActionState s;
  if (!conversation) {
    // Starting needs both ends, the account that writes and the user written to; blanks count as
    // missing.
    s.canStartConversation = !trimmed(notice.accountId).isEmpty() && !trimmed(notice.actorUserId).isEmpty();
    if (!s.canStartConversation)
      s.reason = noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "暂未匹配到可用会话，请先同步会话或等待对方私信进入。"));
    return s;
  }
  s.canOpenConversation = true;
  // An unknown peer does not block the reply; only a profile marked deactivated does.
  if (!peer || !peer->isDeactivated) {
    s.canReply = true;
    return s;
  }
  s.reason = peer->sendBlockedReason().trimmed();
  // Replying is blocked here, so the reason must not stay empty; opening is still allowed, which
  // keeps reasonIsError false.
  if (s.reason.isEmpty()) s.reason = noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "当前会话暂不可发送私信"));
  return s;
}

// With states from actionStateOf, the result is "close" followed by open and reply, open alone,
// start alone, or nothing.
QStringList detailButtons(const ActionState &state) {
  QStringList buttons{QStringLiteral("close")};
  if (state.canOpenConversation) buttons << QStringLiteral("openConversation");
  if (state.canReply) buttons << QStringLiteral("reply");
  if (state.canStartConversation) buttons << QStringLiteral("startConversation");
  return buttons;
}

bool reasonIsError(const ActionState &state) { return !state.anyAllowed(); }

// ---- composer ------------------------------------------------------------------------------

QString composerName(const TikTokNotice &notice) {
  const QString nick = trimmed(notice.actorNickname);
  return nick.isEmpty() ? trimmed(notice.actorUserId) : nick;
}

QString composerTitle(const TikTokNotice &notice) {
  const QString name = composerName(notice);
  if (name.isEmpty()) return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "处理该条通知"));
  return noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "处理 %1 通知")).arg(name);
}

QString collapsedTitle(const TikTokNotice &notice) {
  const QString name = composerName(notice);
  return name.isEmpty() ? noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "当前通知")) : name;
}

// The order of the tests matters. Failure comes first, so a failed send keeps the typed text even
// when a delivery notice exists. The notice comes before `sent`, so a message that was sent with a
// notice shows a warning, not a success.
SendOutcome sendOutcomeOf(MessageStatus status, const std::optional<QString> &deliveryNotice) {
  if (status == MessageStatus::failed)
    return {Tone::error, noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "发送私信失败: %1"))
                             .arg(noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "消息未能发出"))),
            true};
  if (deliveryNotice && !deliveryNotice->trimmed().isEmpty()) return {Tone::warning, *deliveryNotice, false};
  if (status == MessageStatus::sent) return {Tone::success, noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "私信已发送")), false};
  if (status == MessageStatus::pending)
    return {Tone::warning, noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "私信已提交，等待 TikTok 确认")), false};
  return {Tone::warning, noticeText(QT_TRANSLATE_NOOP("NoticeTexts", "私信发送结果待确认，请刷新会话核对")), false};
}

// ---- the centre's grouped mode ----------------------------------------------------------------

QString previewIcon(const QString &section, const QString &kind) {
  if (section == QLatin1String("supervisor")) return QStringLiteral("supervisor");
  if (section == QLatin1String("system")) return QStringLiteral("megaphone");
  static const QHash<QString, QString> byKind{{QStringLiteral("like"), QStringLiteral("heart")},
                                              {QStringLiteral("comment"), QStringLiteral("comment")},
                                              {QStringLiteral("reply"), QStringLiteral("reply")},
                                              {QStringLiteral("mention"), QStringLiteral("at")},
                                              {QStringLiteral("follow"), QStringLiteral("person_add")},
                                              {QStringLiteral("message"), QStringLiteral("mail_unread")}};
  return byKind.value(kind, QStringLiteral("bell_ring"));
}

// Comment, follow, message and unknown kinds share the last line's colour, although previewIcon
// tells them apart.
QString previewColor(const QString &section, const QString &kind) {
  if (section == QLatin1String("supervisor")) return QStringLiteral("tertiary");
  if (section == QLatin1String("system")) return QStringLiteral("primary");
  if (kind == QLatin1String("like")) return QStringLiteral("error");
  if (kind == QLatin1String("reply")) return QStringLiteral("tertiary");
  if (kind == QLatin1String("mention")) return QStringLiteral("secondary");
  return QStringLiteral("primary");
}

// Outside the "tiktok" section the sender is dropped even when the account name is empty. In it,
// "Shop" and "Ann" give "Shop · Ann", and an empty account leaves "Ann".
QString previewMeta(const QString &section, const QString &accountName, const QString &senderName) {
  const QString account = accountName.trimmed();
  if (section != QLatin1String("tiktok")) return account;
  const QString sender = senderName.trimmed();
  if (!account.isEmpty() && !sender.isEmpty()) return account + QStringLiteral(" · ") + sender;
  return account.isEmpty() ? sender : account;
}

QString sectionCardIcon(const QString &section) {
  if (section == QLatin1String("supervisor")) return QStringLiteral("supervisor");
  if (section == QLatin1String("system")) return QStringLiteral("megaphone");
  return QStringLiteral("bell_ring");
}

}  // namespace notice_rules
