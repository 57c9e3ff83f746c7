// Relationship panel, user search, follow and the DM-permission pre-check, derived from
// the peers of the demo conversations.
//
//   GET  .../cs-workstation/chat/accounts/:id/relationship-members  ?tab&page&page_size&search
//        (members name their TikTok uid and the account's existing conversation with them)
//   GET  .../cs-workstation/chat/accounts/:id/relationship-summary
//   POST .../cs-workstation/chat/accounts/:id/visitors/read
//   GET  .../cs-workstation/chat/accounts/:id/search-users          ?keyword&count&offset
//   POST .../cs-workstation/chat/accounts/:id/follow                {"target_user_id",...}
//   GET  .../cs-workstation/chat/accounts/:id/dm-permission         ?to_user_id
//
// Tests make any endpoint fail with Server::script() on the same method and path.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::DemoConversation;
using devbackend::DemoData;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;
namespace dj = devbackend::json;
namespace bj = boost::json;

namespace {

// Answers the relationship, user-search, follow and DM-permission requests by computing them from
// the demo conversations, with no separate store of users. A peer's place in the tabs and its
// counters follow from the conversation's index, so the same demo data gives the same answers.
// Only two things are remembered between requests, both per account: the uids it followed and
// whether its visitors were marked read. Following a user therefore changes later search hits and
// permission checks, but not the tabs or their counts. Each handler first resolves the account in
// the path and answers 404 without one.
struct RelationState {
  QHash<qint64, QSet<QString>> followed;  // account id -> followed uids
  // Ids of accounts whose visitors were marked read. Nothing removes an entry, so the unread count
  // stays zero for as long as the state lives.
  QSet<qint64> visitorsRead;
};

// Which tabs a peer belongs to: conversation index decides, deterministically.
bool inTab(const DemoConversation &c, const QString &tab) {
  // The tabs overlap on purpose: index 0 is in all four, index 3 in followers and visitors, index
  // 4 in followers, following and mutuals, and index 2 in following alone.
  if (tab == QLatin1String("following")) return c.index % 2 == 0;
  // Every multiple of four is even and also passes the followers rule, so each mutual appears in
  // both of those tabs as well.
  if (tab == QLatin1String("mutuals")) return c.index % 4 == 0;
  if (tab == QLatin1String("visitors")) return c.index % 3 == 0;
  // Also the fallback for a tab name not matched above, so an unknown tab lists the followers
  // instead of failing.
  return c.index % 2 == 1 || c.index % 4 == 0;  // followers
}

// A member as the search lists it.
bj::object memberJson(const DemoConversation &c) {
  // The base record for search hits and tab members alike. A key added here appears in both
  // answers.
  return bj::object{
      {"uid", dj::str(c.peerUid)},           {"sec_uid", dj::str(c.peerSecUid)}, {"unique_id", dj::str(c.peerUsername)},
      {"nickname", dj::str(c.peerNickname)}, {"avatar", dj::str(c.peerAvatar)},  {"signature", dj::str(c.peerBio)},
      {"conversation_id", dj::str(c.id)}};
}

// The account's relation to a user it follows, as the follow and the search report it.
bj::object followingRelation() {
  // A fixed answer that takes no account of the peer's index, so a followed user is reported as
  // "following" even if the tabs count it as a mutual.
  return bj::object{{"synced", true},         {"relation_type", "following"}, {"status", "following"},
                    {"is_following", true},   {"is_follower", false},         {"is_visitor", false},
                    {"source_type", "follow"}, {"follow_status", 1}};
}

// A user as the add-conversation search lists it: the member record with counters derived
// from the conversation's index and the relation to the searching account.
bj::object searchHitJson(const DemoConversation &c, bool followed) {
  bj::object o = memberJson(c);
  // The counters grow with the index so that hits can be told apart: index 2 gives 3702 followers,
  // 51 following, 6 for aweme_count and 170367 for total_favorited.
  o["follower_count"] = (c.index + 1) * 1234;
  o["following_count"] = (c.index + 1) * 17;
  o["aweme_count"] = c.index * 3;
  o["total_favorited"] = (c.index + 1) * 56789;
  // Even indexes get "US" and odd ones "GB"; the next line gives 1 to every third index, starting
  // at 0.
  o["region"] = c.index % 2 == 0 ? "US" : "GB";
  o["verification_type"] = c.index % 3 == 0 ? 1 : 0;
  // A follow made by the searching account takes precedence over what the index says. Without one,
  // an odd index reads as a follower, in line with inTab(), and an even one has an empty relation
  // type. That second form carries fewer keys than followingRelation().
  o["follower_relation"] = followed ? followingRelation()
                                    : bj::object{{"synced", true}, {"relation_type", c.index % 2 ? "follower" : ""},
                                                 {"is_follower", c.index % 2 == 1}};
  return o;
}

// A member of a relationship tab: the member record with the account's conversation with it.
bj::object relationshipMemberJson(const DemoConversation &c, const QString &tab) {
  bj::object m = memberJson(c);
  // The prefix makes the row id differ from the bare uid, which is sent separately as tiktok_uid:
  // uid "42" gives "rel-42".
  m["id"] = dj::str(QStringLiteral("rel-") + c.peerUid);
  m["tiktok_uid"] = dj::str(c.peerUid);
  // Only "mutuals" is turned into its singular; other tab names are passed through as the caller
  // sent them.
  m["relation_type"] = dj::str(tab == QLatin1String("mutuals") ? QStringLiteral("mutual") : tab);
  // Tells which tab was asked for, not what the peer is: index 3 is a visitor by inTab(), yet is
  // sent with false in the followers tab.
  m["is_visitor"] = tab == QLatin1String("visitors");
  m["can_dm"] = true;
  m["existing_conversation"] = bj::object{{"conversation_id", dj::str(c.id)},
                                          {"last_message", dj::str(c.lastMessage)},
                                          {"unread_count", c.unreadCount}};
  return m;
}

}  // namespace

