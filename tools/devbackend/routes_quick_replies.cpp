// Quick replies (AI auto-reply runs: routes_ai_auto_reply.cpp; contact cards:
// routes_contact_cards.cpp).
//
//   GET    .../cs-workstation/quick-replies                 ?category&keyword&active_only&page&page_size
//          (templates carry usage_count and updated_at)
//   POST   .../cs-workstation/quick-replies {"title","content","category","language","is_active","sort_order"} PUT
//   .../cs-workstation/quick-replies/:id             (same keys, each optional) DELETE
//   .../cs-workstation/quick-replies/:id POST   .../cs-workstation/quick-replies/:id/used POST
//   .../cs-workstation/quick-replies/batch-status    {"ids":[...],"is_active"}
//
// Tests make any endpoint fail with Server::script().
#include <QDateTime>
#include <QHash>
#include <memory>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::DemoData;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;
namespace dj = devbackend::json;
namespace bj = boost::json;

namespace {

// Serves the quick-reply templates from a list held in memory, which starts with a few seed rows
// and lasts as long as the handlers do. The handlers share one SideState through a shared pointer,
// so a template created, edited or deleted by one request shows up in the next listing. Templates
// are stored as plain JSON objects and go out in the same form. Handlers that address one template
// look it up by its numeric id and answer 404 when it is gone.
struct SideState {
  // Kept in insertion order, which is also the order of the listing; sort_order is stored but does
  // not sort anything.
  QList<bj::object> quickReplies;
  // Goes up with each seed and each created template and is never lowered, so the id of a deleted
  // template is not given out again.
  qint64 nextQuickReply = 1;
};

// at() throws when the key is absent, so an object must have its "id" before it enters the list;
// seeding and creation both set it.
qint64 idOf(const bj::object &o) { return dj::integer(o.at("id")); }

// The pointer leads into the list itself, so writes through it change the stored template. Use it
// before anything is appended or removed, since either may move the elements.
bj::object *findQuickReply(SideState &s, qint64 id) {
  for (bj::object &o : s.quickReplies)
    if (idOf(o) == id) return &o;
  return nullptr;
}

Reply missing(const QString &what) {
  return Reply::error(404, what + QStringLiteral("不存在"), QStringLiteral("not_found"));
}

}  // namespace

