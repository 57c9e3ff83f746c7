#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/json/json.h"
#include "core/l10n/translations.h"

// The records of the add-conversation user search: TikTok users the backend found for a
// keyword on behalf of one managed account, with their counters and their follow relation
// to that account. Built once from tolerant JSON and never changed afterwards; a changed
// relation gives a new record (copyWith).

// The readers of these records. They never throw: a missing, null or malformed value
// gives the empty text, 0, false or none.
namespace cs_search_readers {
// None gives ""; otherwise the value's text form trimmed, "" when that is empty or "null"
// in any letter case.
QString readText(const json::value *v);
// An integer unchanged; another number truncated towards zero; a text parsed as a decimal
// integer with an optional sign, or hexadecimal after 0x; anything else 0.
qint64 readInt(const json::value *v);
// A flag unchanged; a number by its integer part; a text true only for true, 1 or yes.
bool readBool(const json::value *v);
// None stays none; a flag unchanged; a number by its integer part; a text true for
// true/1/yes, false for false/0/no, none otherwise.
std::optional<bool> readNullableBool(const json::value *v);
// A map unchanged; anything else an empty map.
json::object asMap(const json::value *v);
}  // namespace cs_search_readers

// The relation between the managed account and a found user, as the backend last knew it.
struct CSConversationSearchFollowerRelation {
  bool synced = false;
  QString relationType;  // "following", "mutual", "follower" carry meaning
  QString status;        // "unfollowed" marks an undone follow
  bool isFollowing = false;
  bool isFollower = false;
  bool isVisitor = false;
  QString label;

  static CSConversationSearchFollowerRelation fromJson(const json::object &map);
  json::object toJson() const;

  // The managed account currently follows the user.
  bool isFollowedActive() const;
  bool isMutualActive() const;
  // The relation chip's text in the UI language.
  QString localizedLabel() const;
  // The chip's tone: "success" (mutual), "primary" (followed), "warning" (a follower) or
  // "neutral".
  QString tone() const;

  bool operator==(const CSConversationSearchFollowerRelation &) const = default;
};

// One found user. `uid` is its identity.
struct CSConversationSearchCandidate {
  QString uid;
  QString secUid;
  QString uniqueId;
  QString nickname;
  QString avatar;
  qint64 followerCount = 0;
  qint64 followingCount = 0;
  qint64 awemeCount = 0;
  qint64 totalFavorited = 0;
  QString signature;
  QString region;
  qint64 verificationType = 0;
  std::optional<bool> messageChatEntry;
  CSConversationSearchFollowerRelation followerRelation;

  static CSConversationSearchCandidate fromJson(const json::object &map);
  // The profile the follow request sends (the wire keys of fromJson).
  json::object toJson() const;
  CSConversationSearchCandidate copyWith(const CSConversationSearchFollowerRelation &relation) const;

  // The nickname, else "@" and the handle, else the uid, else "未知用户".
  QString displayName() const;
  // "@" and the handle, else "UID " and the uid.
  QString handleText() const;
  bool isVerified() const { return verificationType > 0; }

  bool operator==(const CSConversationSearchCandidate &) const = default;
};

// One page of results.
struct CSConversationSearchResult {
  QList<CSConversationSearchCandidate> candidates;
  bool hasMore = false;
  qint64 nextOffset = 0;
};

// The follow request's answer.
struct CSConversationCandidateFollowResult {
  bool alreadyFollowing = false;
  CSConversationSearchFollowerRelation followerRelation;
};
