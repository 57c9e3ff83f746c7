// Message history and the TikTok-side message sources, served from the demo data set.
//
//   GET .../cs-workstation/chat/conversations/:id/messages   ?account_id&page&page_size&allow_remote_fallback
//                                                            &before_create_time&before_row_id&before_official_ms
//   GET .../cs-workstation/chat/messages                     ?conversation_id&... (compatibility path)
//   WS  cs_chat_get_messages                                 {conversation_id, account_id, page, page_size}:
//                                                            {"success","data"} with the first page
//   GET .../cs-workstation/chat/accounts/:id/recent-messages ?limit
//   GET .../cs-workstation/chat/recent-messages              ?account_id&limit (compatibility path)
//   GET .../tiktok-client/message/user-messages              ?account_id&cursor
//   GET .../accounts/messages/user-messages                  ?account_id&cursor
//   GET .../tiktok-client/message/conversation/messages      ?account_id&conversation_id&conversation_short_id&cursor
//   GET .../accounts/messages/conversation/messages          (same query)
//   GET .../accounts/messages/conversation-requests/messages ?account_id&conversation_short_id
//   GET .../tiktok-interactions                              ?account_id&page&page_size
//   GET .../tiktok-client/user/profile                       ?account_id&tiktok_uid&profile_mode
//
// Pages run newest first below the cursors, ordered by time and then by storage row, so
// that no message is skipped where many share one time; `page_size` is honoured up to 200.
// Every source answers from the demo data (an account whose conversations hold no message
// gets empty answers everywhere); the request inbox is always empty, as no demo conversation waits in
// it. Tests make any endpoint answer otherwise or fail with Server::script() on the same
// method and path, and read what was asked with Server::requestCountsByPath().
#include <algorithm>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::DemoConversation;
using devbackend::DemoData;
using devbackend::DemoMessage;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;
namespace dj = devbackend::json;
namespace bj = boost::json;

