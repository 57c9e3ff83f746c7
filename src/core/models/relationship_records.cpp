/*
 * Turns the JSON replies about an account's followers, visitors and other relations into plain
 * snapshots, and builds the keys their pages are cached under. readMembersPage drives the reading
 * of a page: each row goes through RelationshipMemberSnapshot::fromJson, then readHasMore decides
 * from the reply and the number of rows kept whether another page follows. No state is kept
 * between calls.
 */
#include "core/models/relationship_records.h"

#include <QCoreApplication>
#include <cmath>

#include "core/json/chat_readers.h"
#include "core/models/chat_profile_rules.h"
#include "core/utils/avatar_utils.h"

namespace {

using chat_json::find;
using chat_json::trimmedTextOf;

qint64 looseInt(const json::object &o, std::string_view key) { return chat_json::parseInt(find(o, key), 0); }
bool looseFlag(const json::object &o, std::string_view key) {
  return chat_json::parseRelationshipFlag(find(o, key));
}

// A has-more value that decides: a flag as is, a number by its integer part above 0, the
// words true/1/yes and false/0/no; anything else passes.
std::optional<bool> decisiveHasMore(const json::value *v) {
  // No value means "undecided", which is not the same as false: readHasMore then asks its next
  // candidate. A JSON null is treated like a missing key.
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_bool()) return v->get_bool();
  if (v->is_int64()) return v->get_int64() > 0;
  if (v->is_uint64()) return v->get_uint64() > 0;
  if (v->is_double()) {
    const double d = v->get_double();
    // The fraction is cut first, so 0.5 decides false and 1.5 true; a value that is not finite
    // also decides false.
    return std::isfinite(d) && std::trunc(d) > 0;
  }
  if (v->is_string()) {
    const QString word = chat_json::textOf(v).trimmed().toLower();
    if (word == u"true" || word == u"1" || word == u"yes") return true;
    if (word == u"false" || word == u"0" || word == u"no") return false;
  }
  return std::nullopt;
}

}  // namespace

QString relationshipPanelTabName(RelationshipPanelTab tab) {
  switch (tab) {
    case RelationshipPanelTab::followers: return QStringLiteral("followers");
    case RelationshipPanelTab::following: return QStringLiteral("following");
    case RelationshipPanelTab::mutuals: return QStringLiteral("mutuals");
    case RelationshipPanelTab::visitors: return QStringLiteral("visitors");
  }
  // A value outside the enum falls back to the followers name. These names are also part of the
  // cache keys below.
  return QStringLiteral("followers");
}

RelationshipPanelSummarySnapshot RelationshipPanelSummarySnapshot::fromJson(const json::object &map) {
  // The counts come either all from a nested "stats" object or all from the map itself; one
  // missing in "stats" is not looked for outside it.
  const json::object *stats = json::asObject(find(map, "stats"));
  const json::object &source = stats ? *stats : map;
  RelationshipPanelSummarySnapshot s;
  s.followers = looseInt(source, "followers");
  s.following = looseInt(source, "following");
  s.mutuals = looseInt(source, "mutuals");
  s.visitors = looseInt(source, "visitors");
  s.unreadVisitors = looseInt(source, "unread_visitors");
  return s;
}

RelationshipExistingConversationSnapshot RelationshipExistingConversationSnapshot::fromJson(const json::object &map) {
  RelationshipExistingConversationSnapshot s;
  s.conversationId = trimmedTextOf(find(map, "conversation_id"));
  s.lastMessage = chat_json::textOf(find(map, "last_message"));
  s.unreadCount = looseInt(map, "unread_count");
  return s;
}

RelationshipMemberSnapshot RelationshipMemberSnapshot::fromJson(const json::object &map, const MediaUrlContext &media) {
  RelationshipMemberSnapshot m;
  m.id = trimmedTextOf(find(map, "id"));
  m.tiktokUid = trimmedTextOf(find(map, "tiktok_uid"));
  m.secUid = trimmedTextOf(find(map, "sec_uid"));
  m.uniqueId = trimmedTextOf(find(map, "unique_id"));
  m.nickname = trimmedTextOf(find(map, "nickname"));
  m.signature = trimmedTextOf(find(map, "signature"));
  // The order is the preference: the first key whose text resolves to a non-empty URL wins. A text
  // that resolves to nothing does not end the search.
  for (const char *key : {"avatar", "avatar_larger", "avatar_medium", "avatar_thumb"}) {
    const QString raw = trimmedTextOf(find(map, key));
    if (raw.isEmpty()) continue;
    const QString url = AvatarUtils::getAvatarUrl(raw, media);
    if (!url.isEmpty()) {
      m.avatarUrl = url;
      break;
    }
  }
  m.followerCount = looseInt(map, "follower_count");
  m.followingCount = looseInt(map, "following_count");
  m.awemeCount = looseInt(map, "aweme_count");
  m.totalFavorited = looseInt(map, "total_favorited");
  m.verified = looseFlag(map, "verified");
  m.isPrivate = looseFlag(map, "is_private");
  m.relationType = trimmedTextOf(find(map, "relation_type"));
  m.status = trimmedTextOf(find(map, "status"));
  m.isVisitor = looseFlag(map, "is_visitor");
  m.visitCount = looseInt(map, "visit_count");
  m.visitorUnread = looseFlag(map, "visitor_unread");
  m.lastVisitTimeMs = parseFlexibleDateTimeValue(find(map, "last_visit_time"));
  m.lastSyncTimeMs = parseFlexibleDateTimeValue(find(map, "last_sync_time"));
  m.canDm = chat_profile::profileFlag(find(map, "can_dm"));
  m.dmCheckTimeMs = parseFlexibleDateTimeValue(find(map, "dm_check_time"));
  m.sourceType = trimmedTextOf(find(map, "source_type"));
  m.region = trimmedTextOf(find(map, "region"));
  m.isoCountryCode = trimmedTextOf(find(map, "iso_country_code"));
  // The relation fields may be nested or lie flat in the member's own row, so without the nested
  // object the whole row is handed over.
  const json::object *relation = json::asObject(find(map, "follower_relation"));
  m.followerRelation = ChatFollowerRelationSnapshot::fromJson(relation ? *relation : map);
  // An empty object counts as no conversation, and the member's field keeps its default.
  if (const json::object *existing = json::asObject(find(map, "existing_conversation")); existing && !existing->empty())
    m.existingConversation = RelationshipExistingConversationSnapshot::fromJson(*existing);
  return m;
}

