// Conversation list, read marks, custom groups, ensuring a conversation and the
// request-box actions, over the demo data set.
//
//   GET    .../cs-workstation/chat/conversations              ?page&page_size&account_id&search&group_filter_type...
//   WS     cs_chat_get_conversations                          the same fields in the payload; answer {"success","data"}
//   PUT    .../cs-workstation/chat/conversations/:id/read     ?account_id
//   GET    .../cs-workstation/chat/groups                     ?account_id
//   POST   .../cs-workstation/chat/groups                     {"name","color"?}
//   PUT    .../cs-workstation/chat/groups/reorder             {"groups":[{"id","sort_order"}]}
//   PUT    .../cs-workstation/chat/groups/:id                 {"name"?,"color"?,"is_collapsed"?}
//   DELETE .../cs-workstation/chat/groups/:id
//   PUT    .../cs-workstation/chat/groups/:id/members         {"members":[{"account_id","conversation_id"}]}
//   DELETE .../cs-workstation/chat/groups/:id/members/:cid    ?account_id
//   POST   .../cs-workstation/chat/accounts/:id/conversations/ensure   {"to_user_id",...}
//          an existing peer: created false; a user of the demo set: a new empty conversation,
//          created true; anybody else: 409 with "dm_permission"
//   POST   .../accounts/messages/conversation-requests/approve
//          {"account_id","to_user_id","sec_to_user_id","conversation_id"}: the request is accepted
//   POST   .../accounts/messages/conversation-requests/delete
//          {"account_id","conversation_id","conversation_short_id"}: the request is removed
//
// Tests make any endpoint fail with Server::script() on the same method and path.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>

#include "devbackend/chat_incoming.h"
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

// A custom group as an operator arranges it. Membership is kept here and not on the conversation,
// so finding a conversation's group means searching the groups.
struct Group {
  qint64 id = 0;
  QString name;
  QString color;
  bool collapsed = false;
  int sortOrder = 0;
  QSet<QString> members;  // "<account id>/<conversation id>"

  bj::object toJson() const {
    // member_count counts the stored keys over all accounts. The group list adds a separate
    // `count` that follows the requested account. An empty color is sent as null.
    return bj::object{{"id", id},
                      {"name", dj::str(name)},
                      {"color", color.isEmpty() ? bj::value(nullptr) : bj::value(dj::str(color))},
                      {"is_collapsed", collapsed},
                      {"sort_order", sortOrder},
                      {"member_count", qint64(members.size())}};
  }
};

// The state shared by the handlers below, held in memory only. `groups` is kept in display order
// by the reorder route, and the list is sent to clients in that order.
struct GroupState {
  QList<Group> groups;
  // Only ever goes up, so the id of a deleted group isn't given out again: after 1 and 2 are
  // created and 2 is deleted, the next is 3. Starting at 1 leaves 0 free to mean no group.
  qint64 nextId = 1;
  // The pointer goes into the list and holds only until a group is added or removed, or the list
  // is sorted.
  Group *find(qint64 id) {
    for (Group &g : groups)
      if (g.id == id) return &g;
    return nullptr;
  }
};

Reply notFound(const QString &what) {
  return Reply::error(404, what + QStringLiteral("不存在"), QStringLiteral("not_found"));
}

// The list query, read from the HTTP query or from the WebSocket request's payload.
struct ListQuery {
  qint64 page = 1;
  qint64 pageSize = 20;
  // Zero or less selects the conversations of every account.
  qint64 accountId = 0;
  QString search;
  QString filter;     // "", "all", "system", "custom"
  QString systemKey;  // "unread", "pending_reply", "mutual_follow"
  // Used only with the filter "custom". The default 0 matches no group, so that filter without an
  // id gives an empty list.
  qint64 customGroupId = 0;
};

