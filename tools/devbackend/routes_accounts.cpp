// Managed TikTok accounts: the paged account list, pin, order, profile refresh, avatar
// upload and profile batch, and the account events pushed over the WebSocket.
//
// The list holds the accounts bound to the operator of the bearer token (all demo
// accounts for a token that names no operator), pinned first, then by sort order. Every
// write pushes "cs_account_updated" to the connections, as the backend does.
//
// Control endpoints for manual runs and tests (outside the API prefix):
//   POST /__dev/accounts/events              {"type": "...", "payload": {...}}
//        pushes any account event to every connection
//   POST /__dev/accounts/:id/unread          {"unread_count": 3}
//        sets the account's unread count and pushes "cs_account_unread_updated"
//   POST /__dev/accounts/:id/notification    {"interaction_id": "...", ...}
//        pushes "tiktok_dm_notification_received" for the account (count + 1)
//   POST /__dev/operators/:id/bind           {"account_ids": [..]}
//   POST /__dev/operators/:id/unbind         {"account_ids": [..]}
//        change the operator's bindings and push "cs_account_bind" / "cs_account_unbind"
// The same controls are reachable in-process through the QObject child of the server named
// "devbackend.accounts".
#include <QObject>
#include <QRegularExpression>
#include <algorithm>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::DemoAccount;
using devbackend::DemoData;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;
namespace dj = devbackend::json;

namespace {

// Holds no account state of its own: handlers read and change the shared DemoData directly, so a
// change made through one route or control shows up in the next request. The invokable methods do
// the work for both in-process callers and the matching control routes.
class AccountsFamily : public QObject {
  Q_OBJECT
 public:
  // The server becomes the QObject parent and deletes this object, which is why the route handlers
  // can capture `this`. The object name is what callers pass to findChild() to reach the controls.
  AccountsFamily(Server &server, DemoData &demo) : QObject(&server), _server(server), _demo(demo) {
    setObjectName(QStringLiteral("devbackend.accounts"));
  }

  // --- in-process controls --------------------------------------------------------------
  Q_INVOKABLE int pushAccountEvent(const QString &type, const QByteArray &payloadJson) {
    // A payload that does not parse is replaced by an empty object and the event is still pushed.
    // The result is pushEvent()'s own return value, which the events route reports as "sent".
    auto payload = dj::parse(payloadJson);
    return _server.pushEvent(type, payload ? *payload : boost::json::value(boost::json::object{}));
  }
  Q_INVOKABLE bool setUnread(qint64 accountId, qint64 count) {
    DemoAccount *a = _demo.account(accountId);
    if (!a) return false;
    // Negative counts become 0, so -5 stores and announces 0. The event carries the stored count
    // rather than the argument.
    a->unreadCount = std::max<qint64>(0, count);
    boost::json::object payload;
    payload["account_id"] = dj::str(QString::number(accountId));
    payload["unread_count"] = a->unreadCount;
    _server.pushEvent(QStringLiteral("cs_account_unread_updated"), payload);
    return true;
  }
  // Changes the operator's bindings and announces them with one event for the whole list. An
  // unknown operator gives false, with no change and no event.
  Q_INVOKABLE bool bind(qint64 operatorId, const QList<qint64> &accountIds, bool unbind) {
    auto *op = _demo.operatorById(operatorId);
    if (!op) return false;
    boost::json::array ids;
    for (qint64 id : accountIds) {
      if (unbind)
        op->accountIds.removeAll(id);
      else if (!op->accountIds.contains(id) && _demo.account(id))
        op->accountIds.append(id);
      // The event lists the ids as requested, including those whose binding was already in the
      // wanted state. They travel as strings, whereas operator_id below is a number.
      ids.push_back(dj::str(QString::number(id)));
    }
    boost::json::object payload;
    payload["operator_id"] = operatorId;
    payload["account_ids"] = ids;
    payload["action"] = unbind ? "unbind" : "bind";
    _server.pushEvent(unbind ? QStringLiteral("cs_account_unbind") : QStringLiteral("cs_account_bind"), payload);
    return true;
  }

