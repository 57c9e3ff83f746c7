/*
 * Turns a backend conversation row into a Conversation plus its meta map, and answers questions
 * about conversation ids. mapConversationRow runs the two halves in a fixed order:
 * mapToConversation settles ids, peer uid, name and avatar, then normalizeConversationMetaSnapshot
 * writes those settled values over the row's own keys. The clock, account uids, cached profiles,
 * pin choices and stored metas come from the ChatMappingContext, so no state is held here. Later,
 * conversationUserProfile starts from a stored meta and resolves the peer again by the same uid
 * rule.
 */
#include "core/models/conversation_mapping.h"

#include "core/json/chat_readers.h"
#include "core/json/json.h"
#include "core/models/chat_mapping_context.h"
#include "core/models/chat_profile_rules.h"
#include "core/utils/stable_hash.h"

using boost::json::object;
using chat_json::find;
using chat_json::trimmedTextOf;

namespace conversation_mapping {
namespace {

// Empty text is refused, so both uids that tiktokConversationUids returns hold at least one digit.
// The plain range test also refuses digits of other scripts.
bool isAsciiDigits(QStringView s) {
  if (s.isEmpty()) return false;
  for (const QChar c : s) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace

bool isGeneratedConversationId(QStringView id) { return id.trimmed().startsWith(kGeneratedIdPrefix); }

// The text is matched as it stands, so callers trim it first. "0:1:111:222" gives ("111", "222");
// "0:1:111:222:3" gives nothing, because the split is at the first colon and "222:3" is not all
// digits.
std::optional<std::pair<QString, QString>> tiktokConversationUids(QStringView id) {
  if (!id.startsWith(u"0:1:")) return std::nullopt;
  const QStringView rest = id.mid(4);
  const qsizetype colon = rest.indexOf(u':');
  if (colon < 0) return std::nullopt;
  const QStringView a = rest.left(colon);
  const QStringView b = rest.mid(colon + 1);
  if (!isAsciiDigits(a) || !isAsciiDigits(b)) return std::nullopt;
  return std::pair(a.toString(), b.toString());
}

// With own uid "222", the id "0:1:111:222" gives "111" whatever the fallback says, so the id
// outranks the uid a row names. An id that holds the own uid on neither side tells nothing about
// who the peer is, and the fallback is returned.
QString resolveConversationPeerUid(const QString &accountTikTokUid, const QString &conversationId,
                                   const QString &fallbackUid) {
  const QString id = conversationId.trimmed();
  const QString fallback = fallbackUid.trimmed();
  const QString own = accountTikTokUid.trimmed();
  if (id.isEmpty() || own.isEmpty()) return fallback;
  const auto uids = tiktokConversationUids(id);
  if (!uids) return fallback;
  if (uids->first == own && !uids->second.isEmpty()) return uids->second;
  if (uids->second == own && !uids->first.isEmpty()) return uids->first;
  return fallback;
}

// A blank account is not looked up. It leaves the own uid empty, which makes the other overload
// return the trimmed fallback.
QString resolveConversationPeerUid(const ChatMappingContext &ctx, const QString &accountId,
                                   const QString &conversationId, const QString &fallbackUid) {
  const QString account = accountId.trimmed();
  const QString own = account.isEmpty() ? QString() : ctx.tiktokUidForAccount(account);
  return resolveConversationPeerUid(own, conversationId, fallbackUid);
}

// Zero and negative values of "last_message_time" count as no time and pass the choice on to
// "updated_at". `nowMs` is handed in so that one row is mapped against a single clock reading.
qint64 normalizeConversationActivityTime(const object &row, qint64 nowMs) {
  const qint64 last = chat_json::parseInt(find(row, "last_message_time"));
  if (last > 0) return chat_json::normalizeEpochTimestamp(last, nowMs);
  return chat_json::normalizeTime(trimmedTextOf(find(row, "updated_at")), nowMs);
}

// The order of the hashed fields is part of the id. Changing it, or adding a field, gives the same
// row another id, and whatever is kept under the old one, such as a pin choice, is no longer
// found.
QString fallbackConversationId(const object &row, const QString &accountId) {
  const QString peer = trimmedTextOf(find(row, "participant_user_id"));
  const QString secUid = trimmedTextOf(find(row, "participant_sec_uid"));
  const QString username = trimmedTextOf(find(row, "participant_username"));
  const QString shortId = trimmedTextOf(find(row, "conversation_short_id"));
  stable_hash::Fnv1a64 hash;
  // One non-empty field of the four is enough to leave this branch. Here a change to any value in
  // the row, such as a new last message, changes the id as well.
  if (peer.isEmpty() && secUid.isEmpty() && username.isEmpty() && shortId.isEmpty()) {
    // Nothing names the peer: the row's whole content (in document order) stands for it.
    hash.text(accountId.trimmed()).bytes(json::serialize(boost::json::value(row)));
  } else {
    // Only identifying fields go in, sec uid and username included, so new messages or unread
    // counts leave the id as it was.
    hash.text(accountId.trimmed()).text(peer).text(secUid).text(username).text(shortId);
  }
  // Padded with zeros to a fixed width: a hash of 0x1a gives "conv-000000000000001a".
  return kGeneratedIdPrefix.toString() + QStringLiteral("%1").arg(hash.value(), 16, 16, QLatin1Char('0'));
}

// The steps build on each other: the account and row id give the peer uid, the uid finds the
// cached profile, and the profile feeds the avatar and name. The summary message and the
// conversation then share those results, so they agree on peer, name, avatar and time.
Conversation mapToConversation(const object &row, const QString &fallbackAccountId, const ChatMappingContext &ctx) {
  const qint64 nowMs = ctx.nowMs();
  const MediaUrlContext &media = ctx.mediaUrlContext();
  // 1-3: ids and the peer uid.
  const QString rowId = trimmedTextOf(chat_json::presentOr(row, "conversation_id", "id"));
  // The fallback account is used only when "account_id" is not present. A value that is present
  // but blank leaves the account id empty.
  const boost::json::value *account = find(row, "account_id");
  const QString accountId = chat_json::isPresent(account) ? trimmedTextOf(account) : fallbackAccountId.trimmed();
  // Gets the row's own id, not a generated one. A row without an id therefore relies on its
  // "participant_user_id" alone.
  QString peerUid =
      resolveConversationPeerUid(ctx, accountId, rowId, trimmedTextOf(find(row, "participant_user_id")));
  // 4: what the row says of the peer.
  const QString secUid = trimmedTextOf(find(row, "participant_sec_uid"));
  const QString username = trimmedTextOf(find(row, "participant_username"));
  const QString nickname = trimmedTextOf(find(row, "participant_nickname"));
  const chat_json::MapRef relation = chat_json::asMap(find(row, "follower_relation"));
  // 5: the cached profile, by uid or else by sec uid (which then names the peer).
  std::optional<ChatUserProfile> profile;
  // A known uid decides alone: when the cache has no profile for it, the sec uid is not tried. The
  // sec uid lookup serves rows without a uid, and if it finds nothing the peer uid stays empty.
  if (!peerUid.isEmpty()) {
    profile = ctx.profileByUid(peerUid);
  } else {
    profile = secUid.isEmpty() ? std::nullopt : ctx.profileBySecUid(secUid);
    peerUid = profile ? (*profile)->uid.trimmed() : QString();
  }
  // 6-7: avatar and name.
  const QString cachedAvatar = profile ? (*profile)->avatarUrl : QString();
  // Order matters: the row's own avatar stands first, then those of the follower relation, and the
  // cached profile's comes last.
  const QString avatar = chat_profile::resolveAvatarUrlFromCandidates(
      {find(row, "participant_avatar"), relation.find("avatar"), relation.find("avatar_larger"),
       relation.find("avatar_medium"), relation.find("avatar_thumb"), cachedAvatar},
      media);
  const QString name = chat_profile::resolveUserDisplayName(nickname, profile, peerUid, username);
  // 8-10: last message text, time, flags and unread.
  const boost::json::value *lastMessage = find(row, "last_message");
  const QString lastText = chat_json::isPresent(lastMessage) ? chat_json::textOf(lastMessage) : QString();
  const qint64 activityMs = normalizeConversationActivityTime(row, nowMs);
  const bool pinned = chat_json::parseBool(find(row, "is_pinned"));
  const bool muted = chat_json::parseBool(find(row, "is_muted"));
  const qint64 unread = chat_json::parseInt(find(row, "unread_count"), 0);
  // 11: the summary message.
  MessageFields summary;
  summary.id = QStringLiteral("summary-") + rowId;
  summary.senderId = peerUid;
  summary.senderName = name;
  summary.title = name;
  // An empty result leaves the optional avatar unset, so "no avatar" is not stored as an empty
  // URL. The same holds for userAvatar below.
  if (!avatar.isEmpty()) summary.avatar = avatar;
  summary.content = lastText;
  summary.type = MessageType::text;
  summary.timestampMs = activityMs;
  summary.isRead = unread == 0;
  summary.isMe = false;
  summary.status = MessageStatus::sent;
  // 12-13
  ConversationFields f;
  f.id = rowId.isEmpty() ? fallbackConversationId(row, accountId) : rowId;
  f.accountId = accountId;
  f.userId = peerUid;
  f.userName = name;
  if (!avatar.isEmpty()) f.userAvatar = avatar;
  f.lastMessage = Message(std::move(summary));
  // A negative count becomes 0: -3 from the backend is kept as 0.
  f.unreadCount = std::max<qint64>(unread, 0);
  f.lastActiveTimeMs = activityMs;
  f.isPinned = pinned;
  f.isMuted = muted;
  // Looked up by the final ids, so it must follow the assignment of f.id, which may be a generated
  // one. A stored choice of false also wins over a row that says pinned; without a choice the
  // row's flag stays.
  const std::optional<bool> pinOverride = ctx.pinOverride(f.accountId, f.id);
  if (pinOverride) f.isPinned = *pinOverride;
  return Conversation(std::move(f));
}

// The explicit copy is a temporary, which selects the overload that consumes its row. The caller's
// row stays untouched.
object normalizeConversationMetaSnapshot(const Conversation &conversation, const object &row,
                                         const ChatMappingContext &ctx) {
  return normalizeConversationMetaSnapshot(conversation, object(row), ctx);
}

object normalizeConversationMetaSnapshot(const Conversation &conversation, object &&row,
                                         const ChatMappingContext &ctx) {
  QString conversationId = conversation->id.trimmed();
  if (conversationId.isEmpty()) conversationId = trimmedTextOf(chat_json::presentOr(row, "conversation_id", "id"));
  QString accountId = conversation->accountId.trimmed();
  if (accountId.isEmpty()) accountId = trimmedTextOf(find(row, "account_id"));
  const QString peerUid = chat_json::firstNonEmptyText(
      {conversation->userId,
       resolveConversationPeerUid(ctx, accountId, conversationId, trimmedTextOf(find(row, "participant_user_id")))});
  // Here the row's value stands ahead of the conversation's, the reverse of the name below. The
  // conversation's avatar brings in what was found in the follower relation or the cached profile.
  const QString avatar = chat_profile::resolveAvatarUrlFromCandidates(
      {find(row, "participant_avatar"), conversation->userAvatar.value_or(QString())}, ctx.mediaUrlContext());
  const QString name = chat_json::firstNonEmptyText({conversation->userName,
                                                     trimmedTextOf(find(row, "participant_nickname")),
                                                     trimmedTextOf(find(row, "participant_username"))});
  // The row is emptied here, so each read of it has to be done above this line. The assignments
  // that follow replace a key's value or add the key when the row lacked it.
  object meta = std::move(row);
  meta["conversation_id"] = json::str(conversationId);
  meta["account_id"] = json::str(accountId);
  meta["participant_user_id"] = json::str(peerUid);
  meta["participant_nickname"] = json::str(name);
  meta["participant_avatar"] = json::str(avatar);
  return meta;
}

std::pair<Conversation, object> mapConversationRow(const object &row, const QString &fallbackAccountId,
                                                   const ChatMappingContext &ctx) {
  // Has to come first, as the meta is built from the finished conversation. The row is needed by
  // both steps and is therefore copied, not moved.
  Conversation conversation = mapToConversation(row, fallbackAccountId, ctx);
  object meta = normalizeConversationMetaSnapshot(conversation, row, ctx);
  return {std::move(conversation), std::move(meta)};
}

bool isSyntheticNotificationConversation(const QString &accountId, const QString &conversationId) {
  const QStringView account = QStringView(accountId).trimmed();
  const QStringView id = QStringView(conversationId).trimmed();
  if (account.isEmpty() || id.isEmpty()) return true;
  // Lower-casing changes a text's length only where it leaves a letter outside ASCII (a dotted
  // capital I), so a text of another length than an (ASCII) notice name never lowers to it:
  // the usual row, a long id, is told by its length, with nothing copied or lowered.
  auto lowersTo = [](QStringView text, QLatin1String name) {
    return text.size() == name.size() && text.toString().toLower() == name;
  };
  // The account "system" settles it whatever the conversation id is. The other notice names are
  // compared with the id only.
  if (lowersTo(account, QLatin1String("system"))) return true;
  static constexpr QLatin1String kNoticeIds[] = {QLatin1String("system"),         QLatin1String("supervisor"),
                                                 QLatin1String("broadcast"),      QLatin1String("system-demo"),
                                                 QLatin1String("supervisor-demo"), QLatin1String("broadcast-demo")};
  for (const QLatin1String name : kNoticeIds)
    if (lowersTo(id, name)) return true;
  return false;
}

// Only the searched id is trimmed; it is then compared exactly, case included. This fits the ids
// mapToConversation produces, which are trimmed already.
std::optional<Conversation> findConversationInList(const QList<Conversation> &list, const QString &conversationId) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  for (const Conversation &c : list) {
    if (c->id == id) return c;
  }
  return std::nullopt;
}

// The list's own order decides; neither pins nor activity times are looked at.
std::optional<Conversation> pickFirstSelectableConversation(const QList<Conversation> &list) {
  for (const Conversation &c : list) {
    if (!isSyntheticNotificationConversation(c->accountId, c->id)) return c;
  }
  return std::nullopt;
}

std::optional<ChatUserProfileSnapshot> conversationUserProfile(const QString &conversationId,
                                                               const ChatMappingContext &ctx) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  const object *meta = ctx.conversationMeta(id);
  if (!meta || meta->empty()) return std::nullopt;
  // Resolved anew from the meta, so an account whose TikTok uid is known by now can yield the peer
  // from the conversation id even if the stored uid is blank.
  const QString peerUid = resolveConversationPeerUid(ctx, trimmedTextOf(find(*meta, "account_id")), id,
                                                     trimmedTextOf(find(*meta, "participant_user_id")));
  if (peerUid.isEmpty()) return std::nullopt;
  std::optional<ChatUserProfile> profile = ctx.profileByUid(peerUid);
  if (!profile) {
    // Not cached: what the meta names, kept out of the cache.
    profile = ChatUserProfile({.uid = peerUid,
                               .secUid = trimmedTextOf(find(*meta, "participant_sec_uid")),
                               .uniqueId = trimmedTextOf(find(*meta, "participant_username")),
                               .nickname = trimmedTextOf(find(*meta, "participant_nickname")),
                               .avatarUrl = trimmedTextOf(find(*meta, "participant_avatar")),
                               .updatedAtMs = 0});
  }
  if (!profile->hasValue()) return std::nullopt;
  // The follower relation is read from the meta in both cases, whether the profile came from the
  // cache or was put together above.
  return ChatUserProfileSnapshot::fromProfile(*profile, parseFollowerRelationSnapshot(*meta));
}

}  // namespace conversation_mapping
