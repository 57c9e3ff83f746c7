// TikTok activity notices per demo account, workstation notices for operators and the
// title-bar feed.
//
//   GET    .../cs-workstation/tiktok-notifications            ?page&page_size&account_id&notification_type
//   POST   .../cs-workstation/tiktok-notifications/sync       ?account_id&force
//   PUT    .../cs-workstation/tiktok-notifications/:id/read   ?account_id
//   POST   .../cs-workstation/tiktok-notifications/read-all   ?account_id
//   DELETE .../cs-workstation/tiktok-notifications/:id        ?account_id
//   GET    .../cs-workstation/notifications                   ?page&page_size
//   PUT    .../cs-workstation/notifications/:id/read
//   POST   .../cs-workstation/notifications/read-all
//   DELETE .../cs-workstation/notifications/:id
//   GET    .../cs-workstation/chat/feed                       ?limit&category&unread_only&cursor
//
// Tests make any endpoint fail with Server::script() on the same method and path.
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

struct Notice {
  QString id;
  qint64 accountId = 0;  // 0 for workstation notices
  QString type;
  QString title;
  QString content;
  bool read = false;
  qint64 createdMs = 0;
  bj::object toJson() const {
    bj::object o{{"id", dj::str(id)},       {"notification_type", dj::str(type)},
                 {"title", dj::str(title)}, {"content", dj::str(content)},
                 {"is_read", read},         {"created_at", createdMs}};
    if (accountId) o["account_id"] = accountId;
    return o;
  }
};

struct NoticeState {
  QList<Notice> tiktok;
  QList<Notice> workstation;
  qint64 nextId = 1;
};

void seed(NoticeState &s, DemoData &demo) {
  static const char *const types[] = {"like", "comment", "follow", "mention", "system"};
  for (const auto &a : demo.accounts()) {
    for (int i = 0; i < 6; ++i) {
      const QString type = QString::fromLatin1(types[(a.index + i) % 5]);
      s.tiktok.append({QStringLiteral("tn-%1-%2").arg(a.id).arg(i + 1), a.id, type,
                       QStringLiteral("%1 的新通知").arg(a.username), QStringLiteral("演示通知 %1").arg(i + 1), i >= 3,
                       demo.nowMs() - qint64(i + 1) * 3'600'000});
    }
  }
  for (int i = 0; i < 5; ++i) {
    s.workstation.append({QStringLiteral("wn-%1").arg(i + 1), 0,
                          i % 2 ? QStringLiteral("broadcast") : QStringLiteral("supervisor"),
                          QStringLiteral("工作台通知 %1").arg(i + 1), QStringLiteral("请注意今日排班"), i >= 2,
                          demo.nowMs() - qint64(i + 1) * 7'200'000});
  }
}

bool matches(const Notice &n, const Request &r) {
  const QString account = r.queryValue(QStringLiteral("account_id")).trimmed();
  if (!account.isEmpty() && QString::number(n.accountId) != account) return false;
  const QString types = r.queryValue(QStringLiteral("notification_type")).trimmed();
  if (!types.isEmpty() && !types.split(QLatin1Char(',')).contains(n.type)) return false;
  return true;
}

Notice *find(QList<Notice> &list, const QString &id) {
  for (Notice &n : list)
    if (n.id == id) return &n;
  return nullptr;
}

Reply gone() { return Reply::error(404, QStringLiteral("通知不存在"), QStringLiteral("not_found")); }

}  // namespace