// Has to keep the same defaults and limits as queryFromPayload, or the list would differ between
// HTTP and WebSocket. Page 0 becomes 1, and a page_size of 500 becomes 100. The lower bound of 1
// also keeps listPage from dividing by zero.
ListQuery queryFromRequest(const Request &r) {
  ListQuery q;
  q.page = std::max<qint64>(1, r.queryInt("page", 1));
  q.pageSize = std::clamp<qint64>(r.queryInt("page_size", 20), 1, 100);
  q.accountId = r.queryInt("account_id", 0);
  q.search = r.queryValue(QStringLiteral("search")).trimmed();
  q.filter = r.queryValue(QStringLiteral("group_filter_type")).trimmed();
  q.systemKey = r.queryValue(QStringLiteral("system_group_key")).trimmed();
  q.customGroupId = r.queryInt("custom_group_id", 0);
  return q;
}

// The WebSocket twin of queryFromRequest; a field added to one belongs in the other too.
ListQuery queryFromPayload(const bj::object &p) {
  ListQuery q;
  q.page = std::max<qint64>(1, dj::integerOf(p, "page", 1));
  q.pageSize = std::clamp<qint64>(dj::integerOf(p, "page_size", 20), 1, 100);
  q.accountId = dj::integerOf(p, "account_id", 0);
  q.search = dj::trimmedText(p, "search");
  q.filter = dj::trimmedText(p, "group_filter_type");
  q.systemKey = dj::trimmedText(p, "system_group_key");
  q.customGroupId = dj::integerOf(p, "custom_group_id", 0);
  return q;
}

// The system groups a demo conversation is in: unread when it has unread messages, pending
// reply when the peer wrote last, mutual follow for every fourth peer.
QStringList systemGroupsOf(const DemoConversation &c) {
  QStringList keys;
  if (c.unreadCount > 0) keys << QStringLiteral("unread");
  if (!c.lastMessageIsSelf) keys << QStringLiteral("pending_reply");
  if (c.index % 4 == 0) keys << QStringLiteral("mutual_follow");
  return keys;
}

// The format must match the keys that the member routes build by hand. Account 7 and conversation
// c1 give "7/c1".
QString memberKey(const DemoConversation &c) { return QString::number(c.accountId) + QLatin1Char('/') + c.id; }

// Returns the first group holding the conversation, or null when it is in none. The members route
// keeps a conversation in one group at most, so the order of the groups doesn't affect the result.
const Group *groupOf(const GroupState &groups, const DemoConversation &c) {
  for (const Group &g : groups.groups)
    if (g.members.contains(memberKey(c))) return &g;
  return nullptr;
}

// The list row with the grouping keys the workstation reads.
bj::object rowJson(const GroupState &groups, const DemoConversation &c) {
  bj::object row = c.toJson();
  bj::array system;
  for (const QString &key : systemGroupsOf(c)) system.push_back(dj::str(key));
  row["system_groups"] = std::move(system);
  const Group *g = groupOf(groups, c);
  if (g) {
    row["custom_group"] = bj::object{{"id", g->id},
                                     {"name", dj::str(g->name)},
                                     {"color", g->color.isEmpty() ? bj::value(nullptr) : bj::value(dj::str(g->color))},
                                     {"sort_order", g->sortOrder},
                                     {"is_collapsed", g->collapsed}};
  } else {
    // Written as an explicit null, so the key is present in every row.
    row["custom_group"] = nullptr;
  }
  row["group_meta"] = bj::object{{"has_custom_group", g != nullptr}, {"is_manual_grouped", g != nullptr}};
  return row;
}

