// The review of the assistant's drafted replies (AI auto-reply runs).
//
//   GET  .../cs-workstation/chat/ai-auto-reply/runtime-summary  ?account_id
//        -> {"overview":{"visible_account_count","reviewable_account_count","enabled_account_count",
//            "failed_24h"},"current_account":{...account summary, {} without account_id},
//            "recent_runs":[the 10 newest runs of the account (or of all), any status]}
//   GET  .../cs-workstation/chat/ai-auto-reply/runs/pending  ?account_id&conversation_id&page&page_size
//        -> {"code":"success","data":[runs waiting for review, newest first],"pagination":{...}}
//   POST .../cs-workstation/chat/ai-auto-reply/runs/:id/approve-send  {"final_text","review_note"?}
//        -> the run is sent with the final text; 400 for a blank text
//   POST .../cs-workstation/chat/ai-auto-reply/runs/:id/reject        {} or {"review_note"}
//   Approve and reject answer 404 for an unknown run and 409 for one that no longer waits;
//   both push `cs_ai_auto_reply_run_updated` {run} and
//   `cs_ai_auto_reply_account_status_updated` {account_id, account_summary}.
//
// The demo set: every account with the assistant on (and the first two accounts always) has
// twelve runs over its conversations, in every status; the second account's last pending run
// may not be decided on by this operator; the first pending run carries seven knowledge hits.
// Every third such account sends without review ("auto").
//
//   POST /__dev/ai-auto-reply/runs/:id   {...keys to replace}  changes a run (its time moves to
//        now) and pushes its run event; {"push": false} in the body changes it silently.
//
// In-process controls on the child object "devbackend.ai_auto_reply": updateRun (the same as
// the control endpoint), runJson, runIds (of an account, any status).
#include <QDateTime>
#include <QObject>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

namespace bj = boost::json;
namespace dj = devbackend::json;

namespace devbackend {

namespace {

// Keeps the milliseconds, so 1500 ms ends in T00:00:01.500Z. The fixed-width UTC form makes text
// order equal time order, which newestFirst() depends on.
QString isoUtc(qint64 ms) {
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Each seeded account gets one run per entry, in this order. The three pending entries sit at 0, 9
// and 11, and seed() gives special treatment to the first and the third, so moving entries changes
// which runs those are.
const char *const kStatuses[] = {"pending_review", "queued",   "generating", "approved",
                                 "waiting_send",   "sending",  "sent",       "rejected",
                                 "failed",         "pending_review", "skipped", "pending_review"};

// Paired by index with kCustomerMessages: seed() picks both with k modulo the array size, so the
// two arrays must keep the same length and order for an answer to fit its question.
const char *const kSuggestions[] = {
    "您好，感谢您的咨询！这款产品目前有现货，今天下单最快明天发货。",
    "您好，您的订单已经发出，物流单号稍后会同步给您，请留意查收。",
    "抱歉给您带来不便，我们已经为您登记退换货申请，客服会尽快联系您。",
    "您好，尺码建议参考详情页的尺码表，如有疑问可以告诉我您的身高体重。",
};
const char *const kCustomerMessages[] = {
    "这个还有货吗？什么时候能发货？", "我的快递到哪里了？", "收到的东西坏了，可以退吗？",
    "我平时穿 M 码，这款要选哪个？",
};
// The first pending run of an account shows these seven titles once each; a larger hit count would
// start again from the first title.
const char *const kHits[] = {"发货时效", "库存说明", "退换货政策", "尺码表", "物流查询", "售后话术", "优惠活动"};

}  // namespace

// Keeps the runs as JSON objects in memory and serves the routes and the in-process controls from
// that one list. Changes are made in place, so the next read of either kind sees them. Being a
// QObject with a fixed name, it can be found under the server and called by method name; the moc
// include at the end is needed because the class is declared in a .cpp file.
class AIAutoReplyFamily : public QObject {
  Q_OBJECT
 public:
  // The server becomes the parent and so deletes this object. Seeding happens here, once, so the
  // demo accounts and conversations must already be filled.
  AIAutoReplyFamily(Server &server, DemoData &demo) : QObject(&server), _server(server), _demo(demo) {
    setObjectName(QStringLiteral("devbackend.ai_auto_reply"));
    seed();
  }

