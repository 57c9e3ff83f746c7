// TikTok activity notices per demo account, workstation notices for operators and the
// title-bar feed.
//
//   GET    .../cs-workstation/tiktok-notifications            ?page&page_size&account_id&notification_type
//          -> {"notifications":[records],"total","has_more","unread_count"}   (no envelope; one page
//             of `page_size`, every account's together newest first)
//   POST   .../cs-workstation/tiktok-notifications/sync       ?account_id&force
//          -> {"accounts":[{"account_id","inbox_count","new_items","cells":[...],"fetch_errors":[]}],
//              "forced"}                                                             (no envelope)
//   PUT    .../cs-workstation/tiktok-notifications/:id/read   ?account_id  -> {"ok","id","unread_count"}
//   POST   .../cs-workstation/tiktok-notifications/read-all   ?account_id
//          -> {"ok","count","affected_account_ids":[id],"unread_counts":{id: n},"unread_count"} for an
//             account; {"ok","count"} for all accounts (every account named as well after
//             setReplyForm(..., true))
//   DELETE .../cs-workstation/tiktok-notifications/:id        ?account_id  -> {"ok","unread_count"}
//   GET    .../cs-workstation/notifications                   ?page&page_size
//   PUT    .../cs-workstation/notifications/:id/read
//   POST   .../cs-workstation/notifications/read-all
//   DELETE .../cs-workstation/notifications/:id
//   GET    .../cs-workstation/chat/feed                       ?limit&category&unread_only&cursor
//
// The demo set: each account holds as many unread TikTok notices as its notification badge
// in the account list says, plus three read ones (like, comment, follow, mention, system in
// turn); every read, delete or read-all moves that badge with it.
//
// Tests make any endpoint fail or wait with Server::script() on the same method and path.
// In-process controls on the child object "devbackend.tiktok_notices":
//   addRecord(accountId, recordJson)  stores a record as it is (it may lack account_id: the
//                                     account given here files it); returns its id
//   push(type, payloadJson)           pushes a realtime event to every client
//   setReplyForm(camelCaseCounts, countsAsText, nameAllAccounts)  answers `unreadCount`,
//                                     `unreadCounts` and `affectedAccountIds` instead of the
//                                     snake_case keys, `unread_counts` as JSON text, and names
//                                     every account in a read-all for all accounts
//   unreadCount(accountId), noticeIds(accountId)
//   POST /__dev/tiktok-notifications {"account_id", "record": {...}, "push": true}  stores a
//        record and (with push) pushes it as `tiktok_dm_notification_received`.
//   POST /__dev/workstation-notifications {"notice": {"id"?, "type", "title", "content", "is_read"?},
//        "push": true}  stores a workstation notice as the newest of the list (an id
//        "wn-pushed-N" when none is given; the time is now) and (with push) announces it as
//        the backend does, `cs_workstation_notification` with the notice as its payload;
//        answers {"ok", "id"}.
#include <QDateTime>
#include <QObject>
#include <algorithm>
#include <limits>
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
    bj::object o{{"id", dj::str(id)},       {"notification_type", dj::str(type)}, {"type", dj::str(type)},
                 {"title", dj::str(title)}, {"content", dj::str(content)},
                 {"is_read", read},         {"created_at", createdMs}};
    if (accountId) o["account_id"] = accountId;
    return o;
  }
};

struct NoticeState {
  QList<Notice> workstation;
  int pushed = 0;  // notices stored through the control endpoint
};

void seed(NoticeState &s, DemoData &demo) {
  for (int i = 0; i < 5; ++i) {
    s.workstation.append({QStringLiteral("wn-%1").arg(i + 1), 0,
                          i % 2 ? QStringLiteral("broadcast") : QStringLiteral("supervisor"),
                          QStringLiteral("工作台通知 %1").arg(i + 1), QStringLiteral("请注意今日排班"), i >= 2,
                          demo.nowMs() - qint64(i + 1) * 7'200'000});
  }
}

