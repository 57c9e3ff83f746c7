/*
 * Reduces loosely typed backend values to the flags, names and avatar addresses of a chat peer,
 * and applies them to messages. An avatar candidate is first reduced to one text, then passed
 * through AvatarUtils, and the first candidate with a non-empty result wins; an AvatarAddressMemo
 * can keep those answers between calls. mapProfileFromCollectResponse builds a whole profile from
 * a reply with these helpers. PeerProfileRule takes one profile, resolves what does not depend on
 * the message once, and can then be asked about many messages.
 */
#include "core/models/chat_profile_rules.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "core/json/chat_readers.h"
#include "core/json/json.h"
#include "core/utils/avatar_utils.h"

namespace chat_profile {
namespace {

// Nested avatar maps and lists deeper than this name no avatar (hostile input).
constexpr int kMaxAvatarDepth = 8;

// numberFlag relies on this check: whatever is neither double nor int64 it reads as uint64.
bool isNumber(const boost::json::value &v) { return v.is_int64() || v.is_uint64() || v.is_double(); }

// A number as a flag: true unless it truncates to 0. NaN names no flag.
std::optional<bool> numberFlag(const boost::json::value &v) {
  if (v.is_double()) {
    const double d = v.get_double();
    // NaN compares unequal to 0, so without this test it would come out as true.
    if (std::isnan(d)) return std::nullopt;
    // 0.9 and -0.5 truncate to zero and give false; 1.2 gives true.
    return std::trunc(d) != 0.0;
  }
  return v.is_int64() ? v.get_int64() != 0 : v.get_uint64() != 0;
}

QString extractAvatarUrlAt(const boost::json::value *value, int depth);

// A text without an http address is returned trimmed, not dropped; whether it can be displayed is
// decided later by validUrlOf. Image URIs in the tos- form give nothing, so the search moves on to
// the next candidate.
QString extractAvatarUrlFromText(const QString &raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty() || looksLikeTikTokImageUri(text)) return {};
  const QString url = extractFirstHttpUrl(text);
  return url.isEmpty() ? text : url;
}

// Searches depth first and stops at the first non-empty text. The outermost value is depth 0, so
// depth 8 is still read and depth 9 gives nothing. Numbers, booleans and null name no avatar.
QString extractAvatarUrlAt(const boost::json::value *value, int depth) {
  if (!value || depth > kMaxAvatarDepth) return {};
  if (const auto *s = value->if_string()) return extractAvatarUrlFromText(json::toQString(*s));
  if (const auto *list = value->if_array()) {
    for (const auto &item : *list) {
      const QString url = extractAvatarUrlAt(&item, depth + 1);
      if (!url.isEmpty()) return url;
    }
    return {};
  }
  if (const auto *map = value->if_object()) {
    // Direct keys go before the lists, in this order: a map with both uri and url_list gives its
    // uri.
    for (std::string_view key : {"url", "uri", "avatar_url", "origin_url", "thumb_url"}) {
      const QString text = chat_json::trimmedTextOf(chat_json::find(*map, key));
      if (!text.isEmpty()) return text;
    }
    for (std::string_view key : {"url_list", "urls", "list"}) {
      const QString url = extractAvatarUrlAt(chat_json::find(*map, key), depth + 1);
      if (!url.isEmpty()) return url;
    }
  }
  return {};
}

}  // namespace

// Keeps "not stated" apart from false: null, NaN and an unknown word such as "maybe" give no
// value.
std::optional<bool> profileFlag(const boost::json::value *value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_bool()) return value->get_bool();
  if (isNumber(*value)) return numberFlag(*value);
  const QString text = chat_json::trimmedTextOf(value).toLower();
  if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes")) return true;
  if (text == QLatin1String("false") || text == QLatin1String("0") || text == QLatin1String("no")) return false;
  return std::nullopt;
}