DEVBACKEND_ROUTES(quick_replies) {
  auto state = std::make_shared<SideState>();
  // Columns are title, content and category, read by position in the loop below.
  static const char *const seeds[][3] = {{"问候", "您好，请问有什么可以帮您？", "通用"},
                                         {"稍等", "请稍等，我马上为您查询。", "通用"},
                                         {"感谢", "感谢您的耐心等待！", "通用"},
                                         {"物流", "您的订单已发货，请留意物流信息。", "售后"}};
  for (const auto &seedRow : seeds) {
    const qint64 id = state->nextQuickReply++;
    // The id also serves as sort_order and as the day of updated_at: the third row gets id 3 and
    // 2026-01-03T09:00:00Z. The fixed "0" before the day keeps the date well formed only up to id
    // 9.
    state->quickReplies.append(bj::object{{"id", id},
                                          {"title", seedRow[0]},
                                          {"content", seedRow[1]},
                                          {"category", seedRow[2]},
                                          {"language", "auto"},
                                          {"is_active", true},
                                          {"sort_order", id},
                                          {"usage_count", 0},
                                          {"updated_at", "2026-01-0" + std::to_string(id) + "T09:00:00Z"}});
  }

  const QString qr = QStringLiteral("/cs-workstation/quick-replies");
  server.route(QStringLiteral("GET"), server.api(qr), [state](const Request &r) {
    // The backend answers "active_only" with the disabled templates too when the caller may
    // manage them; the stand-in has no operator rights here and lists every template, with
    // its flag, unless "active_only" is "strict".
    const bool activeOnly = r.queryValue(QStringLiteral("active_only")) == QLatin1String("strict");
    // "all" is the value that switches the category filter off, and a request without a category
    // gets it by default.
    const QString category = r.queryValue(QStringLiteral("category"), QStringLiteral("all"));
    const QString keyword = r.queryValue(QStringLiteral("keyword")).trimmed();
    bj::array list;
    QStringList categories;
    for (const bj::object &o : std::as_const(state->quickReplies)) {
      const QString c = dj::text(o.at("category"));
      // Categories are gathered before the filters run, so the caller still gets the full set to
      // choose from while one category or keyword is selected. Each appears once, in order of
      // first use.
      if (!categories.contains(c)) categories.append(c);
      if (activeOnly && !o.at("is_active").as_bool()) continue;
      if (category != QLatin1String("all") && c != category) continue;
      // A keyword matches when either the title or the content contains it, with case respected.
      if (!keyword.isEmpty() && !dj::text(o.at("content")).contains(keyword) &&
          !dj::text(o.at("title")).contains(keyword))
        continue;
      list.push_back(o);
    }
    bj::array cats;
    for (const QString &c : categories) cats.push_back(dj::str(c));
    // Counts the rows left after filtering, and must be read before the list is moved into the
    // answer.
    const qint64 total = qint64(list.size());
    return Reply::envelope(bj::object{{"list", std::move(list)}, {"categories", std::move(cats)}, {"total", total}});
  });
  server.route(QStringLiteral("POST"), server.api(qr), [state, &server](const Request &r) {
    bj::object body = r.jsonObject();
    // Text of nothing but spaces is refused like empty text. The check comes before an id is
    // taken, so a refused request uses up no number.
    if (dj::text(body.contains("content") ? body.at("content") : bj::value()).trimmed().isEmpty())
      return Reply::error(400, QStringLiteral("内容不能为空"), QStringLiteral("invalid_content"));
    // These three fields are set after the body is read, so values the caller sent for them are
    // overwritten.
    body["id"] = state->nextQuickReply++;
    body["usage_count"] = 0;
    body["updated_at"] = dj::str(QDateTime::fromMSecsSinceEpoch(server.nowMs(), Qt::UTC).toString(Qt::ISODate));
    state->quickReplies.append(body);
    return Reply::envelope(body);
  });
  server.route(QStringLiteral("POST"), server.api(qr + QStringLiteral("/batch-status")), [state](const Request &r) {
    const bj::object body = r.jsonObject();
    // Both pointers lead into body, which therefore has to stay alive as a local until the loop is
    // done.
    const bj::value *ids = body.if_contains("ids");
    const bj::value *active = body.if_contains("is_active");
    // The whole request is checked before the first template changes, so a malformed one leaves
    // the list as it was.
    if (!ids || !ids->is_array() || !active || !active->is_bool())
      return Reply::error(400, QStringLiteral("参数无效"), QStringLiteral("invalid"));
    qint64 affected = 0;
    // Unknown ids are skipped without an error and a repeated id counts again: with templates 1 to
    // 4, [1, 1, 99] gives affected 2.
    for (const bj::value &id : ids->get_array()) {
      if (bj::object *o = findQuickReply(*state, dj::integer(id))) {
        (*o)["is_active"] = active->get_bool();
        ++affected;
      }
    }
    return Reply::envelope(bj::object{{"affected", affected}});
  });
  server.route(QStringLiteral("PUT"), server.api(qr + QStringLiteral("/:id")), [state, &server](const Request &r) {
    // A path value that is not a number converts to 0; generated ids start at 1.
    bj::object *o = findQuickReply(*state, r.param(QStringLiteral("id")).toLongLong());
    if (!o) return missing(QStringLiteral("快捷回复"));
    // Merges the body key by key, so keys that are left out keep their stored values. updated_at
    // is written afterwards and wins over one sent by the caller.
    for (const auto &entry : r.jsonObject()) (*o)[entry.key()] = entry.value();
    (*o)["updated_at"] = dj::str(QDateTime::fromMSecsSinceEpoch(server.nowMs(), Qt::UTC).toString(Qt::ISODate));
    return Reply::envelope(*o);
  });
  server.route(QStringLiteral("DELETE"), server.api(qr + QStringLiteral("/:id")), [state](const Request &r) {
    const qint64 id = r.param(QStringLiteral("id")).toLongLong();
    // removeIf returns the number of removed elements, so zero means there was no such template.
    if (!state->quickReplies.removeIf([id](const bj::object &o) { return idOf(o) == id; }))
      return missing(QStringLiteral("快捷回复"));
    return Reply::envelope(nullptr);
  });
  server.route(QStringLiteral("POST"), server.api(qr + QStringLiteral("/:id/used")), [state](const Request &r) {
    // Raises only the usage counter; updated_at stays, as using a template is not an edit.
    bj::object *o = findQuickReply(*state, r.param(QStringLiteral("id")).toLongLong());
    if (!o) return missing(QStringLiteral("快捷回复"));
    (*o)["usage_count"] = dj::integer(o->at("usage_count")) + 1;
    return Reply::envelope(nullptr);
  });
}