Notice *find(QList<Notice> &list, const QString &id) {
  for (Notice &n : list)
    if (n.id == id) return &n;
  return nullptr;
}

Reply gone() { return Reply::error(404, QStringLiteral("通知不存在"), QStringLiteral("not_found")); }

// The `account_id` of a query, read once: empty matches every account, a number written as
// the account list writes ids matches that account, anything else none. Compared as a
// number, a request does not write out the id of every notice it looks at (with thousands
// of accounts, a page read did that some hundred thousand times).
class AccountFilter {
 public:
  explicit AccountFilter(const QString &text) : _any(text.isEmpty()) {
    bool ok = false;
    _id = text.toLongLong(&ok);
    _valid = ok && QString::number(_id) == text;
  }
  bool matches(qint64 accountId) const { return _any || (_valid && accountId == _id); }
  // Every account (no `account_id`), or none at all (an id that is no number).
  bool any() const { return _any; }
  bool none() const { return !_any && !_valid; }
  qint64 id() const { return _id; }

 private:
  bool _any = true;
  bool _valid = false;
  qint64 _id = 0;
};

}  // namespace

namespace devbackend {

// The TikTok activity notices of the demo accounts, with the controls tests drive.
class TikTokNoticeFamily : public QObject {
  Q_OBJECT
 public:
  struct Entry {
    QString id;
    qint64 accountId = 0;  // the account the record is filed under
    QString type;          // the record's notification type, for the type filter
    bool read = false;
    bj::object record;     // as served (is_read kept in step with `read` when it has the key)
  };

  TikTokNoticeFamily(Server &server, DemoData &demo) : QObject(&server), _server(server), _demo(demo) {
    setObjectName(QStringLiteral("devbackend.tiktok_notices"));
    seed();
  }

  // --- in-process controls ------------------------------------------------------------------
  Q_INVOKABLE QString addRecord(qint64 accountId, const QString &recordJson) {
    const auto parsed = dj::parse(recordJson.toUtf8());
    if (!parsed || !parsed->is_object()) return {};
    Entry e;
    e.record = parsed->as_object();
    e.accountId = accountId;
    e.id = dj::trimmedText(e.record, "interaction_id");
    if (e.id.isEmpty()) e.id = dj::trimmedText(e.record, "id");
    if (e.id.isEmpty()) e.id = QStringLiteral("rec-%1").arg(_nextId++);
    e.type = dj::trimmedText(e.record, "notification_type");
    if (e.type.isEmpty()) e.type = dj::trimmedText(e.record, "action_type");
    const bj::value *read = e.record.if_contains("is_read");
    e.read = read && read->is_bool() && read->as_bool();
    _entries.prepend(std::move(e));
    _indexed = false;
    moveBadge(accountId);
    return _entries.first().id;
  }
  Q_INVOKABLE int push(const QString &type, const QString &payloadJson) {
    const auto parsed = dj::parse(payloadJson.toUtf8());
    return _server.pushEvent(type, parsed ? *parsed : bj::value(bj::object()));
  }
  Q_INVOKABLE void setReplyForm(bool camelCaseCounts, bool countsAsText, bool nameAllAccounts) {
    _camel = camelCaseCounts;
    _countsAsText = countsAsText;
    _nameAll = nameAllAccounts;
  }
  Q_INVOKABLE qint64 unreadCount(qint64 accountId) const {
    qint64 n = 0;
    for (qsizetype at : positionsOf(accountId)) n += !_entries.at(at).read;
    return n;
  }
  Q_INVOKABLE QStringList noticeIds(qint64 accountId) const {
    QStringList ids;
    for (qsizetype at : positionsOf(accountId)) ids.append(_entries.at(at).id);
    return ids;
  }

  QList<bj::object> records() const {
    QList<bj::object> out;
    for (const Entry &e : _entries) out.append(served(e));
    return out;
  }