  // --- in-process controls ----------------------------------------------------------------
  // Replaces the keys of `patchJson` in the run, moves its time to now and, with `push`,
  // pushes its run event. Returns the run as stored ("" for an unknown run).
  Q_INVOKABLE QString updateRun(qint64 runId, const QString &patchJson, bool push = true) {
    // The pointer leads into _runs, so the writes below change the stored run itself.
    bj::object *run = find(runId);
    if (!run) return {};
    const auto patch = dj::parse(patchJson.toUtf8());
    // A patch that is not a JSON object changes no keys, yet the time still moves and the event is
    // still sent. The time is written after the loop, so an updated_at in the patch is
    // overwritten.
    if (patch && patch->is_object())
      for (const auto &entry : patch->get_object()) (*run)[entry.key()] = entry.value();
    (*run)["updated_at"] = dj::str(isoUtc(now()));
    // Pushed after the edits, so the event and the account summary in it show the new state.
    if (push) pushRun(*run);
    return QString::fromUtf8(dj::serialize(*run));
  }
  Q_INVOKABLE QString runJson(qint64 runId) {
    const bj::object *run = find(runId);
    return run ? QString::fromUtf8(dj::serialize(*run)) : QString();
  }
  // Ids come back in stored order, which is the seeding order and does not change when a run is
  // updated. An empty status matches runs of every status.
  Q_INVOKABLE QList<qint64> runIds(qint64 accountId, const QString &status = {}) const {
    QList<qint64> ids;
    for (const bj::object &run : _runs) {
      if (dj::integer(run.at("tiktok_account_id")) != accountId) continue;
      if (!status.isEmpty() && dj::text(run.at("status")) != status) continue;
      ids.append(dj::integer(run.at("id")));
    }
    return ids;
  }

  // The handlers capture this, which works because the server owning the routes also owns this
  // object.
  void install() {
    const QString ai = QStringLiteral("/cs-workstation/chat/ai-auto-reply");
    _server.route(QStringLiteral("GET"), _server.api(ai + QStringLiteral("/runtime-summary")),
                  [this](const Request &r) { return summary(r.queryValue(QStringLiteral("account_id")).trimmed()); });
    _server.route(QStringLiteral("GET"), _server.api(ai + QStringLiteral("/runs/pending")),
                  [this](const Request &r) { return pending(r); });
    // Approve and reject share decide(), so the checks and the events are the same for both.
    _server.route(QStringLiteral("POST"), _server.api(ai + QStringLiteral("/runs/:id/approve-send")),
                  [this](const Request &r) { return decide(r, true); });
    _server.route(QStringLiteral("POST"), _server.api(ai + QStringLiteral("/runs/:id/reject")),
                  [this](const Request &r) { return decide(r, false); });
    _server.route(QStringLiteral("POST"), QStringLiteral("/__dev/ai-auto-reply/runs/:id"), [this](const Request &r) {
      bj::object body = r.jsonObject();
      // Only a literal false silences the event; a missing key or a value that is not a boolean
      // counts as true.
      const bool push = !body.contains("push") || !body.at("push").is_bool() || body.at("push").as_bool();
      // Removed before the body is used as a patch, otherwise "push" would be stored as a key of
      // the run.
      body.erase("push");
      // An id that is not a number converts to 0. Seeded ids start at 1, so it ends in the 404
      // below.
      const QString run = updateRun(r.param(QStringLiteral("id")).toLongLong(),
                                    QString::fromUtf8(dj::serialize(body)), push);
      if (run.isEmpty()) return Reply::error(404, QStringLiteral("AI 建议不存在"), QStringLiteral("not_found"));
      // The text was just produced by serialize(), so parsing it back yields a value to
      // dereference.
      return Reply::envelope(*dj::parse(run.toUtf8()));
    });
  }

