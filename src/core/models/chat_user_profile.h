#pragma once

#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

#include "core/l10n/translations.h"

// Who the peer of a DM conversation is: the TikTok user on the other side.
//
// - ChatUserProfile is one entry of the window's peer-profile cache (keyed by the peer's
//   TikTok uid). Immutable and implicitly shared: an update makes a new entry, copies are a
//   pointer copy. Texts are never null; an empty text stands for a missing value.
// - ChatUserProfileSnapshot is the picture of a conversation's peer that screens read,
//   built per call from an entry and the conversation's follower relation.
// - ChatFollowerRelationSnapshot is the follow/visit relation between the managed account
//   and the peer as the backend reports it, with its label in either language.
//
// Times are epoch milliseconds (UTC); local time is a matter of display only.

struct ChatUserProfileFields {
  QString uid;
  QString secUid;
  QString uniqueId;  // the TikTok handle, shown after "@"
  QString nickname;
  QString avatarUrl;
  std::optional<qint64> followerCount;
  std::optional<qint64> followingCount;
  std::optional<qint64> awemeCount;
  std::optional<qint64> totalFavorited;
  QString signature;
  std::optional<qint64> accountType;  // TikTok's code, passed through
  std::optional<bool> canMessage;     // TikTok offers a message entry to this user
  std::optional<bool> isFollowing;    // passed through from the profile reply
  bool isDeactivated = false;         // the peer's TikTok account was deleted
  QString deactivatedReason;
  qint64 updatedAtMs = 0;

  bool operator==(const ChatUserProfileFields &) const = default;
};

class ChatUserProfile {
 public:
  // The reason recorded for a peer whose TikTok account is gone; shown in either language.
  static QString deactivatedReasonText();

  ChatUserProfile();
  explicit ChatUserProfile(ChatUserProfileFields fields);

  const ChatUserProfileFields &fields() const { return *_d; }
  const ChatUserProfileFields *operator->() const { return _d.get(); }

  // Reads one entry of the persisted cache. Never fails: values of the wrong type read as
  // missing; a missing `updated_at_ms` is `nowMs`.
  static ChatUserProfile fromJson(const boost::json::object &map, qint64 nowMs);
  // The sixteen keys in field order; missing counts and flags as null.
  boost::json::object toJson() const;

  // The nickname, else "@" and the handle, else the uid, else "未知用户" (untrimmed checks).
  QString displayName() const;
  // Any identity text, the avatar, the signature or a count is known.
  bool hasValue() const;
  // This (newer) entry over `older`: non-empty texts and present counts/flags of this entry
  // win, a deactivation is never undone, and the later update time is kept.
  ChatUserProfile mergePreferNew(const std::optional<ChatUserProfile> &older) const;

  bool operator==(const ChatUserProfile &other) const { return _d == other._d || *_d == *other._d; }

 private:
  std::shared_ptr<const ChatUserProfileFields> _d;
};

struct ChatFollowerRelationSnapshot {
  bool synced = false;
  QString source;
  QString sourceType;
  QString relationType;  // "mutual", "following", "follower" carry meaning
  QString status;        // "unfollowed" carries meaning
  bool isFollowing = false;
  bool isFollower = false;
  bool isVisitor = false;
  qint64 visitCount = 0;
  bool visitorUnread = false;
  std::optional<bool> canDm;
  std::optional<qint64> dmCheckTimeMs;
  QString label;  // the backend's label, else the Chinese label derived from the relation
  std::optional<qint64> lastSyncTimeMs;
  std::optional<qint64> lastVisitTimeMs;

  static ChatFollowerRelationSnapshot fromJson(const boost::json::object &map);
  // The relation's label in the UI language: derived from the relation when it names one,
  // else the stored label (the six known Chinese labels translated), else "pending".
  QString localizedLabel() const;

  // The Chinese label (the stored form) of a visitor / unfollowed / mutual / following /
  // follower relation (exact, case-sensitive words), or a null text when it names none.
  static QString labelFromRelation(bool isVisitor, const QString &relationType, const QString &status);
  // One of the six known Chinese labels in the UI language; any other label as it is.
  static QString normalizeRawLabel(const QString &label);

  bool operator==(const ChatFollowerRelationSnapshot &) const = default;
};

struct ChatUserProfileSnapshot {
  QString uid;
  QString secUid;
  QString uniqueId;
  QString nickname;
  QString displayName;
  QString avatarUrl;  // as stored in the entry
  std::optional<qint64> followerCount;
  std::optional<qint64> followingCount;
  std::optional<qint64> awemeCount;
  std::optional<qint64> totalFavorited;
  QString signature;
  std::optional<qint64> accountType;
  std::optional<bool> canMessage;
  std::optional<bool> isFollowing;
  bool isDeactivated = false;
  QString deactivatedReason;
  std::optional<ChatFollowerRelationSnapshot> followerRelation;
  qint64 updatedAtMs = 0;  // 0 (the epoch) when the entry has no update time

  // Builds the snapshot of a cache entry and the conversation's relation (if any).
  static ChatUserProfileSnapshot fromProfile(const ChatUserProfile &profile,
                                             std::optional<ChatFollowerRelationSnapshot> relation);

  // Why a message cannot be sent to this peer; empty when the peer's state allows it.
  QString sendBlockedReason() const;

  bool operator==(const ChatUserProfileSnapshot &) const = default;
};

// The relation in a conversation meta's `follower_relation` (a map or JSON text of one);
// none when it is missing or empty.
std::optional<ChatFollowerRelationSnapshot> parseFollowerRelationSnapshot(const boost::json::object &meta);

// Date readers shared by the profile and relationship records, giving epoch milliseconds.
// An epoch value in seconds, milliseconds or microseconds lands on the same second (values
// above 10^12 are divided by 1000 until they are not); values below 1 give none.
std::optional<qint64> parseEpochDateTimeValue(qint64 value);
// A number (truncated) or digits read as an epoch value, else ISO 8601 text; none otherwise.
std::optional<qint64> parseFlexibleDateTimeValue(const boost::json::value *value);