// fromJson trims these fields, so a nickname of spaces falls through to the next choice. With no
// nickname and the unique id "anna" the result is "@anna".
QString RelationshipMemberSnapshot::displayName() const {
  if (!nickname.isEmpty()) return nickname;
  if (!uniqueId.isEmpty()) return QLatin1Char('@') + uniqueId;
  if (!tiktokUid.isEmpty()) return tiktokUid;
  return QCoreApplication::translate("RelationshipRecords", "未知用户");
}

// Without an id the two other identifiers are joined, as in "77|anna"; the bar stays even when one
// of them is empty.
QString RelationshipMemberSnapshot::identity() const {
  return !id.isEmpty() ? id : tiktokUid + QLatin1Char('|') + uniqueId;
}

namespace relationship_records {

// Inputs are normalised so that equal requests share one key: " a1 ", visitors, page 0, size 0 and
// " Bob " give "a1|visitors|1|20|bob". The search text stands last, so a bar typed in it cannot
// shift the fields before it.
QString membersCacheKey(const QString &accountId, RelationshipPanelTab tab, int page, int pageSize,
                        const QString &search) {
  return accountId.trimmed() + QLatin1Char('|') + relationshipPanelTabName(tab) + QLatin1Char('|') +
         QString::number(page < 1 ? 1 : page) + QLatin1Char('|') + QString::number(pageSize < 1 ? 20 : pageSize) +
         QLatin1Char('|') + search.trimmed().toLower();
}

// Has to match the beginning of membersCacheKey for the visitors tab, so that it covers every
// page, size and search of that account, as "a1|visitors|" does.
QString visitorsKeyPrefix(const QString &accountId) {
  return accountId.trimmed() + QLatin1Char('|') + relationshipPanelTabName(RelationshipPanelTab::visitors) +
         QLatin1Char('|');
}

// Goes from the most explicit evidence to the weakest: a has-more value (in "pagination" before
// the reply itself), the number of pages, the total of rows, and last whether this page came back
// full.
bool readHasMore(const json::object &reply, int requestedPage, int requestedPageSize, int memberCount) {
  const json::object *pagination = json::asObject(find(reply, "pagination"));
  // Named because `p` refers to it until the function returns; with it, the lookups need no check
  // for a missing "pagination".
  const json::object empty;
  const json::object &p = pagination ? *pagination : empty;
  for (const json::value *candidate :
       {find(p, "has_more"), find(p, "hasMore"), find(reply, "has_more"), find(reply, "hasMore")})
    if (const auto decided = decisiveHasMore(candidate)) return *decided;
  const qint64 page = chat_json::parseInt(find(p, "page"), requestedPage);
  const qint64 pageSize = chat_json::parseInt(find(p, "page_size"), requestedPageSize);
  const qint64 total = chat_json::parseInt(find(p, "total"), 0);
  // The presence of "total_page" settles which spelling is read, even if its value is unusable.
  const json::value *totalPageValue = p.if_contains("total_page") ? find(p, "total_page") : find(p, "totalPage");
  const qint64 totalPages = chat_json::parseInt(totalPageValue, 0);
  if (totalPages >= 1) return page < totalPages;
  // With 20 rows a page, page 2 covers 40 rows: a total of 41 leaves more, a total of 40 does not.
  if (total >= 1 && pageSize >= 1) return page * pageSize < total;
  // A full page is taken as a sign of more, so the page after it may turn out empty. The second
  // test keeps an empty page from counting as full when the page size is 0.
  return memberCount >= pageSize && memberCount >= 1;
}

RelationshipMembersPageSnapshot readMembersPage(const json::object &reply, int requestedPage, int requestedPageSize,
                                                const MediaUrlContext &media) {
  RelationshipMembersPageSnapshot page;
  const json::array *rows = json::asArray(find(reply, "list"));
  // Read only when "list" is not an array; an empty "list" is still an answer and yields no
  // members.
  if (!rows) rows = json::asArray(find(reply, "members"));
  if (rows) {
    page.members.reserve(qsizetype(rows->size()));
    for (const json::value &row : *rows) {
      const chat_json::MapRef map = chat_json::asMap(&row);
      if (map.empty()) continue;
      page.members.append(RelationshipMemberSnapshot::fromJson(*map, media));
    }
  }
  // Has to follow the loop, since it counts the rows kept, not those received. The count matters
  // only when the reply has neither a usable has-more value nor totals.
  page.hasMore = readHasMore(reply, requestedPage, requestedPageSize, int(page.members.size()));
  return page;
}

}  // namespace relationship_records