namespace {

// What one history page asks for.
struct PageQuery {
  qint64 pageSize = 20;
  qint64 beforeRow = 0;
  qint64 beforeTime = 0;
};

PageQuery pageQuery(const Request &r) {
  return {r.queryInt("page_size", 20), r.queryInt("before_row_id", 0), r.queryInt("before_create_time", 0)};
}

QString payloadText(const bj::object &payload, const char *key) {
  const bj::value *v = payload.if_contains(key);
  if (!v) return {};
  if (v->is_string()) return QString::fromUtf8(v->get_string().data(), qsizetype(v->get_string().size()));
  if (v->is_int64()) return QString::number(v->get_int64());
  return {};
}

// Where a stored message sits in the history: by its time, then by its storage row (rows
// grow as messages are stored), so that messages written in one millisecond keep an order.
bool storedBefore(const DemoMessage &a, const DemoMessage &b) {
  return a.createTimeMs != b.createTimeMs ? a.createTimeMs < b.createTimeMs : a.rowId < b.rowId;
}

// Below the cursor: with both a time and a row, the cursor is the position (time, row) of the
// oldest message the client holds, and every message before it is below it, those of the
// same time included; with one of them alone, messages strictly below that one.
bool belowCursor(const DemoMessage &m, const PageQuery &q) {
  if (q.beforeTime > 0 && q.beforeRow > 0)
    return m.createTimeMs < q.beforeTime || (m.createTimeMs == q.beforeTime && m.rowId < q.beforeRow);
  if (q.beforeTime > 0) return m.createTimeMs < q.beforeTime;
  if (q.beforeRow > 0) return m.rowId < q.beforeRow;
  return true;
}

// One page of a conversation's history, newest first below the cursors: the page's messages
// oldest first, and the cursor of its oldest one. The stored list is oldest first in the
// common case, but messages written with a time of their own may sit out of order in it, so
// the page is chosen by position, not by index.
bj::object historyPage(DemoData &demo, const QString &conversationId, const PageQuery &q) {
  const QList<DemoMessage> &all = demo.messages(conversationId);
  const qint64 pageSize = std::clamp<qint64>(q.pageSize, 1, 200);
  QList<const DemoMessage *> below;
  below.reserve(all.size());
  for (const DemoMessage &m : all)
    if (belowCursor(m, q)) below.append(&m);
  auto before = [](const DemoMessage *a, const DemoMessage *b) { return storedBefore(*a, *b); };
  const qsizetype start = std::max<qsizetype>(0, below.size() - pageSize);
  if (!std::is_sorted(below.begin(), below.end(), before)) {
    std::nth_element(below.begin(), below.begin() + start, below.end(), before);
    std::sort(below.begin() + start, below.end(), before);
  }
  bj::array messages;
  for (qsizetype i = start; i < below.size(); ++i) messages.push_back(below[i]->toJson());
  const bool hasMore = start > 0;
  bj::object pagination{{"has_more", hasMore},
                        {"page", 1},
                        {"page_size", pageSize},
                        {"total", qint64(all.size())},
                        {"total_page", (qint64(all.size()) + pageSize - 1) / pageSize}};
  if (hasMore) {
    const DemoMessage &oldest = *below[start];
    pagination["next_before_create_time"] = oldest.createTimeMs;
    pagination["next_before_row_id"] = oldest.rowId;
    pagination["next_before_official_ms"] = oldest.createTimeMs;
  } else {
    pagination["next_before_create_time"] = nullptr;
    pagination["next_before_row_id"] = nullptr;
    pagination["next_before_official_ms"] = nullptr;
  }
  return bj::object{{"messages", std::move(messages)}, {"pagination", std::move(pagination)}};
}

bj::object recent(DemoData &demo, qint64 accountId, qint64 limit) {
  limit = std::clamp<qint64>(limit, 1, 200);
  QList<const DemoMessage *> picked;
  for (const DemoConversation &c : demo.conversations(accountId)) {
    const QList<DemoMessage> &messages = demo.messages(c.id);
    if (!messages.isEmpty()) picked.append(&messages.last());
  }
  std::sort(picked.begin(), picked.end(),
            [](const DemoMessage *a, const DemoMessage *b) { return a->createTimeMs > b->createTimeMs; });
  bj::array out;
  for (const DemoMessage *m : picked) {
    if (qint64(out.size()) >= limit) break;
    out.push_back(m->toJson());
  }
  const qint64 count = qint64(out.size());
  return bj::object{{"messages", std::move(out)}, {"count", count}};
}

// A TikTok-side message as TikTok's own client reads it.
bj::object rawMessage(const DemoMessage &m) {
  return bj::object{{"message_id", dj::str(m.serverMessageId)},
                    {"conversation_id", dj::str(m.conversationId)},
                    {"conversation_short_id", dj::str(m.conversationShortId)},
                    {"sender", dj::str(m.senderUid)},
                    {"sec_sender", dj::str(m.senderSecUid)},
                    {"message_type", m.messageType},
                    {"content", dj::str(m.content)},
                    {"create_time", m.createTimeMs}};
}

Reply tiktokConversationMessages(DemoData &demo, const Request &r) {
  const DemoConversation *c = demo.conversation(r.queryValue(QStringLiteral("conversation_id")));
  if (!c) return Reply::error(404, QStringLiteral("会话不存在"), QStringLiteral("not_found"));
  bj::array messages;
  const QList<DemoMessage> &all = demo.messages(c->id);
  for (qsizetype i = all.size() - 1; i >= 0 && messages.size() < 50; --i) messages.push_back(rawMessage(all[i]));
  return Reply::json(200, bj::object{{"status_code", 0}, {"messages", std::move(messages)}, {"has_more", false}});
}

Reply userMessages(DemoData &demo, const Request &r) {
  const qint64 accountId = r.queryInt("account_id", 0);
  if (!demo.account(accountId)) return Reply::error(404, QStringLiteral("账号不存在"), QStringLiteral("not_found"));
  const qint64 cursor = r.queryInt("cursor", 0);
  bj::array messages;
  const QList<DemoConversation> &conversations = demo.conversations(accountId);
  const qsizetype from = qsizetype(std::max<qint64>(cursor, 0));
  const qsizetype to = std::min<qsizetype>(conversations.size(), from + 5);
  for (qsizetype i = from; i < to; ++i) {
    const QList<DemoMessage> &all = demo.messages(conversations[i].id);
    if (!all.isEmpty()) messages.push_back(rawMessage(all.last()));
  }
  return Reply::json(200, bj::object{{"status_code", 0},
                                     {"messages", std::move(messages)},
                                     {"next_cursor", qint64(to)},
                                     {"has_more", to < conversations.size()}});
}

}  // namespace