DEVBACKEND_ROUTES(relationships) {
  // Handlers hold the state by shared pointer, so it outlives this function and all of them see
  // the same follows and read marks. demo is captured by reference instead and has to outlive the
  // routes.
  auto state = std::make_shared<RelationState>();
  const QString base = QStringLiteral("/cs-workstation/chat/accounts/:id/");
  // Yields a pointer that each handler tests before use. A path id that is not a number is looked
  // up as 0.
  auto accountOf = [&demo](const Request &r) { return demo.account(r.param(QStringLiteral("id")).toLongLong()); };
  auto noAccount = [] { return Reply::error(404, QStringLiteral("账号不存在"), QStringLiteral("not_found")); };

  server.route(QStringLiteral("GET"), server.api(base + QStringLiteral("relationship-members")),
               [&demo, accountOf, noAccount](const Request &r) {
                 const auto *account = accountOf(r);
                 if (!account) return noAccount();
                 const QString tab = r.queryValue(QStringLiteral("tab"), QStringLiteral("followers"));
                 const QString search = r.queryValue(QStringLiteral("search")).trimmed();
                 // Page numbers below 1 are raised to 1, which keeps the start index below from
                 // going negative.
                 const qint64 page = std::max<qint64>(1, r.queryInt("page", 1));
                 // The lower bound of 1 also protects the division for total_page from a zero
                 // divisor.
                 const qint64 size = std::clamp<qint64>(r.queryInt("page_size", 20), 1, 100);
                 QList<const DemoConversation *> rows;
                 for (const DemoConversation &c : demo.conversations(account->id)) {
                   if (!inTab(c, tab)) continue;
                   // Searches the nickname only and ignores case, unlike the user search, which
                   // also looks at username and uid.
                   if (!search.isEmpty() && !c.peerNickname.contains(search, Qt::CaseInsensitive)) continue;
                   // Stores addresses and not copies, so demo.conversations() has to refer to
                   // storage that is still there after this loop.
                   rows.append(&c);
                 }
                 bj::array list;
                 // With 45 rows and a size of 20, page 3 starts at 40 and takes 5 rows. has_more
                 // is then false, as 40 + 20 is not below 45, and total_page is (45 + 19) / 20 =
                 // 3. A page past the end gives an empty list with the same totals.
                 const qsizetype from = qsizetype((page - 1) * size);
                 for (qsizetype i = from; i < rows.size() && qint64(list.size()) < size; ++i)
                   list.push_back(relationshipMemberJson(*rows[i], tab));
                 const qint64 total = rows.size();
                 return Reply::envelope(bj::object{{"list", std::move(list)},
                                                   {"has_more", from + size < total},
                                                   {"total", total},
                                                   {"total_page", (total + size - 1) / size}});
               });
  server.route(QStringLiteral("GET"), server.api(base + QStringLiteral("relationship-summary")),
               [&demo, state, accountOf, noAccount](const Request &r) {
                 const auto *account = accountOf(r);
                 if (!account) return noAccount();
                 // Positions match the names in tabs, so counts[3] is the visitors. Using inTab()
                 // here keeps the numbers equal to what the unfiltered member lists return.
                 qint64 counts[4] = {0, 0, 0, 0};
                 const char *tabs[4] = {"followers", "following", "mutuals", "visitors"};
                 for (const DemoConversation &c : demo.conversations(account->id))
                   for (int i = 0; i < 4; ++i)
                     if (inTab(c, QString::fromLatin1(tabs[i]))) ++counts[i];
                 // Either all visitors are unread or none are. Marking them read does not lower
                 // the visitors total itself.
                 const qint64 unread = state->visitorsRead.contains(account->id) ? 0 : counts[3];
                 return Reply::envelope(bj::object{{"stats", bj::object{{"followers", counts[0]},
                                                                        {"following", counts[1]},
                                                                        {"mutuals", counts[2]},
                                                                        {"visitors", counts[3]},
                                                                        {"unread_visitors", unread}}}});
               });
  server.route(QStringLiteral("POST"), server.api(base + QStringLiteral("visitors/read")),
               [state, accountOf, noAccount](const Request &r) {
                 const auto *account = accountOf(r);
                 if (!account) return noAccount();
                 // Inserting into a set makes a repeated call harmless.
                 state->visitorsRead.insert(account->id);
                 return Reply::envelope(bj::object{{"unread_visitors", 0}});
               });
  server.route(QStringLiteral("GET"), server.api(base + QStringLiteral("search-users")),
               [&demo, state, accountOf, noAccount](const Request &r) {
                 const auto *account = accountOf(r);
                 if (!account) return noAccount();
                 const QString keyword = r.queryValue(QStringLiteral("keyword")).trimmed();
                 const qint64 count = std::clamp<qint64>(r.queryInt("count", 20), 1, 50);
                 const qint64 offset = std::max<qint64>(0, r.queryInt("offset", 0));
                 QList<bj::object> hits;
                 // Looks through the conversations of all accounts, not just the searching one. A
                 // peer with conversations under several accounts gives one hit for each.
                 for (const auto &a : demo.accounts()) {
                   for (const DemoConversation &c : demo.conversations(a.id)) {
                     // Nickname and username match on any part, without regard to case, while the
                     // uid has to be equal. An empty keyword is contained in every name, so it
                     // returns everyone.
                     if (c.peerNickname.contains(keyword, Qt::CaseInsensitive) ||
                         c.peerUsername.contains(keyword, Qt::CaseInsensitive) || c.peerUid == keyword)
                       hits.append(searchHitJson(c, state->followed.value(account->id).contains(c.peerUid)));
                   }
                 }
                 bj::array list;
                 for (qint64 i = offset; i < hits.size() && qint64(list.size()) < count; ++i) list.push_back(hits[i]);
                 // Worked out before the list is moved into the answer. With 25 hits and a count
                 // of 20, the first call gives next_offset 20 and has_more true; the second
                 // returns 5 hits, 25 and false.
                 const qint64 next = offset + qint64(list.size());
                 return Reply::envelope(
                     bj::object{{"list", std::move(list)}, {"has_more", next < hits.size()}, {"next_offset", next}});
               });
  server.route(QStringLiteral("POST"), server.api(base + QStringLiteral("follow")),
               [state, accountOf, noAccount](const Request &r) {
                 const auto *account = accountOf(r);
                 if (!account) return noAccount();
                 // Kept as a named local because target points into it.
                 const bj::object body_target = r.jsonObject();
                 const bj::value *target = body_target.if_contains("target_user_id");
                 const QString uid = target ? dj::text(*target).trimmed() : QString();
                 if (uid.isEmpty())
                   return Reply::error(400, QStringLiteral("target_user_id 不能为空"), QStringLiteral("invalid"));
                 // Has to be read before the insert, or every follow would report that it already
                 // existed. operator[] creates the account's empty set on its first follow.
                 const bool already = state->followed[account->id].contains(uid);
                 state->followed[account->id].insert(uid);
                 return Reply::envelope(bj::object{{"already_following", already},
                                                   {"follower_relation", followingRelation()}});
               });
  server.route(QStringLiteral("GET"), server.api(base + QStringLiteral("dm-permission")),
               [&demo, state, accountOf, noAccount](const Request &r) {
                 const auto *account = accountOf(r);
                 if (!account) return noAccount();
                 const QString uid = r.queryValue(QStringLiteral("to_user_id")).trimmed();
                 bool known = false;
                 // A peer is known when this account already has a conversation with it;
                 // conversations of other accounts do not count.
                 for (const DemoConversation &c : demo.conversations(account->id)) known = known || c.peerUid == uid;
                 // value() returns an empty set for an account without follows and, unlike
                 // operator[], adds no entry for it.
                 const bool followed = state->followed.value(account->id).contains(uid);
                 // One of the two is enough: a conversation allows messages without a follow, and
                 // a follow allows them for a stranger. A stranger who is not followed is refused
                 // with the reason text, and that changes to allowed once the follow request has
                 // been made.
                 bj::object data{{"can_dm", known || followed},
                                 {"unknown", false},
                                 {"cached", false},
                                 {"reason", known || followed ? "" : "对方仅接受互相关注用户的私信"},
                                 {"follow_status", followed ? 1 : 0},
                                 {"follower_status", known ? 1 : 0},
                                 {"can_message_follow_status_list", bj::array{2}},
                                 {"blocked", false},
                                 {"banned", false}};
                 return Reply::envelope(std::move(data));
               });
}