// Accepts the same words as profileFlag, but whatever that would leave undecided is false here.
bool followerRelationFlag(const boost::json::value *value) {
  if (!value || value->is_null()) return false;
  if (value->is_bool()) return value->get_bool();
  if (isNumber(*value)) return numberFlag(*value).value_or(false);
  const QString text = chat_json::trimmedTextOf(value).toLower();
  return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes");
}

bool looksLikeTikTokImageUri(const QString &text) {
  const QString lower = text.trimmed().toLower();
  if (lower.isEmpty()) return false;
  // Must come before the test below, since a full web address may hold "/tos-" in its path and is
  // still displayable.
  if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))) return false;
  return lower.startsWith(QLatin1String("tos-")) || lower.contains(QLatin1String("/tos-"));
}

namespace {

// The whole text is one URL: starts with the scheme and holds only printable ASCII (the
// common case, answered without the pattern).
bool isBareHttpUrl(const QString &text) {
  const qsizetype scheme = text.startsWith(QLatin1String("http://"))    ? 7
                           : text.startsWith(QLatin1String("https://")) ? 8
                                                                        : 0;
  // A scheme with nothing after it is no URL.
  if (scheme == 0 || text.size() == scheme) return false;
  for (const QChar c : text)
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) return false;
  return true;
}

}  // namespace