  void install() {
    const QString base = QStringLiteral("/cs-workstation/tiktok-notifications");
    _server.route(QStringLiteral("GET"), _server.api(base), [this](const Request &r) { return list(r); });
    _server.route(QStringLiteral("POST"), _server.api(base + QStringLiteral("/sync")),
                  [this](const Request &r) { return sync(r); });
    _server.route(QStringLiteral("PUT"), _server.api(base + QStringLiteral("/:id/read")), [this](const Request &r) {
      Entry *e = find(r.param(QStringLiteral("id")), r.queryValue(QStringLiteral("account_id")).trimmed());
      if (!e) return gone();
      e->read = true;
      const qint64 account = e->accountId;
      moveBadge(account);
      bj::object o{{"ok", true}, {"id", dj::str(e->id)}};
      o[countKey()] = unreadCount(account);
      return Reply::json(200, o);
    });
    _server.route(QStringLiteral("POST"), _server.api(base + QStringLiteral("/read-all")), [this](const Request &r) {
      const QString account = r.queryValue(QStringLiteral("account_id")).trimmed();
      const AccountFilter filter(account);
      qint64 changed = 0;
      QList<qint64> affected;
      for (Entry &e : _entries) {
        if (!filter.matches(e.accountId)) continue;
        if (!affected.contains(e.accountId)) affected.append(e.accountId);
        if (e.read) continue;
        e.read = true;
        ++changed;
      }
      bj::array ids;
      bj::object counts;
      for (qint64 a : affected) {
        moveBadge(a);
        ids.push_back(dj::str(QString::number(a)));
        counts[dj::str(QString::number(a))] = unreadCount(a);
      }
      bj::object o{{"ok", true}, {"count", changed}};
      if (account.isEmpty() && !_nameAll) return Reply::json(200, o);
      o[_camel ? "affectedAccountIds" : "affected_account_ids"] = std::move(ids);
      const char *countsKey = _camel ? "unreadCounts" : "unread_counts";
      if (_countsAsText) o[countsKey] = dj::str(QString::fromUtf8(dj::serialize(counts)));
      else o[countsKey] = std::move(counts);
      if (!account.isEmpty()) o[countKey()] = unreadCount(account.toLongLong());
      return Reply::json(200, o);
    });
    _server.route(QStringLiteral("DELETE"), _server.api(base + QStringLiteral("/:id")), [this](const Request &r) {
      Entry *e = find(r.param(QStringLiteral("id")), r.queryValue(QStringLiteral("account_id")).trimmed());
      if (!e) return gone();
      const qint64 account = e->accountId;
      const QString id = e->id;
      _entries.removeIf([&](const Entry &x) { return x.id == id && x.accountId == account; });
      _indexed = false;
      moveBadge(account);
      bj::object o{{"ok", true}};
      o[countKey()] = unreadCount(account);
      return Reply::json(200, o);
    });
    _server.route(QStringLiteral("POST"), QStringLiteral("/__dev/tiktok-notifications"), [this](const Request &r) {
      const bj::object body = r.jsonObject();
      const qint64 account = dj::integer(body.contains("account_id") ? body.at("account_id") : bj::value());
      const bj::value *record = body.if_contains("record");
      if (!record || !record->is_object()) return Reply::error(400, QStringLiteral("缺少 record"));
      const QString id = addRecord(account, QString::fromUtf8(dj::serialize(*record)));
      const bj::value *pushFlag = body.if_contains("push");
      if (!pushFlag || !pushFlag->is_bool() || pushFlag->as_bool())
        _server.pushEvent(QStringLiteral("tiktok_dm_notification_received"), *record);
      return Reply::json(200, bj::object{{"ok", true}, {"id", dj::str(id)}});
    });
  }

 private:
  const char *countKey() const { return _camel ? "unreadCount" : "unread_count"; }

  bj::object served(const Entry &e) const {
    bj::object o = e.record;
    if (o.contains("is_read")) o["is_read"] = e.read;
    return o;
  }