  // --- routes ---------------------------------------------------------------------------
  void install() {
    _server.route(QStringLiteral("GET"), _server.api(QStringLiteral("/cs-workstation/tiktok-account-list")),
                  [this](const Request &r) { return list(r); });
    _server.route(QStringLiteral("PUT"), _server.api(QStringLiteral("/cs-workstation/accounts/order")),
                  [this](const Request &r) { return order(r); });
    _server.route(QStringLiteral("PUT"), _server.api(QStringLiteral("/cs-workstation/accounts/:id/pin")),
                  [this](const Request &r) { return pin(r); });
    _server.route(QStringLiteral("POST"), _server.api(QStringLiteral("/tiktok/api/online/user/update")),
                  [this](const Request &r) { return profileRefresh(r); });
    _server.route(QStringLiteral("POST"), _server.api(QStringLiteral("/accounts/:id/avatar")),
                  [this](const Request &r) { return avatar(r); });
    _server.route(QStringLiteral("POST"), _server.api(QStringLiteral("/accounts/:id/profile/batch")),
                  [this](const Request &r) { return profileBatch(r); });

    // The control routes use literal paths, not _server.api(), which keeps them outside the API
    // prefix.
    _server.route(QStringLiteral("POST"), QStringLiteral("/__dev/accounts/events"), [this](const Request &r) {
      const auto body = r.jsonObject();
      const QString type = textOf(body, "type");
      if (type.isEmpty()) return Reply::error(400, QStringLiteral("type is required"));
      // Points into `body`, which must therefore stay alive until the push. A missing payload is
      // sent as an empty object.
      const boost::json::value *payload = body.if_contains("payload");
      const int sent = _server.pushEvent(type, payload ? *payload : boost::json::value(boost::json::object{}));
      return Reply::envelope(boost::json::object{{"sent", sent}});
    });
    _server.route(QStringLiteral("POST"), QStringLiteral("/__dev/accounts/:id/unread"), [this](const Request &r) {
      const auto body = r.jsonObject();
      // A request without unread_count resets the account's count to 0.
      const qint64 count = body.contains("unread_count") ? dj::integer(body.at("unread_count")) : 0;
      if (!setUnread(r.param(QStringLiteral("id")).toLongLong(), count))
        return Reply::error(404, QStringLiteral("账号不存在"));
      return Reply::envelope(nullptr);
    });
    _server.route(QStringLiteral("POST"), QStringLiteral("/__dev/accounts/:id/notification"), [this](const Request &r) {
      DemoAccount *a = _demo.account(r.param(QStringLiteral("id")).toLongLong());
      if (!a) return Reply::error(404, QStringLiteral("账号不存在"));
      boost::json::object payload = r.jsonObject();
      // Written after the request body is taken over, so the id from the path replaces any
      // account_id the caller sent; the other fields pass through unchanged.
      payload["account_id"] = dj::str(QString::number(a->id));
      ++a->notificationCount;
      _server.pushEvent(QStringLiteral("tiktok_dm_notification_received"), payload);
      return Reply::envelope(nullptr);
    });
    // Registers the bind and unbind routes with one handler body. `unbind` is captured by value
    // because the loop variable is gone by the time a request arrives.
    for (const bool unbind : {false, true}) {
      _server.route(
          QStringLiteral("POST"),
          unbind ? QStringLiteral("/__dev/operators/:id/unbind") : QStringLiteral("/__dev/operators/:id/bind"),
          [this, unbind](const Request &r) {
            QList<qint64> ids;
            const auto body = r.jsonObject();
            // A missing or non-array account_ids leaves the list empty; for a known operator that
            // still pushes an event, with no ids in it.
            if (const auto *list = body.if_contains("account_ids"); list && list->is_array())
              for (const auto &v : list->get_array()) ids.append(dj::integer(v));
            if (!bind(r.param(QStringLiteral("id")).toLongLong(), ids, unbind))
              return Reply::error(404, QStringLiteral("客服不存在"));
            return Reply::envelope(nullptr);
          });
    }
  }