QString extractFirstHttpUrl(const QString &text) {
  QString url;
  if (isBareHttpUrl(text)) {
    url = text;
  } else {
    // Case-sensitive, so an address with an upper-case scheme is not found.
    static const QRegularExpression pattern(QStringLiteral(R"(https?://\S+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return {};
    url = match.captured(0);
  }
  // Strips what surrounds an address quoted inside JSON or prose: a match ending in .jpg"}, loses
  // the comma, the brace and the quote in turn.
  static const QString trailing = QStringLiteral(",;]})\"'");
  while (!url.isEmpty() && trailing.contains(url.back())) url.chop(1);
  url.replace(QLatin1String("\\u0026"), QLatin1String("&"));
  return url;
}

QString AvatarCandidate::extract() const {
  if (_text) return extractAvatarUrlFromText(*_text);
  return extractAvatarUrlAt(_value, 0);
}

QString extractAvatarUrl(const boost::json::value *value) { return extractAvatarUrlAt(value, 0); }

namespace {
// What one candidate's URL gives for display: its valid URL, or "" to go on to the next.
QString validUrlOf(const QString &extracted, const MediaUrlContext &media) {
  return extracted.isEmpty() ? QString() : AvatarUtils::getValidAvatarUrl(extracted, media);
}
}  // namespace

QString resolveAvatarUrlFromCandidates(std::initializer_list<AvatarCandidate> candidates, const MediaUrlContext &media,
                                       AvatarAddressMemo *memo) {
  // A memo that cannot vouch for this context is set aside, and the candidates are resolved
  // afresh.
  if (memo && !memo->keepsAnswersOf(media)) memo = nullptr;
  for (const AvatarCandidate &candidate : candidates) {
    const QString url = memo ? memo->answerFor(candidate, media) : validUrlOf(candidate.extract(), media);
    if (!url.isEmpty()) return url;
  }
  return QLatin1String("");
}

// Gives the memo its key. Lists, maps and other non-text values have none, so they are resolved
// each time.
std::optional<QString> AvatarCandidate::plainText() const {
  if (_text) return *_text;
  if (_value)
    if (const auto *s = _value->if_string()) return json::toQString(*s);
  return std::nullopt;
}

bool AvatarAddressMemo::keepsAnswersOf(const MediaUrlContext &media) {
  // A display rule without a generation counter could change unnoticed, so nothing may be kept for
  // it.
  if (media.resolveDisplayUrl && !media.displayRuleGeneration) return false;
  const quint64 generation = media.displayRuleGeneration ? media.displayRuleGeneration() : 0;
  // The fields are compared as well as the address, because the same object may have been edited
  // in place. A full memo is emptied whole. The size is checked once per resolution, so the
  // candidates of one call may push it slightly past kHeld.
  if (_media != &media || _generation != generation || _apiOrigin != media.apiOrigin ||
      _apiVersion != media.apiVersion || _defaultApiOrigin != media.defaultApiOrigin || _answers.size() >= kHeld) {
    _answers.clear();
    _media = &media;
    _generation = generation;
    _apiOrigin = media.apiOrigin;
    _apiVersion = media.apiVersion;
    _defaultApiOrigin = media.defaultApiOrigin;
  }
  return true;
}

QString AvatarAddressMemo::answerFor(const AvatarCandidate &candidate, const MediaUrlContext &media) {
  const std::optional<QString> text = candidate.plainText();
  // Over-long texts are resolved but not stored, which bounds the memory the keys take.
  if (!text || text->size() > kLongestHeld) return validUrlOf(candidate.extract(), media);
  if (const auto held = _answers.constFind(*text); held != _answers.cend()) return *held;
  QString url = validUrlOf(extractAvatarUrlFromText(*text), media);
  // Empty answers are stored too, so a text that gives no valid address is not worked out again.
  _answers.insert(*text, url);
  return url;
}

QString AvatarAddressMemo::resolve(std::initializer_list<AvatarCandidate> candidates, const MediaUrlContext &media) {
  return resolveAvatarUrlFromCandidates(candidates, media, this);
}

// The uid itself counts as a placeholder, so a name that merely repeats it gives way to a better
// one.
bool isPlaceholderName(const QString &name, const QString &uid) {
  const QString trimmed = name.trimmed();
  return trimmed.isEmpty() || trimmed == uid.trimmed() || trimmed == QStringLiteral("未知用户") ||
         trimmed == QStringLiteral("对方") || trimmed == QLatin1String("@unknown");
}

// Tries, in order: the profile nickname, a current name that is no placeholder, the handle, the
// fallback, the profile's display name, the uid, a fixed text. With current name "@unknown", no
// nickname and handle "@@shop1" the result is "shop1".
QString resolveUserDisplayName(const QString &currentName, const std::optional<ChatUserProfile> &profile,
                               const QString &uid, const QString &fallbackName) {
  if (profile) {
    const QString nickname = (*profile)->nickname.trimmed();
    if (!nickname.isEmpty()) return nickname;
  }
  const QString current = currentName.trimmed();
  if (!current.isEmpty() && !isPlaceholderName(current, uid)) return current;
  if (profile) {
    QString handle = (*profile)->uniqueId.trimmed();
    while (handle.startsWith(QLatin1Char('@'))) handle.remove(0, 1);
    if (!handle.isEmpty()) return handle;
  }
  // Not tested for placeholders: a caller passing 对方 gets it back.
  const QString fallback = fallbackName.trimmed();
  if (!fallback.isEmpty()) return fallback;
  if (profile && profile->hasValue()) {
    const QString shown = profile->displayName().trimmed();
    if (!shown.isEmpty()) return shown;
  }
  const QString trimmedUid = uid.trimmed();
  if (!trimmedUid.isEmpty()) return trimmedUid;
  return QStringLiteral("未知用户");
}

std::optional<ChatUserProfile> mapProfileFromCollectResponse(const boost::json::object *reply,
                                                             const MediaUrlContext &media, qint64 nowMs) {
  if (!reply || reply->empty()) return std::nullopt;
  ChatUserProfileFields f;
  f.uid = chat_json::trimmedTextOf(chat_json::find(*reply, "uid"));
  if (f.uid.isEmpty()) return std::nullopt;
  f.secUid = chat_json::trimmedTextOf(chat_json::find(*reply, "sec_uid"));
  f.uniqueId = chat_json::trimmedTextOf(chat_json::find(*reply, "unique_id"));
  f.nickname = chat_json::trimmedTextOf(chat_json::find(*reply, "nickname"));
  f.signature = chat_json::trimmedTextOf(chat_json::find(*reply, "signature"));
  // The order is the preference; later pictures are examined only if the earlier ones give no
  // valid address.
  f.avatarUrl = resolveAvatarUrlFromCandidates(
      {chat_json::find(*reply, "avatar"), chat_json::find(*reply, "avatar_168x168"), chat_json::find(*reply, "avatar_300x300"),
       chat_json::find(*reply, "avatar_thumb"), chat_json::find(*reply, "avatar_medium"), chat_json::find(*reply, "avatar_larger")},
      media);
  f.followerCount = chat_json::parseProfileInt(chat_json::find(*reply, "follower_count"));
  f.followingCount = chat_json::parseProfileInt(chat_json::find(*reply, "following_count"));
  f.awemeCount = chat_json::parseProfileInt(chat_json::find(*reply, "aweme_count"));
  f.totalFavorited = chat_json::parseProfileInt(chat_json::find(*reply, "total_favorited"));
  f.accountType = chat_json::parseProfileInt(chat_json::find(*reply, "account_type"));
  f.canMessage = profileFlag(chat_json::find(*reply, "message_chat_entry"));
  f.isFollowing = profileFlag(chat_json::find(*reply, "is_following"));
  f.updatedAtMs = nowMs;
  ChatUserProfile profile(std::move(f));
  if (!profile.hasValue()) return std::nullopt;
  return profile;
}

PeerProfileRule::PeerProfileRule(const ChatUserProfile &profile, const MediaUrlContext &media)
    : _profile(profile),
      _media(media),
      _nickname(profile->nickname.trimmed()),
      _avatar(resolveAvatarUrlFromCandidates({profile->avatarUrl}, media)) {}

// A nickname answers for all messages. Otherwise the last answer is reused while name and uid
// repeat, as in a run from one sender. Because this const method writes that answer, one object
// must not serve two threads at once.
QString PeerProfileRule::displayName(const QString &currentName, const QString &uid) const {
  if (!_nickname.isEmpty()) return _nickname;
  if (_lastName && _lastName->currentName == currentName && _lastName->uid == uid) return _lastName->name;
  QString name = resolveUserDisplayName(currentName, _profile, uid.trimmed(), QString());
  _lastName = NameAnswer{currentName, uid, name};
  return name;
}

// The message's own avatar matters only when the profile's address resolves to nothing.
QString PeerProfileRule::avatarUrl(const QString &ownAvatar) const {
  if (!_avatar.isEmpty()) return _avatar;
  if (_lastAvatar && _lastAvatar->ownAvatar == ownAvatar) return _lastAvatar->url;
  QString url = resolveAvatarUrlFromCandidates({_profile->avatarUrl, ownAvatar}, _media);
  _lastAvatar = AvatarAnswer{ownAvatar, url};
  return url;
}

// No value means the message already shows this name and avatar, so the caller can keep it. The
// title is not compared, but it is rewritten with the name.
std::optional<Message> PeerProfileRule::message(const Message &m) const {
  const QString name = displayName(m->senderName, m->senderId);
  static const QString none;
  const QString &oldAvatar = m->avatar ? *m->avatar : none;
  const QString avatar = avatarUrl(oldAvatar);
  if (name == m->senderName && avatar == oldAvatar) return std::nullopt;
  MessageChanges changes;
  changes.senderName = name;
  changes.title = name;
  // An empty result is left out of the changes rather than written over the old avatar.
  if (!avatar.isEmpty()) changes.avatar = avatar;
  return m.copyWith(changes);
}

// For a single message; for several, build one PeerProfileRule so that the profile's avatar is
// resolved once.
std::optional<Message> messageWithPeerProfile(const Message &m, const ChatUserProfile &profile,
                                              const MediaUrlContext &media) {
  return PeerProfileRule(profile, media).message(m);
}

}  // namespace chat_profile