  Entry *find(const QString &id, const QString &account) {
    const AccountFilter filter(account);
    if (filter.any()) {
      for (Entry &e : _entries)
        if (e.id == id) return &e;
      return nullptr;
    }
    if (filter.none()) return nullptr;
    for (qsizetype at : positionsOf(filter.id()))
      if (_entries.at(at).id == id) return &_entries[at];
    return nullptr;
  }

  // Where each account's records stand in the list, in list order. Made again on the first
  // read after a record was added or removed (marking read moves nothing): with thousands of
  // accounts, a request for one account then reads that account's records only instead of
  // the whole list.
  const QList<qsizetype> &positionsOf(qint64 accountId) const {
    if (!_indexed) {
      _byAccount.clear();
      for (qsizetype at = 0; at < _entries.size(); ++at) _byAccount[_entries.at(at).accountId].append(at);
      _indexed = true;
    }
    static const QList<qsizetype> kNone;
    const auto it = _byAccount.constFind(accountId);
    return it == _byAccount.constEnd() ? kNone : *it;
  }

  // The account list's badge follows the notices the stand-in holds.
  void moveBadge(qint64 accountId) {
    if (DemoAccount *a = _demo.account(accountId)) a->notificationCount = unreadCount(accountId);
  }

  void seed() {
    static const char *const types[] = {"like", "comment", "follow", "mention", "system"};
    static const char *const actors[] = {"Mia", "Leo", "Ava", "Noah", "Zoe"};
    for (DemoAccount &a : _demo.accounts()) {
      const int unread = int(std::min<qint64>(a.notificationCount, 20));
      for (int i = 0; i < unread + 3; ++i) {
        const bool read = i >= unread;
        const QString type = QString::fromLatin1(types[(a.index + i) % 5]);
        const QString actorName = QString::fromLatin1(actors[(a.index + i) % 5]);
        Entry e;
        e.id = QStringLiteral("tn-%1-%2").arg(a.id).arg(i + 1);
        e.accountId = a.id;
        e.type = type;
        e.read = read;
        e.record = bj::object{{"interaction_id", dj::str(e.id)},
                              {"account_id", a.id},
                              {"action_type", dj::str(type)},
                              {"target_type", type == u"follow" ? "user" : "video"},
                              {"target_id", dj::str(QString::number(7'300'000'000'000'000'000LL + a.id * 100 + i))},
                              {"actor_user_id", dj::str(QString::number(6'900'000'000LL + a.index * 100 + i))},
                              {"actor_nickname", dj::str(actorName)},
                              {"notification_type", dj::str(type)},
                              {"content", dj::str(QStringLiteral("演示通知 %1").arg(i + 1))},
                              {"is_read", read},
                              {"created_at", _demo.nowMs() - qint64(i + 1) * 3'600'000}};
        _entries.append(std::move(e));
      }
    }
    _indexed = false;
  }

  // One page (`page` from 1, `page_size`; without a size every match) of the matches; `total`
  // and the unread count are of every match. Every account's together come newest first (a
  // record without a time as the newest), as the backend serves them.
  Reply list(const Request &r) const {
    const AccountFilter filter(r.queryValue(QStringLiteral("account_id")).trimmed());
    const QString types = r.queryValue(QStringLiteral("notification_type")).trimmed();
    const QStringList wanted = types.isEmpty() ? QStringList() : types.split(u',');
    QList<const Entry *> matches;
    qint64 unread = 0;
    const auto take = [&](const Entry &e) {
      if (!wanted.isEmpty() && !wanted.contains(e.type)) return;
      matches.append(&e);
      unread += !e.read;
    };
    if (filter.any()) {
      for (const Entry &e : _entries) take(e);
      const auto timeOf = [](const Entry *e) {
        const bj::value *v = e->record.if_contains("created_at");
        return v && v->is_number() ? dj::integer(*v) : std::numeric_limits<qint64>::max();
      };
      std::stable_sort(matches.begin(), matches.end(),
                       [&](const Entry *a, const Entry *b) { return timeOf(a) > timeOf(b); });
    } else if (!filter.none()) {
      for (qsizetype at : positionsOf(filter.id())) take(_entries.at(at));
    }
    const qint64 total = qint64(matches.size());
    const qint64 size = r.queryValue(QStringLiteral("page_size")).toLongLong();
    const qint64 page = std::max<qint64>(1, r.queryValue(QStringLiteral("page")).toLongLong());
    const qint64 from = size > 0 ? std::min(total, (page - 1) * size) : 0;
    const qint64 to = size > 0 ? std::min(total, from + size) : total;
    bj::array list;
    list.reserve(std::size_t(to - from));
    for (qint64 i = from; i < to; ++i) list.push_back(served(*matches.at(i)));
    bj::object o{{"notifications", std::move(list)}, {"total", total}, {"has_more", to < total}};
    o[countKey()] = unread;
    return Reply::json(200, o);
  }

  Reply sync(const Request &r) const {
    const AccountFilter filter(r.queryValue(QStringLiteral("account_id")).trimmed());
    bj::array accounts;
    const auto report = [&](const DemoAccount &a) {
      accounts.push_back(bj::object{{"account_id", a.id},
                                    {"inbox_count", qint64(positionsOf(a.id).size())},
                                    {"new_items", 0},
                                    {"cells", bj::array{bj::object{{"entrance_id", 1}, {"title", "活动"}},
                                                        bj::object{{"entrance_id", 2}, {"title", "新粉丝"}},
                                                        bj::object{{"entrance_id", 3}, {"title", "系统通知"}}}},
                                    {"fetch_errors", bj::array()}});
    };
    if (filter.any()) {
      for (const DemoAccount &a : _demo.accounts()) report(a);
    } else if (!filter.none()) {
      if (const DemoAccount *a = _demo.account(filter.id())) report(*a);
    }
    return Reply::json(200, bj::object{{"accounts", std::move(accounts)},
                                       {"forced", r.queryValue(QStringLiteral("force")) == QLatin1String("true")}});
  }

  Server &_server;
  DemoData &_demo;
  QList<Entry> _entries;
  mutable QHash<qint64, QList<qsizetype>> _byAccount;
  mutable bool _indexed = false;
  qint64 _nextId = 1;
  bool _camel = false;
  bool _countsAsText = false;
  bool _nameAll = false;
};

}  // namespace devbackend

DEVBACKEND_ROUTES(notifications) {
  auto state = std::make_shared<NoticeState>();
  seed(*state, demo);
  auto *tiktokFamily = new devbackend::TikTokNoticeFamily(server, demo);
  tiktokFamily->install();
  const QString desk = QStringLiteral("/cs-workstation/notifications");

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
  server.route(QStringLiteral("POST"), QStringLiteral("/__dev/workstation-notifications"),
               [state, &server, &demo](const Request &r) {
                 const bj::object body = r.jsonObject();
                 const bj::value *given = body.if_contains("notice");
                 if (!given || !given->is_object()) return Reply::error(400, QStringLiteral("缺少 notice"));
                 const bj::object &o = given->as_object();
                 Notice n;
                 n.id = dj::trimmedText(o, "id");
                 if (n.id.isEmpty()) n.id = QStringLiteral("wn-pushed-%1").arg(++state->pushed);
                 if (find(state->workstation, n.id)) return Reply::error(409, QStringLiteral("通知已存在"));
                 n.type = dj::trimmedText(o, "type");
                 if (n.type.isEmpty()) n.type = QStringLiteral("system");
                 n.title = dj::trimmedText(o, "title");
                 n.content = dj::trimmedText(o, "content");
                 const bj::value *read = o.if_contains("is_read");
                 n.read = read && read->is_bool() && read->as_bool();
                 n.createdMs = std::max(demo.nowMs(), QDateTime::currentMSecsSinceEpoch());
                 state->workstation.prepend(n);
                 const bj::value *pushFlag = body.if_contains("push");
                 if (!pushFlag || !pushFlag->is_bool() || pushFlag->as_bool())
                   server.pushEvent(QStringLiteral("cs_workstation_notification"), n.toJson());
                 return Reply::json(200, bj::object{{"ok", true}, {"id", dj::str(n.id)}});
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

  // The title bar's activity feed: workstation notices as "system" items and TikTok notices
  // as "tiktok" items (newest first), each in the feed's own shape, filtered by `category`
  // ("all" or absent: every item), 20 a page (`limit`) from the numeric `cursor`.
  server.route(
      QStringLiteral("GET"), server.api(QStringLiteral("/cs-workstation/chat/feed")), [state, tiktokFamily](const Request &r) {
        const QString category = r.queryValue(QStringLiteral("category")).trimmed();
        auto iso = [](const bj::value *v) {
          qint64 ms = 0;
          if (v && v->is_int64()) ms = v->as_int64();
          else if (v && v->is_uint64()) ms = qint64(v->as_uint64());
          else if (v && v->is_double()) ms = qint64(v->as_double());
          if (ms > 0 && ms < 100'000'000'000LL) ms *= 1000;  // seconds
          return dj::str(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs));
        };
        struct Item {
          qint64 at = 0;
          bool read = false;
          bj::object json;
        };
        QList<Item> all;
        for (const Notice &n : std::as_const(state->workstation)) {
          const bj::value at(n.createdMs);
          all.append({n.createdMs, n.read,
                      bj::object{{"category", "system"},
                                 {"is_read", n.read},
                                 {"occurred_at", iso(&at)},
                                 {"title", dj::str(n.title)},
                                 {"preview", dj::str(n.content)},
                                 {"account_id", ""},
                                 {"conversation_id", ""},
                                 {"source_id", dj::str(n.id)}}});
        }
        for (const bj::object &o : tiktokFamily->records()) {
          const bool read = o.contains("is_read") && o.at("is_read").is_bool() && o.at("is_read").as_bool();
          const bj::value *created = o.if_contains("created_at");
          const qint64 at = created && created->is_int64() ? created->as_int64() : 0;
          QString title = dj::trimmedText(o, "actor_nickname");
          if (title.isEmpty()) title = dj::trimmedText(o, "title");
          if (title.isEmpty()) title = dj::trimmedText(o, "notification_type");
          QString id = dj::trimmedText(o, "interaction_id");
          if (id.isEmpty()) id = dj::trimmedText(o, "id");
          all.append({at, read,
                      bj::object{{"category", "tiktok"},
                                 {"is_read", read},
                                 {"occurred_at", iso(created)},
                                 {"title", dj::str(title)},
                                 {"preview", dj::str(dj::trimmedText(o, "content"))},
                                 {"account_id", dj::str(dj::trimmedText(o, "account_id"))},
                                 {"conversation_id", dj::str(dj::trimmedText(o, "conversation_id"))},
                                 {"source_id", dj::str(id)}}});
        }
        std::stable_sort(all.begin(), all.end(), [](const Item &a, const Item &b) { return a.at > b.at; });
        QList<Item> shown;
        qint64 unread = 0;
        for (const Item &i : std::as_const(all)) {
          const QString c = QString::fromUtf8(i.json.at("category").as_string().c_str());
          if (!category.isEmpty() && category != u"all" && c != category) continue;
          shown.append(i);
          unread += !i.read;
        }
        bool ok = false;
        const qint64 from = std::max<qint64>(0, r.queryValue(QStringLiteral("cursor")).toLongLong(&ok));
        qint64 limit = r.queryValue(QStringLiteral("limit"), QStringLiteral("20")).toLongLong();
        if (limit < 1) limit = 20;
        bj::array items;
        for (qint64 i = ok ? from : 0; i < shown.size() && qint64(items.size()) < limit; ++i)
          items.push_back(shown[i].json);
        const qint64 next = (ok ? from : 0) + qint64(items.size());
        return Reply::json(
            200, bj::object{{"items", std::move(items)},
                            {"unread_summary", bj::object{{"total", unread}}},
                            {"next_cursor", next < shown.size() ? dj::str(QString::number(next)) : bj::value("0")}});
      });
}

#include "routes_notifications.moc"