 private:
  static QString textOf(const boost::json::object &o, std::string_view key) {
    const auto *v = o.if_contains(key);
    return v ? dj::text(*v).trimmed() : QString();
  }

  // The operator of the request's token (0 when the token names none).
  qint64 operatorOf(const Request &r) const {
    // Looked up for each request rather than kept from construction, so the auth object may be
    // created after this one.
    QObject *auth = _server.findChild<QObject *>(QStringLiteral("devbackend.auth"));
    qint64 id = 0;
    if (auth) {
      // The direct connection runs the call before invokeMethod() returns, so `id` is filled in by
      // the return below. Without an auth object it stays 0.
      QMetaObject::invokeMethod(auth, "operatorIdForToken", Qt::DirectConnection, Q_RETURN_ARG(qint64, id),
                                Q_ARG(QString, r.bearerToken()));
    }
    return id;
  }

  // The accounts the request may see, in the list's order: pinned first, then by sort
  // order, then as generated.
  QList<DemoAccount *> visibleAccounts(const Request &r) {
    // The pointers refer to the accounts inside the demo data, not to copies, so they are meant
    // for use within the current request.
    QList<DemoAccount *> out;
    const auto *op = _demo.operatorById(operatorOf(r));
    // Without an operator this set stays unused: the `!op` test below lets every account through.
    const QSet<qint64> bound = op ? op->boundAccountIds() : QSet<qint64>();
    for (DemoAccount &a : _demo.accounts())
      if (!op || bound.contains(a.id)) out.append(&a);
    // Two pinned accounts compare as equal, so their sortOrder is ignored and the stable sort
    // keeps them in generated order. With A (pinned, 5), B (2), C (pinned, 1) and D (1) the result
    // is A, C, D, B.
    std::stable_sort(out.begin(), out.end(), [](const DemoAccount *a, const DemoAccount *b) {
      if (a->pinned != b->pinned) return a->pinned;
      if (a->pinned) return false;
      return a->sortOrder < b->sortOrder;
    });
    return out;
  }

  Reply list(const Request &r) {
    // Text that is no number converts to 0, so page "abc", "0" and "-2" all mean page 1. In the
    // same way a page_size below 1 falls back to 1000.
    const int page = std::max(1, r.queryValue(QStringLiteral("page"), QStringLiteral("1")).toInt());
    int pageSize = r.queryValue(QStringLiteral("page_size"), QStringLiteral("1000")).toInt();
    if (pageSize < 1) pageSize = 1000;
    const QList<DemoAccount *> all = visibleAccounts(r);
    boost::json::array rows;
    // Page 3 with a page_size of 20 starts at index 40 and ends before 60. A page past the end
    // gives an empty array, not an error. The cast comes before the multiplication so that it is
    // done in qsizetype rather than int.
    const qsizetype from = qsizetype(page - 1) * pageSize;
    for (qsizetype i = from; i < all.size() && i < from + pageSize; ++i) rows.push_back(all.at(i)->toJson());
    boost::json::object body;
    body["code"] = "success";
    body["data"] = std::move(rows);
    body["message"] = "ok";
    // `total` counts all visible accounts, not the rows of this page. Pagination sits beside
    // `data`, which Reply::envelope() has no place for, so the body is built by hand.
    body["pagination"] = boost::json::object{{"total", all.size()}, {"page", page}, {"page_size", pageSize}};
    return Reply::json(200, body);
  }

  void pushUpdated(qint64 accountId, const char *action) {
    boost::json::object payload;
    payload["account_id"] = dj::str(QString::number(accountId));
    payload["action"] = action;
    _server.pushEvent(QStringLiteral("cs_account_updated"), payload);
  }