 private:
  // At least one minute past the demo clock, even if the server clock is behind it. Seeded times
  // are counted back from the demo clock, so a run changed now sorts above the untouched ones.
  qint64 now() const { return std::max(_server.nowMs(), _demo.nowMs() + 60'000); }

  // Seeding, the enabled count and the account summary all ask this one test, which keeps them in
  // agreement. Indexes 0 and 1 pass whatever their flag says.
  bool aiAccount(const DemoAccount &a) const { return a.aiAutoReply || a.index <= 1; }

  void seed() {
    qint64 nextId = 1;
    for (const DemoAccount &a : _demo.accounts()) {
      if (!aiAccount(a)) continue;
      const QList<DemoConversation> &cs = _demo.conversations(a.id);
      // Without conversations there is nothing to attach a run to, and k % cs.size() below would
      // divide by zero.
      if (cs.isEmpty()) continue;
      int pendingSeen = 0;
      for (int k = 0; k < int(std::size(kStatuses)); ++k) {
        // Conversations are reused in turn when there are fewer than twelve: with 5 of them, k = 7
        // takes number 2.
        const DemoConversation &c = cs.at(k % cs.size());
        const QString status = QString::fromLatin1(kStatuses[k]);
        // Runs of one account lie 7 minutes apart and the account index shifts them by minutes.
        // For k = 3 and index 1 the run is 22 minutes old.
        const qint64 updated = _demo.nowMs() - qint64(k * 7 + a.index) * 60'000;
        // nextId runs on across accounts, so an id alone identifies a run. The other methods read
        // id, account, conversation, status and updated_at with at(), which throws on a missing
        // key, so a new run must carry them all.
        bj::object run{{"id", nextId++},
                       {"tiktok_account_id", a.id},
                       {"conversation_id", dj::str(c.id)},
                       {"status", dj::str(status)},
                       {"suggestion_text", kSuggestions[k % std::size(kSuggestions)]},
                       {"final_text", ""},
                       {"review_note", ""},
                       {"send_error", ""},
                       {"can_current_actor_review", true},
                       {"humanized_delay_seconds", 0},
                       {"updated_at", dj::str(isoUtc(updated))},
                       {"conversation_preview",
                        bj::object{{"participant_nickname", dj::str(c.peerNickname)},
                                   {"participant_username", dj::str(c.peerUsername)},
                                   {"participant_user_id", dj::str(c.peerUid)},
                                   {"conversation_short_id", dj::str(c.shortId)},
                                   {"latest_customer_message", kCustomerMessages[k % std::size(kCustomerMessages)]}}}};
        bj::array hits;
        // pendingSeen is read before it is raised below, so 0 marks the first pending run with 7
        // hits and later ones get 2. Other runs vary by position: k = 3 has none, k = 8 has two.
        const int hitCount = status == u"pending_review" ? (pendingSeen == 0 ? 7 : 2) : (k % 3);
        for (int h = 0; h < hitCount; ++h) hits.push_back(bj::object{{"title", kHits[h % std::size(kHits)]}});
        run["knowledge_hits"] = std::move(hits);
        if (status == u"pending_review") {
          ++pendingSeen;
          // The counter has already been raised, so 3 means the third pending run, the one at k =
          // 11.
          if (a.index == 1 && pendingSeen == 3) run["can_current_actor_review"] = false;
        } else if (status == u"waiting_send") {
          // The planned time lies 90 seconds after the demo clock, and the text to send is the
          // unchanged suggestion.
          run["planned_send_at"] = dj::str(isoUtc(_demo.nowMs() + 90'000));
          run["humanized_delay_seconds"] = 45;
          run["final_text"] = run.at("suggestion_text");
        } else if (status == u"sent" || status == u"sending" || status == u"approved") {
          run["final_text"] = "您好，已经为您确认过了，今天下单明天发货，感谢支持！";
        } else if (status == u"rejected") {
          run["review_note"] = "回复内容与订单信息不符";
        } else if (status == u"failed") {
          // A failed run keeps the text it tried to send next to the error.
          run["final_text"] = run.at("suggestion_text");
          run["send_error"] = "私信通道未连接，发送失败";
        }
        _runs.append(std::move(run));
      }
    }
  }

  // A linear search that returns a pointer for editing in place, or null for an unknown id. The
  // pointer stays good only while nothing is added to _runs.
  bj::object *find(qint64 id) {
    for (bj::object &run : _runs)
      if (dj::integer(run.at("id")) == id) return &run;
    return nullptr;
  }

  // An empty account matches every run. The stored id is a number while the query value is text,
  // so both are compared as text.
  static bool ofAccount(const bj::object &run, const QString &account) {
    return account.isEmpty() || dj::text(run.at("tiktok_account_id")) == account;
  }

  // Returns copies, so callers may filter and cut the result without touching the stored order.
  QList<bj::object> newestFirst(const QString &account) const {
    QList<bj::object> out;
    for (const bj::object &run : _runs)
      if (ofAccount(run, account)) out.append(run);
    // Compares the ISO texts directly. The sort is stable, so runs with the same time stay in
    // seeding order.
    std::stable_sort(out.begin(), out.end(), [](const bj::object &a, const bj::object &b) {
      return dj::text(a.at("updated_at")) > dj::text(b.at("updated_at"));
    });
    return out;
  }

  // Counts over the stored runs on each call, so there are no counters to keep in step. An
  // untouched seeded account gives 12 triggered, 3 pending and 1 sent. An empty account would
  // match all runs, which is why summary() does not call it then.
  bj::object accountSummary(const QString &account) const {
    qint64 pendingCount = 0, sent = 0, triggered = 0;
    for (const bj::object &run : _runs) {
      if (!ofAccount(run, account)) continue;
      ++triggered;
      const QString status = dj::text(run.at("status"));
      if (status == u"pending_review") ++pendingCount;
      if (status == u"sent") ++sent;
    }
    // Stays null for an unknown id, which then reports enabled false and the mode "review".
    const DemoAccount *a = nullptr;
    for (const DemoAccount &candidate : _demo.accounts())
      if (QString::number(candidate.id) == account) a = &candidate;
    const bool enabled = a && aiAccount(*a);
    return bj::object{{"tiktok_account_id", dj::str(account)},
                      {"enabled", enabled},
                      {"reply_mode", a && a->index % 3 == 2 ? "auto" : "review"},
                      {"pending_review_count", pendingCount},
                      {"triggered_24h", triggered},
                      {"sent_24h", sent}};
  }

  // The overview figures span all accounts and runs; the account argument narrows only
  // current_account and recent_runs.
  Reply summary(const QString &account) const {
    qint64 enabled = 0, failed = 0;
    for (const DemoAccount &a : _demo.accounts())
      if (aiAccount(a)) ++enabled;
    for (const bj::object &run : _runs)
      if (dj::text(run.at("status")) == u"failed") ++failed;
    const qint64 visible = qint64(_demo.accounts().size());
    bj::array recent;
    for (const bj::object &run : newestFirst(account)) {
      if (recent.size() >= 10) break;
      recent.push_back(run);
    }
    return Reply::envelope(bj::object{
        {"overview", bj::object{{"visible_account_count", visible},
                                {"reviewable_account_count", enabled},
                                {"enabled_account_count", enabled},
                                {"failed_24h", failed}}},
        {"current_account", account.isEmpty() ? bj::object() : accountSummary(account)},
        {"recent_runs", std::move(recent)}});
  }

  Reply pending(const Request &r) const {
    const QString account = r.queryValue(QStringLiteral("account_id")).trimmed();
    const QString conversation = r.queryValue(QStringLiteral("conversation_id")).trimmed();
    // Text that is not a number converts to 0 and so becomes page 1.
    const qint64 page = std::max<qint64>(1, r.queryValue(QStringLiteral("page"), QStringLiteral("1")).toLongLong());
    // A missing page_size means 20. The limits turn 500 into 100, and 0 or unreadable text into 1.
    const qint64 size =
        std::clamp<qint64>(r.queryValue(QStringLiteral("page_size"), QStringLiteral("20")).toLongLong(), 1, 100);
    // Filtering comes before paging, so total counts the matching runs and not just those on the
    // page.
    QList<bj::object> all;
    for (const bj::object &run : newestFirst(account)) {
      if (dj::text(run.at("status")) != u"pending_review") continue;
      if (!conversation.isEmpty() && dj::text(run.at("conversation_id")) != conversation) continue;
      all.append(run);
    }
    bj::array data;
    // With 45 matches and size 20, page 3 takes indexes 40 to 44. Page 4 would start at 60, so the
    // loop does not run and data is empty.
    for (qint64 i = (page - 1) * size; i < std::min<qint64>(all.size(), page * size); ++i) data.push_back(all.at(i));
    return Reply::json(200, bj::object{{"code", "success"},
                                       {"data", std::move(data)},
                                       {"pagination", bj::object{{"page", page},
                                                                 {"page_size", size},
                                                                 {"total", qint64(all.size())}}}});
  }

  // The checks run in the order unknown run, run already decided, blank text, and each returns
  // before the first write, so a refused request leaves the run as it was. Either decision takes
  // the run out of pending_review, so repeating it gives 409.
  Reply decide(const Request &r, bool approve) {
    bj::object *run = find(r.param(QStringLiteral("id")).toLongLong());
    if (!run) return Reply::error(404, QStringLiteral("AI 建议不存在"), QStringLiteral("not_found"));
    if (dj::text(run->at("status")) != u"pending_review")
      return Reply::error(409, QStringLiteral("该 AI 建议已处理"), QStringLiteral("not_pending"));
    const bj::object body = r.jsonObject();
    const QString note = dj::trimmedText(body, "review_note");
    if (approve) {
      // Only approval needs a text; a reject leaves final_text untouched.
      const QString text = dj::trimmedText(body, "final_text");
      if (text.isEmpty()) return Reply::error(400, QStringLiteral("最终发送内容不能为空"), QStringLiteral("invalid"));
      (*run)["final_text"] = dj::str(text);
      (*run)["status"] = "sent";
    } else {
      (*run)["status"] = "rejected";
    }
    (*run)["review_note"] = dj::str(note);
    (*run)["updated_at"] = dj::str(isoUtc(now()));
    // Must follow the writes, because the pushed summary recounts the stored runs. Approving one
    // run of an untouched account reports 2 pending and 2 sent.
    pushRun(*run);
    return Reply::envelope(*run);
  }

  // Sends the run first and then the summary of its account. Expects a run that is already updated
  // in _runs, since accountSummary() reads the list and not this argument.
  void pushRun(const bj::object &run) {
    const QString account = dj::text(run.at("tiktok_account_id"));
    _server.pushEvent(QStringLiteral("cs_ai_auto_reply_run_updated"), bj::object{{"run", run}});
    _server.pushEvent(QStringLiteral("cs_ai_auto_reply_account_status_updated"),
                      bj::object{{"account_id", dj::str(account)}, {"account_summary", accountSummary(account)}});
  }

  // Both references are borrowed, so the server and the demo data must live as long as this
  // object.
  Server &_server;
  DemoData &_demo;
  // Filled by seed() alone and never shortened, which keeps the pointers from find() usable during
  // an update.
  QList<bj::object> _runs;
};

}  // namespace devbackend

// The plain new does not leak, because the constructor hands the object to the server as its
// child.
DEVBACKEND_ROUTES(ai_auto_reply) {
  auto *family = new devbackend::AIAutoReplyFamily(server, demo);
  family->install();
}

#include "routes_ai_auto_reply.moc"