DEVBACKEND_ROUTES(history) {
  const QString get = QStringLiteral("GET");
  server.route(get, server.api(QStringLiteral("/cs-workstation/chat/conversations/:id/messages")),
               [&demo](const Request &r) {
                 const QString id = r.param(QStringLiteral("id"));
                 if (!demo.conversation(id))
                   return Reply::error(404, QStringLiteral("会话不存在"), QStringLiteral("not_found"));
                 return Reply::envelope(historyPage(demo, id, pageQuery(r)));
               });
  server.route(get, server.api(QStringLiteral("/cs-workstation/chat/messages")), [&demo](const Request &r) {
    const QString id = r.queryValue(QStringLiteral("conversation_id"));
    if (!demo.conversation(id)) return Reply::error(404, QStringLiteral("会话不存在"), QStringLiteral("not_found"));
    return Reply::envelope(historyPage(demo, id, pageQuery(r)));
  });
  // The first page over the realtime channel; an unknown conversation is refused.
  server.handleFrameType(QStringLiteral("cs_chat_get_messages"),
                         [&demo](const devbackend::Frame &frame) -> std::optional<devbackend::WsAnswer> {
                           const bj::value payload = frame.payload();
                           const bj::object query = payload.is_object() ? payload.get_object() : bj::object();
                           const QString id = payloadText(query, "conversation_id").trimmed();
                           if (!demo.conversation(id))
                             return bj::object{{"success", false}, {"error", "会话不存在"}};
                           PageQuery q;
                           q.pageSize = dj::integerOf(query, "page_size", 100);
                           return bj::object{{"success", true}, {"data", historyPage(demo, id, q)}};
                         });
  server.route(get, server.api(QStringLiteral("/cs-workstation/chat/accounts/:id/recent-messages")),
               [&demo](const Request &r) {
                 const qint64 id = r.param(QStringLiteral("id")).toLongLong();
                 if (!demo.account(id))
                   return Reply::error(404, QStringLiteral("账号不存在"), QStringLiteral("not_found"));
                 return Reply::envelope(recent(demo, id, r.queryInt("limit", 80)));
               });
  server.route(get, server.api(QStringLiteral("/cs-workstation/chat/recent-messages")), [&demo](const Request &r) {
    const qint64 id = r.queryInt("account_id", 0);
    if (!demo.account(id)) return Reply::error(404, QStringLiteral("账号不存在"), QStringLiteral("not_found"));
    return Reply::envelope(recent(demo, id, r.queryInt("limit", 80)));
  });
  for (const char *path : {"/tiktok-client/message/user-messages", "/accounts/messages/user-messages"}) {
    server.route(get, server.api(QString::fromLatin1(path)),
                 [&demo](const Request &r) { return userMessages(demo, r); });
  }
  for (const char *path :
       {"/tiktok-client/message/conversation/messages", "/accounts/messages/conversation/messages"}) {
    server.route(get, server.api(QString::fromLatin1(path)),
                 [&demo](const Request &r) { return tiktokConversationMessages(demo, r); });
  }
  server.route(
      get, server.api(QStringLiteral("/accounts/messages/conversation-requests/messages")), [](const Request &) {
        return Reply::json(200, bj::object{{"status_code", 0}, {"messages", bj::array()}, {"has_more", false}});
      });
  server.route(get, server.api(QStringLiteral("/tiktok-interactions")), [&demo](const Request &r) {
    const qint64 accountId = r.queryInt("account_id", 0);
    const qint64 size = std::clamp<qint64>(r.queryInt("page_size", 80), 1, 200);
    bj::array rows;
    // One DM record per conversation that has messages.
    for (const DemoConversation &c : demo.conversations(accountId)) {
      if (qint64(rows.size()) >= size) break;
      if (demo.messages(c.id).isEmpty()) continue;
      rows.push_back(bj::object{{"id", dj::str(c.shortId)},
                                {"type", "dm"},
                                {"target_type", "message"},
                                {"target_id", dj::str(c.id)},
                                {"user_id", dj::str(c.peerUid)},
                                {"nickname", dj::str(c.peerNickname)},
                                {"content", dj::str(c.lastMessage)},
                                {"created_at", c.lastMessageMs}});
    }
    const qint64 total = qint64(rows.size());
    return Reply::envelope(bj::object{{"list", std::move(rows)}, {"total", total}});
  });
  server.route(get, server.api(QStringLiteral("/tiktok-client/user/profile")), [&demo](const Request &r) {
    const QString uid = r.queryValue(QStringLiteral("tiktok_uid")).trimmed();
    for (const devbackend::DemoAccount &a : demo.accounts()) {
      for (const DemoConversation &c : demo.conversations(a.id)) {
        if (c.peerUid != uid) continue;
        bj::object user{{"uid", dj::str(c.peerUid)},
                        {"sec_uid", dj::str(c.peerSecUid)},
                        {"unique_id", dj::str(c.peerUsername)},
                        {"nickname", dj::str(c.peerNickname)},
                        {"avatar_thumb", bj::object{{"url_list", bj::array{dj::str(c.peerAvatar)}}}},
                        {"signature", dj::str(c.peerBio)},
                        {"follower_count", 100 + c.index},
                        {"following_count", 20 + c.index},
                        {"aweme_count", c.index},
                        {"total_favorited", 1000 + c.index}};
        return Reply::json(200, bj::object{{"status_code", 0}, {"user", std::move(user)}});
      }
    }
    return Reply::json(200, bj::object{{"status_code", 2065}, {"status_msg", "User doesn't exist"}});
  });
}