  Reply pin(const Request &r) {
    DemoAccount *a = _demo.account(r.param(QStringLiteral("id")).toLongLong());
    if (!a) return Reply::error(404, QStringLiteral("账号不存在"));
    const auto body = r.jsonObject();
    const auto *pinned = body.if_contains("is_pinned");
    // Only a JSON boolean is accepted; 1 or "true" gives 400. Both checks come before the write,
    // so a rejected request changes nothing and pushes nothing.
    if (!pinned || !pinned->is_bool()) return Reply::error(400, QStringLiteral("is_pinned 必须为布尔值"));
    a->pinned = pinned->get_bool();
    pushUpdated(a->id, "pin");
    return Reply::envelope(nullptr, QStringLiteral("success"), QStringLiteral("ok"));
  }

  Reply order(const Request &r) {
    const auto body = r.jsonObject();
    const auto *ids = body.if_contains("account_ids");
    if (!ids || !ids->is_array()) return Reply::error(400, QStringLiteral("account_ids 必须为数组"));
    int next = 1;
    for (const auto &v : ids->get_array()) {
      // Ids are read as text first and then converted to a number.
      DemoAccount *a = _demo.account(dj::text(v).toLongLong());
      if (!a) return Reply::error(400, QStringLiteral("账号不存在: ") + dj::text(v));
      // Positions count from 1 in the order sent: ["7", "3"] gives account 7 the value 1 and
      // account 3 the value 2. Accounts that are not listed keep their old value, and pinned ones
      // stay ahead of the rest in the list.
      a->sortOrder = next++;
    }
    // One event covers the whole reordering, so unlike pushUpdated() it carries no account_id.
    _server.pushEvent(QStringLiteral("cs_account_updated"), boost::json::object{{"action", "order"}});
    return Reply::envelope(nullptr, QStringLiteral("success"), QStringLiteral("ok"));
  }

  Reply profileRefresh(const Request &r) {
    // The body is a bare JSON array of ids, so this uses json(); jsonObject() would turn it into
    // an empty object.
    const auto body = r.json();
    if (!body || !body->is_array() || body->get_array().empty())
      return Reply::error(400, QStringLiteral("账号ID不能为空"));
    boost::json::array tasks;
    for (const auto &v : body->get_array()) {
      // One unknown id rejects the whole request. The loop only collects names, such as
      // "profile-update-12" for account 12, so an early return leaves nothing half done.
      if (!_demo.account(dj::integer(v))) return Reply::error(404, QStringLiteral("账号不存在"));
      tasks.push_back(dj::str(QStringLiteral("profile-update-%1").arg(dj::integer(v))));
    }
    boost::json::object reply;
    // This reply's code is the number 200, not the string "success" that the other handlers here
    // send.
    reply["code"] = 200;
    reply["message"] = "资料更新任务已提交";
    reply["data"] = boost::json::object{{"task_ids", tasks}};
    return Reply::json(200, reply);
  }

  Reply avatar(const Request &r) {
    DemoAccount *a = _demo.account(r.param(QStringLiteral("id")).toLongLong());
    if (!a) return Reply::error(404, QStringLiteral("账号不存在"));
    const auto parts = r.multipartParts();
    // The part is chosen by its form field name, whatever its file name or content type. A missing
    // part and an empty one get the same 400.
    auto file = std::find_if(parts.begin(), parts.end(), [](const auto &p) { return p.name == QLatin1String("file"); });
    if (file == parts.end() || file->data.isEmpty()) return Reply::error(400, QStringLiteral("请上传头像文件"));
    // The limit is 2,097,152 bytes, and a file of exactly that size is accepted.
    if (file->data.size() > 2 * 1024 * 1024) return Reply::error(413, QStringLiteral("头像图片不能超过 2MB"));
    // The uploaded bytes are checked for presence and size but not stored. The new avatar comes
    // from a name built from the account id, so a second upload to the same account asks for the
    // same asset.
    a->avatar = _demo.asset(QStringLiteral("avatars/account-%1-upload.png").arg(a->id));
    pushUpdated(a->id, "avatar");
    return Reply::envelope(boost::json::object{{"avatar", dj::str(a->avatar)}}, QStringLiteral("success"),
                           QStringLiteral("头像已更新"));
  }