// One page of an account's list (or of every account's) under the query's filter and search.
bj::object listPage(DemoData &demo, const GroupState &groups, const ListQuery &q) {
  // Keeps pointers instead of copies. The conversations must stay where they are until the rows
  // are built, so nothing may be added or removed in between.
  QList<const DemoConversation *> rows;
  // Search and group filter both have to match. Search looks for the text in the nickname or
  // username, ignoring case. The filter "all", an empty one or an unknown one lets every
  // conversation through.
  auto consider = [&](const DemoConversation &c) {
    if (!q.search.isEmpty() && !c.peerNickname.contains(q.search, Qt::CaseInsensitive) &&
        !c.peerUsername.contains(q.search, Qt::CaseInsensitive))
      return;
    if (q.filter == QLatin1String("custom")) {
      const Group *g = groupOf(groups, c);
      if (!g || g->id != q.customGroupId) return;
    }
    // A system filter without a key filters nothing, unlike the custom filter without a group id,
    // which matches nothing.
    if (q.filter == QLatin1String("system") && !q.systemKey.isEmpty() && !systemGroupsOf(c).contains(q.systemKey))
      return;
    rows.append(&c);
  };
  if (q.accountId > 0) {
    for (const DemoConversation &c : demo.conversations(q.accountId)) consider(c);
  } else {
    for (const auto &a : demo.accounts())
      for (const DemoConversation &c : demo.conversations(a.id)) consider(c);
  }
  bj::array list;
  // With 45 matches, page 3 of size 20 starts at index 40 and holds five rows. A page past the end
  // gives an empty list with the true total.
  const qsizetype from = qsizetype((q.page - 1) * q.pageSize);
  for (qsizetype i = from; i < rows.size() && qint64(list.size()) < q.pageSize; ++i)
    list.push_back(rowJson(groups, *rows[i]));
  const qint64 total = rows.size();
  // Rounds up: 45 matches at 20 a page give (45 + 19) / 20 = 3. With no matches the count is 0,
  // although `page` is still at least 1.
  const qint64 totalPages = (total + q.pageSize - 1) / q.pageSize;
  return bj::object{{"list", std::move(list)},
                    {"total", total},
                    {"page", q.page},
                    {"page_size", q.pageSize},
                    {"has_more", from + q.pageSize < total},
                    {"pagination", bj::object{{"page", q.page}, {"page_size", q.pageSize}, {"total", total},
                                              {"total_page", totalPages}}}};
}

}  // namespace

