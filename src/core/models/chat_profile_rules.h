#pragma once

#include <QHash>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <initializer_list>
#include <optional>

#include "core/models/chat_user_profile.h"
#include "core/models/message.h"

struct MediaUrlContext;

// Pure rules about conversation peers: which avatar URL and display name a peer row shows,
// when a shown name is only a placeholder, how the backend's profile reply becomes a cache
// entry, and the two flag readers of profiles, which differ on purpose from the store's
// parseBool (their counts are read with chat_json::parseProfileCount / parseProfileInt):
// - profileFlag: may be none; true/1/yes and false/0/no in any case, any other word none;
//   a number is true unless it truncates to 0 (0.5 is false).
// - followerRelationFlag: like profileFlag, but none and unknown words are false.
// None of them fails or reads any state.
namespace chat_profile {

std::optional<bool> profileFlag(const boost::json::value *value);
bool followerRelationFlag(const boost::json::value *value);

// A bare TikTok image URI ("tos-…" or ".../tos-…" without a scheme): no host, not loadable.
bool looksLikeTikTokImageUri(const QString &text);
// The first http(s) URL inside a text, without trailing ,;]})"' and with JSON-escaped
// "\u0026" turned into "&"; empty when there is none.
QString extractFirstHttpUrl(const QString &text);

// One avatar candidate: a JSON value (text, list or map of URLs) or a text already read.
class AvatarCandidate {
 public:
  AvatarCandidate(const boost::json::value *value) : _value(value) {}  // NOLINT: implicit on purpose
  AvatarCandidate(const QString &text) : _text(&text) {}              // NOLINT: implicit on purpose
  // The URL the candidate names, before any validation; empty when none.
  QString extract() const;
  // The candidate's text when it is one (a text read, or a JSON string): what it names then
  // depends on that text alone. Nothing for any other candidate.
  std::optional<QString> plainText() const;

 private:
  const boost::json::value *_value = nullptr;
  const QString *_text = nullptr;
};

// The avatar URL a JSON value names: a text (a bare TikTok URI gives ""; else its first
// http(s) URL, else the text itself), the first usable element of a list, or a map's
// `url`/`uri`/`avatar_url`/`origin_url`/`thumb_url` text, else its `url_list`/`urls`/`list`.
QString extractAvatarUrl(const boost::json::value *value);
class AvatarAddressMemo;
// The first candidate whose URL, resolved for display, is a valid avatar URL; "" otherwise.
// With a memo, the answers for the candidates' texts are kept in it (see AvatarAddressMemo).
QString resolveAvatarUrlFromCandidates(std::initializer_list<AvatarCandidate> candidates, const MediaUrlContext &media,
                                       AvatarAddressMemo *memo = nullptr);

// resolveAvatarUrlFromCandidates with the answers for the candidates' texts kept: a peer's
// avatar comes as the same text with every message the peer sends, and its answer depends on
// that text and on the media context. The answers are those of one context and of one
// generation of its display rule (MediaUrlContext::displayRuleGeneration): another context,
// another origin or API version in it, or a moved generation, and the memo starts again
// empty (as it does when full). A context whose display rule gives no generation is not
// memoised. Candidates that are not texts (lists, maps) are resolved each time.
class AvatarAddressMemo {
 public:
  static constexpr qsizetype kHeld = 4096;
  static constexpr qsizetype kLongestHeld = 2048;

  QString resolve(std::initializer_list<AvatarCandidate> candidates, const MediaUrlContext &media);
  qsizetype size() const { return _answers.size(); }

  // For the walk over the candidates: whether answers for `media` may be kept (the memo is
  // emptied first when they are another context's or generation's), and one candidate's
  // answer, kept when the candidate is a text.
  bool keepsAnswersOf(const MediaUrlContext &media);
  QString answerFor(const AvatarCandidate &candidate, const MediaUrlContext &media);

 private:
  const MediaUrlContext *_media = nullptr;
  quint64 _generation = 0;
  QString _apiOrigin, _apiVersion, _defaultApiOrigin;
  QHash<QString, QString> _answers;  // a candidate's text: its valid URL, "" for none
};

// A shown name that only stands in for a real one: blank, the uid itself, "未知用户",
// "对方" or "@unknown".
bool isPlaceholderName(const QString &name, const QString &uid);
// The name to show for a peer: the profile's nickname, else the current name unless it is a
// placeholder, else the profile's handle, else the fallback name, else the profile's display
// name, else the uid, else "未知用户".
QString resolveUserDisplayName(const QString &currentName, const std::optional<ChatUserProfile> &profile,
                               const QString &uid, const QString &fallbackName);

// One cached profile applied to the rows of its peer: the display name (resolveUserDisplayName
// with no fallback name) and the avatar (the profile's, then the row's own). What does not
// depend on the row is resolved once: a profile with a nickname names every row by it, and a
// profile whose avatar resolves gives every row that avatar, so applying it to many rows
// costs two comparisons per row. What does depend on the row is kept for the last row's
// values: a peer's rows mostly carry one name, one uid and one avatar, so a profile without
// a nickname (the handle names every row still named by a placeholder) resolves them once
// too. A rule belongs to one thread (the window's): the kept answers are not guarded.
class PeerProfileRule {
 public:
  PeerProfileRule(const ChatUserProfile &profile, const MediaUrlContext &media);
  // `uid` as the row holds it: trimmed here.
  QString displayName(const QString &currentName, const QString &uid) const;
  QString avatarUrl(const QString &ownAvatar) const;
  // A peer's message row: the display name as sender name and title, the avatar (the row's
  // own when none resolves); nullopt when neither the name nor the avatar changes.
  std::optional<Message> message(const Message &message) const;

 private:
  ChatUserProfile _profile;
  const MediaUrlContext &_media;
  QString _nickname;  // trimmed; "" when the name depends on the row
  QString _avatar;    // "" when the avatar depends on the row
  // The last row's name (its current name and uid, and the name they give) and avatar (its
  // own avatar and the one it gives).
  struct NameAnswer {
    QString currentName, uid, name;
  };
  struct AvatarAnswer {
    QString ownAvatar, url;
  };
  mutable std::optional<NameAnswer> _lastName;
  mutable std::optional<AvatarAnswer> _lastAvatar;
};

// PeerProfileRule(profile, media).message(message).
std::optional<Message> messageWithPeerProfile(const Message &message, const ChatUserProfile &profile,
                                              const MediaUrlContext &media);

// The cache entry for the backend's normalised profile reply; none for a missing or empty
// reply or one without a uid.
std::optional<ChatUserProfile> mapProfileFromCollectResponse(const boost::json::object *reply,
                                                             const MediaUrlContext &media, qint64 nowMs);

}  // namespace chat_profile