  // Applies a list of field changes one by one. Each item succeeds or fails by itself: a valid
  // change is written at once and stays, even when a later item is refused. Only an unknown
  // account or an empty or missing list rejects the request as a whole.
  Reply profileBatch(const Request &r) {
    DemoAccount *a = _demo.account(r.param(QStringLiteral("id")).toLongLong());
    if (!a) return Reply::error(404, QStringLiteral("账号不存在"));
    const auto body = r.jsonObject();
    const auto *updates = body.if_contains("updates");
    if (!updates || !updates->is_array() || updates->get_array().empty())
      return Reply::error(400, QStringLiteral("没有需要更新的内容"));
    // Static, so the pattern object is created once and shared by later requests.
    static const QRegularExpression usernamePattern(QStringLiteral("^[a-zA-Z0-9._]+$"));
    boost::json::array results;
    int failed = 0;
    for (const auto &item : updates->get_array()) {
      // An item that is no object leaves `o` null and `field` empty, so it ends in the
      // unsupported-field branch and still gets a result row.
      const auto *o = item.if_object();
      const QString field = o ? textOf(*o, "field") : QString();
      // A missing value counts as empty text: that fails for username and nickname but clears
      // signature, bio_url and bio_email. Unlike the field name, the value is not trimmed here.
      const QString value = o && o->if_contains("value") ? dj::text(o->at("value")) : QString();
      QString error;
      if (field == QLatin1String("username")) {
        // The format is tested before the search for another account with the same name. That
        // search leaves out the account itself, so sending its current username again succeeds.
        if (!usernamePattern.match(value).hasMatch() || value.size() > 30)
          error = QStringLiteral("用户名格式无效");
        else if (std::any_of(_demo.accounts().begin(), _demo.accounts().end(),
                             [&](const DemoAccount &o) { return o.id != a->id && o.username == value; }))
          error = QStringLiteral("用户名已被占用");
        else
          a->username = value;
      } else if (field == QLatin1String("nickname")) {
        // Trimming serves only this test; a nickname with outer spaces is stored with them.
        if (value.trimmed().isEmpty())
          error = QStringLiteral("昵称不能为空");
        else
          a->nickname = value;
      } else if (field == QLatin1String("signature")) {
        if (value.size() > 80)
          error = QStringLiteral("签名过长");
        else
          a->bio = value;
      } else if (field == QLatin1String("bio_url")) {
        a->bioUrl = value;
      } else if (field == QLatin1String("bio_email")) {
        a->email = value;
      } else {
        error = QStringLiteral("不支持的字段");
      }
      // Results keep the order of the updates, one row for each, so a caller can match them by
      // position even when a field occurs twice.
      boost::json::object result;
      result["field"] = dj::str(field);
      result["success"] = error.isEmpty();
      result["error"] = error.isEmpty() ? boost::json::value(nullptr) : boost::json::value(dj::str(error));
      results.push_back(std::move(result));
      if (!error.isEmpty()) ++failed;
    }
    // Pushes one event if at least one item was applied: with 3 items and 1 failure 1 < 3 holds,
    // while 3 failures push nothing.
    if (failed < int(results.size())) pushUpdated(a->id, "profile");
    boost::json::object reply;
    reply["code"] = "success";
    // Failed items do not change the HTTP status or the code, so a caller has to read failed_count
    // or the rows to notice them.
    reply["failed_count"] = failed;
    reply["results"] = std::move(results);
    reply["message"] = failed == 0 ? "资料已同步到 TikTok" : "部分资料更新失败";
    return Reply::json(200, reply);
  }

  Server &_server;
  // Held by reference and not owned, so the demo data must outlive this object.
  DemoData &_demo;
};

}  // namespace

DEVBACKEND_ROUTES(accounts) {
  // No delete is needed, because the constructor hands the object to the server as its parent.
  // Each server that installs this family gets its own instance.
  auto *family = new AccountsFamily(server, demo);
  family->install();
}

#include "routes_accounts.moc"