DEVBACKEND_ROUTES(notifications) {
  auto state = std::make_shared<NoticeState>();
  seed(*state, demo);
  const QString tiktok = QStringLiteral("/cs-workstation/tiktok-notifications");
  const QString desk = QStringLiteral("/cs-workstation/notifications");

  server.route(QStringLiteral("GET"), server.api(tiktok), [state](const Request &r) {
    bj::array list;
    qint64 unread = 0;
    for (const Notice &n : std::as_const(state->tiktok)) {
      if (!matches(n, r)) continue;
      list.push_back(n.toJson());
      if (!n.read) ++unread;
    }
    const qint64 total = qint64(list.size());
    return Reply::json(
        200, bj::object{
                 {"notifications", std::move(list)}, {"total", total}, {"has_more", false}, {"unread_count", unread}});
  });
  server.route(QStringLiteral("POST"), server.api(tiktok + QStringLiteral("/sync")), [&demo, state](const Request &r) {
    bj::array accounts;
    for (const auto &a : demo.accounts()) {
      const QString account = r.queryValue(QStringLiteral("account_id")).trimmed();
      if (!account.isEmpty() && QString::number(a.id) != account) continue;
      qint64 inbox = 0;
      for (const Notice &n : std::as_const(state->tiktok)) inbox += n.accountId == a.id;
      accounts.push_back(bj::object{{"account_id", a.id},
                                    {"cells", bj::array()},
                                    {"fetch_errors", bj::array()},
                                    {"inbox_count", inbox},
                                    {"new_items", 0}});
    }
    return Reply::envelope(bj::object{{"accounts", std::move(accounts)},
                                      {"forced", r.queryValue(QStringLiteral("force")) == QLatin1String("true")}});
  });
  server.route(QStringLiteral("PUT"), server.api(tiktok + QStringLiteral("/:id/read")), [state](const Request &r) {
    Notice *n = find(state->tiktok, r.param(QStringLiteral("id")));
    if (!n) return gone();
    n->read = true;
    return Reply::json(200, bj::object{{"ok", true}, {"id", dj::str(n->id)}});
  });
  server.route(QStringLiteral("POST"), server.api(tiktok + QStringLiteral("/read-all")), [state](const Request &r) {
    qint64 changed = 0;
    for (Notice &n : state->tiktok) {
      if (matches(n, r) && !n.read) {
        n.read = true;
        ++changed;
      }
    }
    return Reply::json(200, bj::object{{"ok", true}, {"updated", changed}});
  });
  server.route(QStringLiteral("DELETE"), server.api(tiktok + QStringLiteral("/:id")), [state](const Request &r) {
    const QString id = r.param(QStringLiteral("id"));
    if (!state->tiktok.removeIf([&](const Notice &n) { return n.id == id; })) return gone();
    return Reply::json(200, bj::object{{"ok", true}});
  });

  server.route(QStringLiteral("GET"), server.api(desk), [state](const Request &) {
    bj::array list;
    qint64 unread = 0;
    for (const Notice &n : std::as_const(state->workstation)) {
      list.push_back(n.toJson());
      if (!n.read) ++unread;
    }
    const qint64 total = qint64(list.size());
    return Reply::envelope(bj::object{{"list", std::move(list)}, {"total", total}, {"unread_count", unread}});
  });
  server.route(QStringLiteral("PUT"), server.api(desk + QStringLiteral("/:id/read")), [state](const Request &r) {
    Notice *n = find(state->workstation, r.param(QStringLiteral("id")));
    if (!n) return gone();
    n->read = true;
    return Reply::envelope(nullptr);
  });
  server.route(QStringLiteral("POST"), server.api(desk + QStringLiteral("/read-all")), [state](const Request &) {
    for (Notice &n : state->workstation) n.read = true;
    return Reply::envelope(nullptr);
  });
  server.route(QStringLiteral("DELETE"), server.api(desk + QStringLiteral("/:id")), [state](const Request &r) {
    const QString id = r.param(QStringLiteral("id"));
    if (!state->workstation.removeIf([&](const Notice &n) { return n.id == id; })) return gone();
    return Reply::envelope(nullptr);
  });

  server.route(
      QStringLiteral("GET"), server.api(QStringLiteral("/cs-workstation/chat/feed")), [state](const Request &r) {
        const QString category = r.queryValue(QStringLiteral("category"));
        QList<const Notice *> all;
        for (const Notice &n : std::as_const(state->workstation)) all.append(&n);
        if (category != QLatin1String("workstation"))
          for (const Notice &n : std::as_const(state->tiktok)) all.append(&n);
        bool ok = false;
        const qint64 from = std::max<qint64>(0, r.queryValue(QStringLiteral("cursor")).toLongLong(&ok));
        qint64 limit = r.queryValue(QStringLiteral("limit"), QStringLiteral("20")).toLongLong();
        if (limit < 1) limit = 20;
        bj::array items;
        qint64 unread = 0;
        for (const Notice *n : all) unread += !n->read;
        for (qint64 i = ok ? from : 0; i < all.size() && qint64(items.size()) < limit; ++i)
          items.push_back(all[i]->toJson());
        const qint64 next = (ok ? from : 0) + qint64(items.size());
        return Reply::json(
            200, bj::object{{"items", std::move(items)},
                            {"unread_summary", bj::object{{"total", unread}}},
                            {"next_cursor", next < all.size() ? dj::str(QString::number(next)) : bj::value("0")}});
      });
}
