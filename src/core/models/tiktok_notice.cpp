/*
 * Turns the backend's loosely shaped JSON into notices, and notices into cache text and back. A
 * record goes through readRecord: fields are looked up in the outer object and its nested `raw`
 * object, records that are only metadata or really a direct message are dropped, and only then are
 * the id, the read flag, the title and a fallback content settled. The type key and the video id
 * are not stored: each call works them out from the kept raw record, which is why the cache
 * carries that record too. The last part reads sync, unread and read-all replies, where a key may
 * come in either of two spellings.
 */
#include "core/models/tiktok_notice.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "core/json/chat_readers.h"
#include "core/json/json.h"
#include "core/l10n/translations.h"
#include "core/utils/stable_hash.h"

namespace bj = boost::json;

namespace {

// Has to stay the same word as the context written in each QT_TRANSLATE_NOOP of this file. The
// macro needs a literal there, and a lookup under another context would find no translation and
// give back the source text.
const char *const kCtx = "TikTokNotice";

// The kinds' titles and contents, translated once per language: a synchronised page maps
// each of its records to a title and often a fallback content, and every translation asks
// each installed translator in turn. Keyed by the source text's address (each text below is
// one literal).
const QString &translated(const char *text) {
  // One table per thread, so no lock is needed. The revision starts at the largest 64-bit value,
  // so that the first call sees a difference and takes over the current one.
  struct Texts {
    quint64 revision = ~quint64(0);
    QHash<const char *, QString> byText;
  };
  thread_local Texts texts;
  // A change of language shows up as a new revision; without the clearing, texts of the former
  // language would go on being handed out.
  if (const quint64 revision = l10n::textsRevision(); revision != texts.revision) {
    texts.byText.clear();
    texts.revision = revision;
  }
  // The returned reference points into the table. A later call may insert, which can move the
  // entries, or clear them, so use or copy the text before calling again.
  auto it = texts.byText.find(text);
  if (it == texts.byText.end()) it = texts.byText.insert(text, QCoreApplication::translate(kCtx, text));
  return *it;
}

// The macro only marks these literals for extraction; the lookup happens in translated(), at the
// moment a text is needed.
constexpr const char *kPlaceholder = QT_TRANSLATE_NOOP("TikTokNotice", "收到 TikTok 通知");
constexpr const char *kSomeUser = QT_TRANSLATE_NOOP("TikTokNotice", "TikTok 用户");
constexpr const char *kUserById = QT_TRANSLATE_NOOP("TikTokNotice", "用户 %1");
constexpr const char *kTarget = QT_TRANSLATE_NOOP("TikTokNotice", "，目标：%1");

// Stands in for a missing nested object, as a static so that the reference outlives the call.
const bj::object &emptyObject() {
  static const bj::object empty;
  return empty;
}

// Both bounds are inclusive, and only the digits 0 to 9 count, not the digits of other scripts
// that QChar::isDigit would accept. With min = 1 a blank text fails.
bool allDigits(QStringView text, int min, int max) {
  if (text.size() < min || text.size() > max) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString textIn(const bj::object &o, std::string_view key) { return chat_json::trimmedTextOf(chat_json::find(o, key)); }

}  // namespace

// ---- the record --------------------------------------------------------------------------

QString TikTokNotice::rawText(const char *key) const {
  return raw ? chat_json::trimmedTextOf(chat_json::find(*raw, key)) : QString();
}

QString TikTokNotice::notificationType() const {
  const QString type = rawText("notification_type");
  return type.isEmpty() ? actionType : type;
}

QString TikTokNotice::typeKey() const { return tiktok_notice::normalizeTypeKey(notificationType()); }

QString TikTokNotice::filterKey() const {
  const QString key = typeKey();
  if (key == u"system" || key == u"account_updates" || key == u"promote") return QStringLiteral("system");
  return key;
}

QString TikTokNotice::videoId() const {
  return tiktok_notice::videoIdOf(rawText("video_id"), schema(), targetId, targetType);
}

bool TikTokNotice::hasVideo() const {
  bool ok = false;
  // A text that is no number leaves `ok` false. The account test stands first because videoId()
  // may have to run several pattern searches, which the && then spares.
  const qint64 account = accountId.toLongLong(&ok);
  return ok && account > 0 && !videoId().isEmpty();
}

QString TikTokNotice::selectionKey() const { return chat_json::pairKey(accountId, id); }

TikTokNotice TikTokNotice::withRead(bool read) const {
  // The copy points to the same raw record; only the flag differs.
  TikTokNotice copy = *this;
  copy.isRead = read;
  return copy;
}

bool TikTokNotice::operator==(const TikTokNotice &o) const {
  // The raw records are equal when they are the same object, or hold the same content, or when one
  // is absent and the other empty. The last case arises from the cache: toCacheJson writes an
  // absent record as {}, and fromCacheJson reads that as an empty object, so a notice still equals
  // itself after the round trip.
  const bool sameRaw = raw == o.raw || (raw && o.raw && *raw == *o.raw) || (!raw && o.raw && o.raw->empty()) ||
                       (raw && !o.raw && raw->empty());
  return id == o.id && accountId == o.accountId && actionType == o.actionType && targetType == o.targetType &&
         targetId == o.targetId && actorUserId == o.actorUserId && actorNickname == o.actorNickname &&
         conversationId == o.conversationId && title == o.title && content == o.content &&
         createdAtMs == o.createdAtMs && isRead == o.isRead && sameRaw;
}

namespace tiktok_notice {

// ---- vocabulary and texts ------------------------------------------------------------------

QString normalizeTypeKey(QStringView type) {
  const QString t = type.trimmed().toString().toLower();
  if (t == u"like") return QStringLiteral("like");
  if (t == u"comment" || t == u"reply") return QStringLiteral("comment");
  if (t == u"follow") return QStringLiteral("follow");
  if (t == u"mention") return QStringLiteral("mention");
  if (t == u"profile_view" || t == u"profile_visitor") return QStringLiteral("profile_view");
  if (t == u"favorite") return QStringLiteral("favorite");
  if (t == u"account_updates") return QStringLiteral("account_updates");
  if (t == u"system") return QStringLiteral("system");
  if (t == u"promote") return QStringLiteral("promote");
  if (t == u"message") return QStringLiteral("message");
  return QStringLiteral("other");
}

// The counterpart of filterKey(), which folds the same three types back into "system". A type
// added to one has to be added to the other, or the panel asks for notices that it then filters
// out.
QString backendTypeQuery(const QString &typeKey) {
  const QString t = typeKey.trimmed().toLower();
  return t == u"system" ? QStringLiteral("system,account_updates,promote") : t;
}

QString cleanupContent(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return t;
  // A message followed by a JSON block keeps only its words: "hello\n{"a":1}" becomes "hello".
  // This runs before the line breaks are replaced below, since it needs them to find the block.
  if (const qsizetype cut = t.indexOf(QLatin1String("\n{")); cut > 0) return t.left(cut).trimmed();
  // The blank result tells readRecord that the record has no words of its own, so that it builds a
  // fallback text.
  if (t.startsWith(u'{') && t.endsWith(u'}')) return QString();
  QString flat = t;
  // Each break character is replaced on its own, so "a\r\nb" comes out with two spaces.
  flat.replace(u'\r', u' ').replace(u'\n', u' ');
  return flat.trimmed();
}

bool looksLikeConversationId(const QString &text) {
  // "0:1:ab_1:cd-2" matches; "0:1:ab" does not, as the second segment is missing.
  static const QRegularExpression pattern(QStringLiteral("^0:1:[0-9A-Za-z_-]+:[0-9A-Za-z_-]+$"));
  const QString t = text.trimmed();
  return !t.isEmpty() && pattern.match(t).hasMatch();
}

QString placeholderText() { return translated(kPlaceholder); }

QString buildTitle(const QString &actionType, const QString &actorNickname, const QString &actorUserId) {
  // The actor is named by nickname, else by user id, else by the general word for a user.
  QString actor = actorNickname;
  if (actor.isEmpty()) {
    actor = actorUserId.isEmpty() ? translated(kSomeUser) : translated(kUserById).arg(actorUserId);
  }
  // The action word itself is compared, not its normalised key: normalizeTypeKey folds "reply"
  // into "comment", and the two have different titles here. Words without a branch, such as
  // "favorite", keep the general pattern.
  const QString a = actionType.toLower();
  const char *pattern = QT_TRANSLATE_NOOP("TikTokNotice", "%1 发来一条通知");
  if (a == u"like") pattern = QT_TRANSLATE_NOOP("TikTokNotice", "%1 点赞了你的内容");
  else if (a == u"comment") pattern = QT_TRANSLATE_NOOP("TikTokNotice", "%1 评论了你的内容");
  else if (a == u"reply") pattern = QT_TRANSLATE_NOOP("TikTokNotice", "%1 回复了你的评论");
  else if (a == u"mention") pattern = QT_TRANSLATE_NOOP("TikTokNotice", "%1 提及了你");
  else if (a == u"follow") pattern = QT_TRANSLATE_NOOP("TikTokNotice", "%1 关注了你");
  return translated(pattern).arg(actor);
}

QString buildFallbackContent(const QString &actionType, const QString &targetId) {
  // Takes the same action words as buildTitle. For "like" with target 123 the untranslated result
  // is "收到一条 TikTok 点赞 通知，目标：123"; without a target the last part is left out.
  const QString a = actionType.toLower();
  const char *pattern = QT_TRANSLATE_NOOP("TikTokNotice", "收到一条 TikTok 通知 通知");
  if (a == u"like") pattern = QT_TRANSLATE_NOOP("TikTokNotice", "收到一条 TikTok 点赞 通知");
  else if (a == u"comment") pattern = QT_TRANSLATE_NOOP("TikTokNotice", "收到一条 TikTok 评论 通知");
  else if (a == u"reply") pattern = QT_TRANSLATE_NOOP("TikTokNotice", "收到一条 TikTok 回复 通知");
  else if (a == u"mention") pattern = QT_TRANSLATE_NOOP("TikTokNotice", "收到一条 TikTok 提及 通知");
  else if (a == u"follow") pattern = QT_TRANSLATE_NOOP("TikTokNotice", "收到一条 TikTok 关注 通知");
  QString text = translated(pattern);
  if (!targetId.isEmpty()) text += translated(kTarget).arg(targetId);
  return text;
}

QString videoIdOf(const QString &rawVideoId, const QString &schema, const QString &targetId,
                  const QString &targetType) {
  // An id the backend names outright wins over anything found in an address.
  if (allDigits(rawVideoId, 1, 32)) return rawVideoId;
  static const QRegularExpression patterns[] = {
      QRegularExpression(QStringLiteral("/video/(\\d{1,32})")),
      QRegularExpression(QStringLiteral("aweme/detail/(\\d{1,32})")),
      QRegularExpression(QStringLiteral("(?:aweme_id|item_id)[=:/](\\d{1,32})"),
                         QRegularExpression::CaseInsensitiveOption),
  };
  // The candidates form the outer loop, so a match of any pattern in the schema beats every match
  // in the target id. Within one text the order of the patterns decides:
  // "aweme/detail/73?item_id=9" gives 73.
  for (const QString *candidate : {&schema, &targetId}) {
    if (candidate->isEmpty()) continue;
    for (const QRegularExpression &p : patterns)
      if (const QRegularExpressionMatch m = p.match(*candidate); m.hasMatch()) return m.captured(1);
  }
  // A bare number does not say what it names, so it counts as a video id only when the target type
  // says "video".
  if (targetType == u"video" && allDigits(targetId, 1, 32)) return targetId;
  return QString();
}

QString stableIdOf(const QString &accountId, const QString &actionType, const QString &targetType,
                   const QString &targetId, const QString &actorUserId, const QString &content) {
  stable_hash::Fnv1a64 h;
  // The order and choice of these fields are part of the id. Changing either gives the same record
  // a new id, which no longer matches the one in an existing cache.
  h.text(accountId).text(actionType).text(targetType).text(targetId).text(actorUserId).text(content);
  // Padded to 16 hexadecimal digits, so that the ids have one length: a value of 0x1f gives
  // "h:000000000000001f".
  return QStringLiteral("h:") + QString::number(h.value(), 16).rightJustified(16, u'0');
}

// ---- reading a backend record ---------------------------------------------------------------

namespace {

bool isMetadataOnly(const bj::object &inner, const TikTokNotice &n) {
  // The list has to be there and be empty. A record without the key, or with entries in it, is
  // kept.
  const bj::value *lists = chat_json::find(inner, "notice_lists");
  if (!lists || !lists->is_array() || !lists->as_array().empty()) return false;
  // From here on, one sign of an actor, a conversation, an id or a text is enough to keep the
  // record.
  if (!n.actorUserId.isEmpty() || !n.actorNickname.isEmpty() || !n.conversationId.isEmpty()) return false;
  for (const char *key : {"notice_id", "notification_id", "aweme_id", "comment_id", "uid", "user_id", "text", "title"})
    if (!textIn(inner, key).isEmpty()) return false;
  if (n.actionType.toLower() != u"notification" || n.targetType.toLower() != u"notification") return false;
  return n.content.isEmpty() || n.content == placeholderText();
}

bool isDirectMessage(const TikTokNotice &n) {
  // Only records with the general type words come into question; a like or a comment is not taken
  // for a direct message, whatever its target id looks like.
  if (n.actionType.trimmed().toLower() != u"notification" || n.targetType.trimmed().toLower() != u"notification")
    return false;
  // Some records carry the conversation id as their target id.
  const QString conversation = n.conversationId.isEmpty() ? n.targetId : n.conversationId;
  if (!looksLikeConversationId(conversation)) return false;
  const QString content = n.content.trimmed();
  // Each of these contents keeps the record as a notice: none, a number of one to four digits such
  // as "12", or a text that opens with the placeholder. "12345" goes on to the word test, where a
  // mention of a conversation, private message or request keeps it too.
  if (content.isEmpty() || allDigits(content, 1, 4) || content.startsWith(placeholderText())) return false;
  for (const char *word : {"会话", "私信", "请求", "conversation", "direct message", "request"})
    if (content.contains(QString::fromUtf8(word))) return false;
  return true;
}

}  // namespace

namespace {

// `owned`: the record itself, when the caller hands it over: it becomes the notice's raw
// record without a copy, once everything has been read from it.
std::optional<TikTokNotice> readRecord(const bj::object &record, qint64 nowMs, bj::object *owned) {
  if (record.empty()) return std::nullopt;
  // `inner` refers into what `innerRef` holds, so `innerRef` has to live as long as `inner` is
  // read.
  const chat_json::MapRef innerRef = chat_json::asMap(chat_json::find(record, "raw"));
  const bj::object &inner = innerRef.get() ? *innerRef : emptyObject();
  // Each candidate is a pair: true for the outer record or false for the nested one, and the key.
  // The first text that is not blank wins, so the order of a list is its priority.
  auto first = [&](std::initializer_list<std::pair<bool, const char *>> candidates) {
    for (const auto &[outer, key] : candidates)
      if (QString t = textIn(outer ? record : inner, key); !t.isEmpty()) return t;
    return QString();
  };
  TikTokNotice n;
  n.accountId = first({{true, "account_id"}, {false, "account_id"}});
  if (n.accountId.isEmpty()) return std::nullopt;
  // Assigned only when found, so that the struct's default "notification" stays otherwise.
  // isMetadataOnly and isDirectMessage compare with that word.
  if (QString t = first({{true, "action_type"}, {false, "action_type"}}); !t.isEmpty()) n.actionType = t;
  if (QString t = first({{true, "target_type"}, {false, "target_type"}}); !t.isEmpty()) n.targetType = t;
  n.targetId = first({{true, "target_id"}, {false, "target_id"}, {true, "event_id"}});
  n.actorUserId =
      first({{true, "actor_user_id"}, {false, "actor_user_id"}, {false, "content_sender_id"}, {false, "notification_sender"}});
  n.actorNickname = first({{true, "actor_nickname"}, {false, "actor_nickname"}, {false, "nickname"}});
  n.conversationId = first({{true, "conversation_id"}, {false, "conversation_id"},
                            {false, "notification_conversation_id"}, {false, "content_conversation_id"}});
  const QString timeText = first({{true, "created_at"}, {false, "created_at"}, {false, "notification_timestamp"}});
  // The time is read twice, with clocks one millisecond apart. A readable time gives the same
  // figure both times; a fallback follows the clock, say 1000 and then 1001, and so gives itself
  // away.
  n.createdAtMs = chat_json::normalizeTime(timeText, nowMs);
  // A time that the rule could not read stands in for "now": it is not the record's own.
  const bool ownTime = !timeText.isEmpty() && n.createdAtMs == chat_json::normalizeTime(timeText, nowMs + 1);
  n.content = cleanupContent(first({{true, "content"}, {false, "notification_text"}, {false, "content"}}));
  // Both tests look at the content as the record gave it. They have to run before the fallback
  // content is filled in below, which would make a metadata record look as if it had a text.
  if (isMetadataOnly(inner, n) || isDirectMessage(n)) return std::nullopt;

  n.id = first({{true, "interaction_id"}, {true, "id"}, {true, "event_id"}});
  // With a time of its own the id reads like "7|like|video|99|1700000000000". Without one the
  // clock's time must stay out, or each fetch would make a new notice. The hash also has to be
  // taken before the fallback content is built, as that text changes with the window's language.
  if (n.id.isEmpty()) {
    n.id = ownTime ? QStringList{n.accountId, n.actionType, n.targetType, n.targetId, QString::number(n.createdAtMs)}
                         .join(u'|')
                   : stableIdOf(n.accountId, n.actionType, n.targetType, n.targetId, n.actorUserId, n.content);
  }
  // The outer record's flag decides under either spelling; the nested one is asked only when the
  // outer has none.
  const bj::value *read = chat_json::firstPresent(record, {"is_read", "isRead"});
  if (!read) read = chat_json::firstPresent(inner, {"is_read", "isRead"});
  n.isRead = chat_json::parseBool(read);
  n.title = buildTitle(n.actionType, n.actorNickname, n.actorUserId);
  if (n.content.isEmpty()) n.content = buildFallbackContent(n.actionType, n.targetId);
  // Has to stay the last read: with `owned` set, `record` is that same object, and `inner` may
  // point into it, so both are spent after the move.
  n.raw = owned ? std::make_shared<const bj::object>(std::move(*owned)) : std::make_shared<const bj::object>(record);
  return n;
}

}  // namespace

std::optional<TikTokNotice> fromRecord(const bj::object &record, qint64 nowMs) {
  return readRecord(record, nowMs, nullptr);
}

// The record is passed twice, once to read and once to give away. When no notice results it is
// left as it was, since those returns come before the move.
std::optional<TikTokNotice> fromRecord(bj::object &&record, qint64 nowMs) { return readRecord(record, nowMs, &record); }

// ---- the cache ---------------------------------------------------------------------------

bj::object toCacheJson(const TikTokNotice &n) {
  bj::object o;
  o["id"] = json::str(n.id);
  o["account_id"] = json::str(n.accountId);
  o["action_type"] = json::str(n.actionType);
  o["target_type"] = json::str(n.targetType);
  o["target_id"] = json::str(n.targetId);
  o["actor_user_id"] = json::str(n.actorUserId);
  o["actor_nickname"] = json::str(n.actorNickname);
  o["conversation_id"] = json::str(n.conversationId);
  o["title"] = json::str(n.title);
  o["content"] = json::str(n.content);
  o["created_at_ms"] = n.createdAtMs;
  o["is_read"] = n.isRead;
  o["raw"] = n.raw ? *n.raw : bj::object();
  return o;
}

namespace {

// The cache's flag: a number by its integer part, texts true/1/yes/on.
bool cacheBool(const bj::value *v) {
  if (!v || v->is_null()) return false;
  if (v->is_bool()) return v->as_bool();
  if (v->is_int64()) return v->as_int64() != 0;
  if (v->is_uint64()) return v->as_uint64() != 0;
  // The cast drops the fraction: 0.9 is false, 1.2 is true.
  if (v->is_double()) return qint64(v->as_double()) != 0;
  const QString t = chat_json::textOf(v).trimmed().toLower();
  return t == u"true" || t == u"1" || t == u"yes" || t == u"on";
}

}  // namespace

std::optional<TikTokNotice> fromCacheJson(const bj::object &e) {
  TikTokNotice n;
  n.id = textIn(e, "id");
  n.accountId = textIn(e, "account_id");
  if (n.id.isEmpty() || n.accountId.isEmpty()) return std::nullopt;
  // Taken as stored: a missing word becomes blank here and does not fall back to "notification" as
  // in readRecord.
  n.actionType = textIn(e, "action_type");
  n.targetType = textIn(e, "target_type");
  n.targetId = textIn(e, "target_id");
  n.actorUserId = textIn(e, "actor_user_id");
  n.actorNickname = textIn(e, "actor_nickname");
  n.conversationId = textIn(e, "conversation_id");
  // Title and content are not trimmed, cleaned or rebuilt, so they stay in the language in which
  // they were stored.
  n.title = chat_json::textOf(chat_json::find(e, "title"));
  n.content = chat_json::textOf(chat_json::find(e, "content"));
  // Goes through the text form, so a number and its text both work. An unreadable time becomes 0,
  // which decodeCache sorts behind the dated notices.
  n.createdAtMs = chat_json::readWholeInteger(chat_json::textOf(chat_json::find(e, "created_at_ms"))).value_or(0);
  n.isRead = cacheBool(chat_json::find(e, "is_read"));
  const bj::value *raw = chat_json::find(e, "raw");
  n.raw = std::make_shared<const bj::object>(raw && raw->is_object() ? raw->as_object() : bj::object());
  return n;
}

QByteArray encodeCache(const QList<TikTokNotice> &notices, int limit) {
  bj::array list;
  // The first `limit` notices are kept in the order given, without sorting, so the caller passes
  // the newest first. `limit` must not be negative, as the count is turned into an unsigned size.
  const qsizetype n = std::min<qsizetype>(limit, notices.size());
  list.reserve(std::size_t(n));
  for (qsizetype i = 0; i < n; ++i) list.push_back(toCacheJson(notices.at(i)));
  return json::serialize(list);
}

std::optional<QList<TikTokNotice>> decodeCache(const QByteArray &text, int limit) {
  std::optional<bj::value> parsed = json::tryParse(text);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  QList<TikTokNotice> out;
  for (const bj::value &element : parsed->as_array()) {
    const chat_json::MapRef entry = chat_json::asMap(&element);
    // One unusable element is skipped and does not cost the rest of the cache.
    if (entry.empty()) continue;
    if (std::optional<TikTokNotice> n = fromCacheJson(*entry)) out.append(std::move(*n));
  }
  // Sorted before the cut, so that the oldest fall away: times 5, 9, 7 with a limit of 2 leave 9
  // and 7. The stable sort keeps notices of the same time in their stored order.
  std::stable_sort(out.begin(), out.end(),
                   [](const TikTokNotice &a, const TikTokNotice &b) { return a.createdAtMs > b.createdAtMs; });
  if (out.size() > limit) out.resize(limit);
  return out;
}

// ---- replies ---------------------------------------------------------------------------------

namespace {

// The per-account entries of a sync reply (under data.accounts, or accounts).
chat_json::ListRef syncEntriesOf(const bj::object &reply) {
  const bj::value *data = chat_json::find(reply, "data");
  // Once `data` is found only it is searched; `accounts` at the top level counts only without it.
  const chat_json::MapRef body = data ? chat_json::asMap(data) : chat_json::MapRef(&reply);
  return chat_json::asListIn(body, body.find("accounts"));
}

// Whether the entry's cells read as `held` (the cells read of another entry).
bool sameCells(const bj::value *cells, const QList<bj::object> &held) {
  // `at` counts the cells that are not empty, since syncSnapshotFrom leaves out the empty ones as
  // well; the two loops have to skip alike. The final comparison catches a shorter entry: one
  // equal cell against two held ones ends at 1, not 2.
  qsizetype at = 0;
  if (cells && cells->is_array()) {
    for (const bj::value &c : cells->as_array()) {
      const chat_json::MapRef cell = chat_json::asMap(&c);
      if (cell.empty()) continue;
      if (at == held.size() || *cell != held.at(at)) return false;
      ++at;
    }
  }
  return at == held.size();
}

// `sharedCells`: the cells read of an earlier entry of the reply. Accounts show the same
// entrances as a rule: an entry whose cells read the same shares that list instead of holding
// a copy of its own (and the list read becomes the one the next entry is compared with).
TikTokNoticeSyncSnapshot syncSnapshotFrom(const chat_json::MapRef &entry, QList<bj::object> *sharedCells = nullptr) {
  TikTokNoticeSyncSnapshot s;
  s.inboxCount = chat_json::parseInt(entry.find("inbox_count"));
  s.newItems = chat_json::parseInt(entry.find("new_items"));
  const bj::value *cells = entry.find("cells");
  // Assigning a QList shares its storage, so no cell is copied here. With entries X, X, none, X
  // the second shares the first one's list, the third resets it to empty, and the fourth copies
  // again.
  if (sharedCells && !sharedCells->isEmpty() && sameCells(cells, *sharedCells)) {
    s.cells = *sharedCells;
  } else {
    if (cells && cells->is_array())
      for (const bj::value &c : cells->as_array())
        if (const chat_json::MapRef cell = chat_json::asMap(&c); !cell.empty()) s.cells.append(*cell);
    if (sharedCells) *sharedCells = s.cells;
  }
  const bj::value *errors = entry.find("fetch_errors");
  // The second spelling is also tried when the first key is there but holds no list.
  if (!errors || !errors->is_array()) errors = entry.find("fetchErrors");
  if (errors && errors->is_array())
    for (const bj::value &e : errors->as_array())
      if (const QString t = chat_json::trimmedTextOf(&e); !t.isEmpty()) s.fetchErrors.append(t);
  return s;
}

}  // namespace

std::optional<TikTokNoticeSyncSnapshot> syncSnapshotOf(const bj::object &reply, const QString &accountId) {
  const QString account = accountId.trimmed();
  for (const bj::value &element : *syncEntriesOf(reply)) {
    const chat_json::MapRef entry = chat_json::asMap(&element);
    if (entry.empty() || chat_json::trimmedTextOf(entry.find("account_id")) != account) continue;
    return syncSnapshotFrom(entry);
  }
  return std::nullopt;
}

QHash<QString, TikTokNoticeSyncSnapshot> syncSnapshotsOf(const bj::object &reply, const QSet<QString> &accountIds) {
  QHash<QString, TikTokNoticeSyncSnapshot> out;
  QList<bj::object> sharedCells;
  for (const bj::value &element : *syncEntriesOf(reply)) {
    const chat_json::MapRef entry = chat_json::asMap(&element);
    if (entry.empty()) continue;
    const QString account = chat_json::trimmedTextOf(entry.find("account_id"));
    // The test on `out` makes the first entry of an account win; without it insert() would replace
    // that entry with a later one.
    if (account.isEmpty() || !accountIds.contains(account) || out.contains(account)) continue;
    out.insert(account, syncSnapshotFrom(entry, &sharedCells));
  }
  return out;
}

std::optional<qint64> unreadCountOf(const bj::object &reply) {
  const bj::value *v = chat_json::find(reply, "unread_count");
  if (!v) v = chat_json::find(reply, "unreadCount");
  if (!v) return std::nullopt;
  return chat_json::parseInt(v);
}

QList<QPair<QString, qint64>> unreadCountsOf(const bj::object &reply) {
  const bj::value *v = chat_json::find(reply, "unread_counts");
  if (!v) v = chat_json::find(reply, "unreadCounts");
  QList<QPair<QString, qint64>> out;
  const chat_json::MapRef counts = chat_json::asMap(v);
  for (const auto &entry : *counts) {
    const QString key = json::toQString(entry.key()).trimmed();
    // Keys that become equal when trimmed, such as "7" and " 7", stay two entries; nothing is
    // summed or replaced.
    if (!key.isEmpty()) out.append({key, chat_json::parseInt(&entry.value())});
  }
  return out;
}

QStringList affectedAccountIdsOf(const bj::object &reply) {
  const bj::value *v = chat_json::find(reply, "affected_account_ids");
  if (!v || !v->is_array()) v = chat_json::find(reply, "affectedAccountIds");
  QStringList out;
  if (v && v->is_array())
    for (const bj::value &e : v->as_array())
      if (const QString t = chat_json::trimmedTextOf(&e); !t.isEmpty()) out.append(t);
  return out;
}

bool needsFillIn(qint64 badge, int stored, int storedUnread) {
  if (badge <= 0) return false;
  // With a badge of 5, two stored notices are too few (2 < 3), while three with one unread will
  // do. With a badge of 1, a single unread notice is enough.
  return stored == 0 || storedUnread == 0 || stored < std::min<qint64>(badge, 3);
}

}  // namespace tiktok_notice
