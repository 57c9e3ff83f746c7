#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/json/json.h"
#include "core/l10n/translations.h"
#include "core/models/chat_user_profile.h"

struct MediaUrlContext;

// The records of an account's relationship panel (followers, following, mutual follows and
// profile visitors) and of opening a DM conversation with a TikTok user.

// The four tabs, in display order. The word sent to the backend and used in cache keys is
// the value's name.
enum class RelationshipPanelTab { followers, following, mutuals, visitors };
QString relationshipPanelTabName(RelationshipPanelTab tab);

// The counts of one account. Read from the reply's `stats` map when it has one, otherwise
// from the reply itself; loose integers, 0 when absent.
struct RelationshipPanelSummarySnapshot {
  qint64 followers = 0;
  qint64 following = 0;
  qint64 mutuals = 0;
  qint64 visitors = 0;
  qint64 unreadVisitors = 0;

  static RelationshipPanelSummarySnapshot fromJson(const json::object &map);
  bool operator==(const RelationshipPanelSummarySnapshot &) const = default;
};

// The conversation an account already has with a member.
struct RelationshipExistingConversationSnapshot {
  QString conversationId;  // trimmed
  QString lastMessage;     // as given, not trimmed
  qint64 unreadCount = 0;

  static RelationshipExistingConversationSnapshot fromJson(const json::object &map);
  bool operator==(const RelationshipExistingConversationSnapshot &) const = default;
};

// One member of a tab. Texts are trimmed ("" when absent); counts are loose integers (0 when
// absent); flags are the panel's loose flags (false when absent).
struct RelationshipMemberSnapshot {
  QString id;
  QString tiktokUid;
  QString secUid;
  QString uniqueId;
  QString nickname;
  QString signature;
  QString avatarUrl;  // the first of avatar, avatar_larger, avatar_medium, avatar_thumb that displays
  qint64 followerCount = 0;
  qint64 followingCount = 0;
  qint64 awemeCount = 0;
  qint64 totalFavorited = 0;
  bool verified = false;
  bool isPrivate = false;
  QString relationType;
  QString status;
  bool isVisitor = false;
  qint64 visitCount = 0;
  bool visitorUnread = false;
  std::optional<qint64> lastVisitTimeMs;
  std::optional<qint64> lastSyncTimeMs;
  std::optional<bool> canDm;  // none when absent or unreadable
  std::optional<qint64> dmCheckTimeMs;
  QString sourceType;
  QString region;
  QString isoCountryCode;
  // From `follower_relation` when that is a map, otherwise from the member record itself.
  ChatFollowerRelationSnapshot followerRelation;
  // None unless `existing_conversation` is a non-empty map.
  std::optional<RelationshipExistingConversationSnapshot> existingConversation;

  static RelationshipMemberSnapshot fromJson(const json::object &map, const MediaUrlContext &media);
  // The nickname, else "@" and the unique id, else the TikTok uid, else "未知用户" in the UI
  // language.
  QString displayName() const;
  // A conversation can be started only with a member whose TikTok uid is known.
  bool hasConversationTargetUID() const { return !tiktokUid.isEmpty(); }
  // What makes two members of merged pages the same: the id, else "uid|unique id".
  QString identity() const;
};

// One loaded page of a tab, members in reply order.
struct RelationshipMembersPageSnapshot {
  QList<RelationshipMemberSnapshot> members;
  bool hasMore = false;
};

// The result of opening a conversation by target: the conversation now selected, and
// whether the backend's ensure call created it.
struct RelationshipConversationOpenResult {
  QString conversationId;
  bool created = false;
};

// The TikTok user a conversation is opened with, as the add-conversation search, a notice
// or a relationship card names it.
struct ConversationTarget {
  QString accountId;
  QString targetUid;
  QString secUid;
  QString uniqueId;
  QString nickname;
  QString avatar;
  QString entrySource;
};

namespace relationship_records {

// The key of a cached member page: account, tab word, page (1 when below 1), page size (20
// when below 1) and the search text trimmed and lower-cased, joined by "|".
QString membersCacheKey(const QString &accountId, RelationshipPanelTab tab, int page, int pageSize,
                        const QString &search);
// The prefix every visitors page key of an account begins with.
QString visitorsKeyPrefix(const QString &accountId);

// Whether a member page announces more: the first decisive value among pagination.has_more,
// pagination.hasMore, the reply's has_more and hasMore; else the page against the total
// pages, else page × size against the total, else a full non-empty page.
bool readHasMore(const json::object &reply, int requestedPage, int requestedPageSize, int memberCount);

// A member-list reply as a page: rows from `list`, else `members`; rows that are not
// non-empty maps are skipped.
RelationshipMembersPageSnapshot readMembersPage(const json::object &reply, int requestedPage, int requestedPageSize,
                                                const MediaUrlContext &media);

}  // namespace relationship_records