// Registers the handlers. They work on two pieces of shared state: the demo data, captured by
// reference and so required to outlive the routes, and the group state, which the handlers own
// together.
DEVBACKEND_ROUTES(conversations) {
  // Each handler that deals with groups captures this pointer by value, which keeps the state
  // alive after this function returns and lets a change made by one route show in the next.
  auto groups = std::make_shared<GroupState>();

  server.route(QStringLiteral("GET"), server.api(QStringLiteral("/cs-workstation/chat/conversations")),
               [&demo, groups](const Request &r) {
                 return Reply::envelope(listPage(demo, *groups, queryFromRequest(r)));
               });
  // The same list over the realtime channel.
  server.handleFrameType(QStringLiteral("cs_chat_get_conversations"),
                         [&demo, groups](const devbackend::Frame &frame) -> std::optional<devbackend::WsAnswer> {
                           const bj::value payload = frame.payload();
                           // A payload that isn't an object counts as an empty query and gets the
                           // first page over all accounts.
                           const bj::object query = payload.is_object() ? payload.get_object() : bj::object();
                           return bj::object{{"success", true},
                                             {"data", listPage(demo, *groups, queryFromPayload(query))}};
                         });

  server.route(QStringLiteral("PUT"), server.api(QStringLiteral("/cs-workstation/chat/conversations/:id/read")),
               [&demo](const Request &r) {
                 const QString id = r.param(QStringLiteral("id"));
                 const qint64 total = devbackend::markDemoConversationRead(demo, id);
                 // A negative total stands for an unknown conversation. Otherwise it is passed on
                 // as the account's unread count, next to the conversation's own count, which is
                 // now 0.
                 if (total < 0) return notFound(QStringLiteral("会话"));
                 return Reply::envelope(bj::object{
                     {"conversation_id", dj::str(id)}, {"unread_count", 0}, {"account_unread_count", total}});
               });

  // --- groups ---------------------------------------------------------------------------
  server.route(QStringLiteral("GET"), server.api(QStringLiteral("/cs-workstation/chat/groups")),
               [&demo, groups](const Request &r) {
                 // Counts over the account's conversations (every account's without one).
                 QHash<qint64, qint64> perGroup;
                 qint64 unread = 0, pending = 0, mutual = 0;
                 auto tally = [&](const DemoConversation &c) {
                   if (const Group *g = groupOf(*groups, c)) ++perGroup[g->id];
                   const QStringList keys = systemGroupsOf(c);
                   // contains() yields a bool, which adds 1 or 0. One conversation can raise
                   // several of these counters.
                   unread += keys.contains(QStringLiteral("unread"));
                   pending += keys.contains(QStringLiteral("pending_reply"));
                   mutual += keys.contains(QStringLiteral("mutual_follow"));
                 };
                 const qint64 accountId = r.queryInt("account_id", 0);
                 if (accountId > 0) {
                   for (const DemoConversation &c : demo.conversations(accountId)) tally(c);
                 } else {
                   for (const auto &a : demo.accounts())
                     for (const DemoConversation &c : demo.conversations(a.id)) tally(c);
                 }
                 bj::array custom;
                 for (const Group &g : groups->groups) {
                   bj::object o = g.toJson();
                   // A group with no conversation among those counted isn't in the hash, and
                   // value() then gives 0.
                   o["count"] = perGroup.value(g.id);
                   custom.push_back(std::move(o));
                 }
                 return Reply::envelope(bj::object{
                     {"groups", std::move(custom)},
                     {"system_counts",
                      bj::object{{"unread", unread}, {"pending_reply", pending}, {"mutual_follow", mutual}}}});
               });
  server.route(QStringLiteral("POST"), server.api(QStringLiteral("/cs-workstation/chat/groups")),
               [groups](const Request &r) {
                 const bj::object body = r.jsonObject();
                 // Trimmed before the check, so a name made only of spaces is refused too.
                 const QString name = dj::trimmedText(body, "name");
                 if (name.isEmpty())
                   return Reply::error(400, QStringLiteral("分组名称不能为空"), QStringLiteral("invalid_name"));
                 Group g;
                 g.id = groups->nextId++;
                 g.name = name;
                 g.color = dj::trimmedText(body, "color");
                 // Puts the new group at the end: the third group gets sort order 3.
                 g.sortOrder = int(groups->groups.size()) + 1;
                 groups->groups.append(g);
                 return Reply::envelope(bj::object{{"group", g.toJson()}});
               });
  // The path also has the shape of the :id route below. There, "reorder" would convert to id 0,
  // which no group has, and end in a 404.
  server.route(QStringLiteral("PUT"), server.api(QStringLiteral("/cs-workstation/chat/groups/reorder")),
               [groups](const Request &r) {
                 const bj::object body_list = r.jsonObject();
                 const bj::value *list = body_list.if_contains("groups");
                 if (!list || !list->is_array())
                   return Reply::error(400, QStringLiteral("groups 无效"), QStringLiteral("invalid"));
                 for (const bj::value &item : list->get_array()) {
                   // Ids that match no group are skipped without an error, and groups not named in
                   // the request keep their old sort order.
                   if (Group *g = groups->find(dj::integer(item.is_object() ? item.at("id") : bj::value())))
                     g->sortOrder = int(dj::integer(item.at("sort_order")));
                 }
                 // The stored list itself is sorted, because the group list is sent in storage
                 // order. It has to wait until the loop is done, as sorting moves the groups that
                 // find() points to. Groups with equal sort orders may end up either way round.
                 std::sort(groups->groups.begin(), groups->groups.end(),
                           [](const Group &a, const Group &b) { return a.sortOrder < b.sortOrder; });
                 return Reply::envelope(nullptr);
               });
  server.route(QStringLiteral("PUT"), server.api(QStringLiteral("/cs-workstation/chat/groups/:id")),
               [groups](const Request &r) {
                 Group *g = groups->find(r.param(QStringLiteral("id")).toLongLong());
                 if (!g) return notFound(QStringLiteral("分组"));
                 const bj::object body = r.jsonObject();
                 if (body.if_contains("name")) g->name = dj::trimmedText(body, "name");
                 // Only keys present in the body are changed. An empty color clears it, and the
                 // reply then shows null.
                 if (body.if_contains("color")) g->color = dj::trimmedText(body, "color");
                 // Taken only when it is a real JSON boolean; 1 or "true" leaves the state as it
                 // is.
                 if (const bj::value *c = body.if_contains("is_collapsed"); c && c->is_bool())
                   g->collapsed = c->get_bool();
                 return Reply::envelope(bj::object{{"group", g->toJson()}});
               });
  server.route(QStringLiteral("DELETE"), server.api(QStringLiteral("/cs-workstation/chat/groups/:id")),
               [groups](const Request &r) {
                 const qint64 id = r.param(QStringLiteral("id")).toLongLong();
                 // The membership keys go with the group, so its conversations become ungrouped
                 // and are not deleted themselves. A count of 0 means the id was unknown.
                 const auto removed = groups->groups.removeIf([id](const Group &g) { return g.id == id; });
                 if (removed == 0) return notFound(QStringLiteral("分组"));
                 return Reply::envelope(nullptr);
               });
  server.route(QStringLiteral("PUT"), server.api(QStringLiteral("/cs-workstation/chat/groups/:id/members")),
               [groups](const Request &r) {
                 Group *g = groups->find(r.param(QStringLiteral("id")).toLongLong());
                 if (!g) return notFound(QStringLiteral("分组"));
                 const bj::object body_list = r.jsonObject();
                 const bj::value *list = body_list.if_contains("members");
                 if (!list || !list->is_array())
                   return Reply::error(400, QStringLiteral("members 无效"), QStringLiteral("invalid"));
                 // Adds to the group's members and doesn't replace them; conversations already in
                 // the group and not listed stay in it.
                 for (const bj::value &item : list->get_array()) {
                   if (!item.is_object()) continue;
                   // Built by hand because the request names a conversation that isn't looked up
                   // in the demo data. It must give the same text as memberKey(), or the member
                   // would be stored but never matched to a row.
                   const QString key = QString::number(dj::integer(item.at("account_id"))) + QLatin1Char('/') +
                                       dj::trimmedText(item.get_object(), "conversation_id");
                   // The target group is among those cleared, which does no harm because the key
                   // is inserted straight afterwards. Moving "7/c1" from group 1 to group 2 thus
                   // needs a single request.
                   for (Group &other : groups->groups) other.members.remove(key);  // one group at most
                   g->members.insert(key);
                 }
                 return Reply::envelope(bj::object{{"group", g->toJson()}});
               });
  server.route(QStringLiteral("DELETE"), server.api(QStringLiteral("/cs-workstation/chat/groups/:id/members/:cid")),
               [groups](const Request &r) {
                 Group *g = groups->find(r.param(QStringLiteral("id")).toLongLong());
                 if (!g) return notFound(QStringLiteral("分组"));
                 // The account id is used as the text sent, so it must be the plain number that
                 // memberKey() writes. Removing a conversation that isn't a member changes nothing
                 // and still succeeds.
                 g->members.remove(r.queryValue(QStringLiteral("account_id")) + QLatin1Char('/') +
                                   r.param(QStringLiteral("cid")));
                 return Reply::envelope(nullptr);
               });

  // --- ensure and request box -----------------------------------------------------------
  server.route(QStringLiteral("POST"),
               server.api(QStringLiteral("/cs-workstation/chat/accounts/:id/conversations/ensure")),
               [&demo](const Request &r) {
                 // Text that isn't a number converts to 0 and is then looked up like any other id.
                 const qint64 accountId = r.param(QStringLiteral("id")).toLongLong();
                 if (!demo.account(accountId)) return notFound(QStringLiteral("账号"));
                 const bj::object body = r.jsonObject();
                 const QString userId = dj::trimmedText(body, "to_user_id");
                 // Looked for first, so asking twice for the same peer gives the same
                 // conversation: the first call may answer created true, the second created false.
                 for (const DemoConversation &c : demo.conversations(accountId)) {
                   if (c.peerUid == userId)
                     return Reply::envelope(bj::object{{"conversation", c.toJson()}, {"created", false}});
                 }
                 // A user of the demo set (a peer of another account, as the user search finds
                 // them) gets a new, empty conversation; anybody else does not accept DMs.
                 if (const DemoConversation *known = demo.peerByUid(userId)) {
                   // Copied before the new conversation is added, because adding may move the
                   // storage that `known` points into.
                   const DemoConversation peer = *known;
                   // Created from the account and user id alone; the profile fields are copied
                   // over afterwards, before the reply is built from the same object.
                   DemoConversation &c = demo.addConversation(accountId, userId);
                   c.peerSecUid = peer.peerSecUid;
                   c.peerUsername = peer.peerUsername;
                   c.peerNickname = peer.peerNickname;
                   c.peerAvatar = peer.peerAvatar;
                   c.peerBio = peer.peerBio;
                   return Reply::envelope(bj::object{{"conversation", c.toJson()}, {"created", true}});
                 }
                 // Tells the client why no conversation was opened. It is sent with a 409 as plain
                 // JSON, outside the envelope used for the successful answers.
                 bj::object permission{{"can_dm", false},
                                       {"reason", "对方仅接受互相关注用户的私信"},
                                       {"follow_status", 0},
                                       {"follower_status", 0},
                                       {"can_message_follow_status_list", bj::array{2}}};
                 return Reply::json(409, bj::object{{"code", "dm_permission_denied"},
                                                    {"message", "对方仅接受互相关注用户的私信"},
                                                    {"dm_permission", std::move(permission)}});
               });
  // Approving turns a request into an ordinary conversation; deleting removes it.
  for (const char *action : {"approve", "delete"}) {
    const bool approve = QLatin1String(action) == QLatin1String("approve");
    server.route(QStringLiteral("POST"),
                 server.api(QStringLiteral("/accounts/messages/conversation-requests/") + QLatin1String(action)),
                 [&demo, approve](const Request &r) {
                   const bj::object body = r.jsonObject();
                   const bj::value *account = body.if_contains("account_id");
                   // The type is tested before the value is read, since get_int64() requires an
                   // integer. An id sent as the string "7" is therefore refused here, and so is an
                   // account that isn't in the demo set.
                   if (!account || !account->is_int64() || !demo.account(account->get_int64()))
                     return Reply::error(400, QStringLiteral("account_id 无效"), QStringLiteral("invalid_account"));
                   const QString id = dj::trimmedText(body, "conversation_id");
                   // Approving needs both user ids, deleting needs the short conversation id.
                   // These are only checked for being present; the lookup below goes by
                   // conversation_id.
                   const bool complete =
                       !id.isEmpty() && (approve ? !dj::trimmedText(body, "to_user_id").isEmpty() &&
                                                       !dj::trimmedText(body, "sec_to_user_id").isEmpty()
                                                 : !dj::trimmedText(body, "conversation_short_id").isEmpty());
                   if (!complete) return Reply::error(400, QStringLiteral("参数不完整"), QStringLiteral("invalid"));
                   // A conversation the demo set does not hold is answered like the backend's
                   // relay does: accepted, nothing to change here.
                   DemoConversation *c = demo.conversation(id);
                   // Changes something only if the conversation belongs to the given account and
                   // is still a request. Approving a second time finds isRequest false, leaves the
                   // data alone and gets the same answer.
                   if (c && c->accountId == account->get_int64() && c->isRequest) {
                     if (approve) {
                       c->isRequest = false;
                       c->isApproved = true;
                     } else {
                       // `c` must not be used after this. The reply is built from `id`, which is a
                       // separate string.
                       demo.removeConversation(id);
                     }
                   }
                   return Reply::json(200, bj::object{{"status_code", 0}, {"ok", true}, {"conversation_id", dj::str(id)}});
                 });
  }
}
