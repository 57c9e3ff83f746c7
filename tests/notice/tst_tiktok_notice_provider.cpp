// The window's TikTok notices against the stand-in: badges after sign-in, records that never
// become notices, the per-operator cache, writes that change the list only after the backend
// confirmed them (and their queue and replay), the sync throttle and time limit, refreshing
// every account in groups of four, the fill-in six at a time, and the realtime events.
#include "notice_fixture.h"

#include "core/providers/account_badge_state.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/history_loader.h"
#include "devbackend/chat_events.h"

using noticetest::Window;
using noticetest::run;
using noticetest::settled;
using noticetest::value;

class TikTokNoticeProviderTest : public QObject {
  Q_OBJECT

  // The most synchronisations running at once, seen by the stand-in at each remote pull
  // (which it answers a little later, so that they overlap when they may).
  static std::shared_ptr<int> countMostSyncsRunning(Window &w) {
    auto most = std::make_shared<int>(0);
    const QString syncPath = w.server.api(Window::path(QStringLiteral("/sync")));
    w.server.script(QStringLiteral("POST"), syncPath, [most, &w](const devbackend::Request &) {
      *most = std::max(*most, w.notices().syncsRunning());
      devbackend::Reply r = devbackend::Reply::json(200, boost::json::object{{"accounts", boost::json::array()}});
      r.delayMs = 5;
      return r;
    });
    return most;
  }

  static bool holds(TikTokNoticeProvider &p, const QString &id) {
    for (const TikTokNotice &n : p.notices())
      if (n.id == id) return true;
    return false;
  }

 private slots:
  // After sign-in the fill-in reads every account with a badge; each badge ends equal to the
  // stand-in's unread count, and the list holds the accounts' notices.
  void badgesFollowTheBackendAfterSignIn() {
    TestClock clock;
    Window w(clock, 6);
    QVERIFY(w.quiet());
    for (int i = 0; i < 6; ++i) QCOMPARE(w.badge(i), w.serverUnread(i));
    int expected = 0;
    for (int i = 0; i < 6; ++i)
      if (w.serverUnread(i) > 0) expected += w.serverIds(i).size();
    QCOMPARE(w.notices().count(), expected);
  }

  // Records without an account, metadata-only records and direct-message records are served
  // but never listed; the badge still takes the backend's count.
  void droppedRecordsNeverShow() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    const QString noAccount = w.addRecord(0, R"({"interaction_id":"x-none","action_type":"like","content":"x"})");
    const QString metadata = w.addRecord(0, ("{\"interaction_id\":\"x-meta\",\"account_id\":" + w.account(0) +
                                             ",\"raw\":{\"notice_lists\":[]}}").toUtf8());
    const QString dm = w.addRecord(0, ("{\"interaction_id\":\"x-dm\",\"account_id\":" + w.account(0) +
                                       ",\"conversation_id\":\"0:1:abc:def\",\"content\":\"hello\"}").toUtf8());
    const QString kept = w.addRecord(0, ("{\"interaction_id\":\"x-ok\",\"account_id\":" + w.account(0) +
                                         ",\"action_type\":\"follow\"}").toUtf8());
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {true, true, true}))));
    QVERIFY(holds(w.notices(), kept));
    for (const QString &id : {noAccount, metadata, dm}) QVERIFY2(!holds(w.notices(), id), qPrintable(id));
    QCOMPARE(w.badge(0), w.serverUnread(0));
  }

  // Notices whose id came from event_id, and notices with no id and no time of their own,
  // stay after a complete page is merged, and a second fetch does not add them again.
  void pageNoticesWithDerivedIdsStay() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    w.addRecord(0, ("{\"event_id\":\"ev-1\",\"account_id\":" + w.account(0) + ",\"action_type\":\"like\"}").toUtf8());
    w.addRecord(0, ("{\"account_id\":" + w.account(0) + ",\"action_type\":\"follow\",\"actor_user_id\":\"u9\"}").toUtf8());
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {true, true, false}))));
    const int held = w.notices().countFor(w.account(0));
    QVERIFY(holds(w.notices(), QStringLiteral("ev-1")));
    clock.advance(60'000);
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {true, true, false}))));
    QVERIFY(holds(w.notices(), QStringLiteral("ev-1")));
    QCOMPARE(w.notices().countFor(w.account(0)), held);
    QCOMPARE(held, w.serverIds(0).size());
  }

  // A direct message pushed as a notice becomes a chat message (the synthetic created event
  // with _notification_only_fallback), not a notice.
  void aPushedDirectMessageBecomesAChatMessage() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.connectChannel());
    QVERIFY(w.quiet());
    const int before = w.notices().count();
    const qint64 badge = w.badge(0);
    const QString conversation = w.demo.conversations(w.accountId(0)).first().id;
    devbackend::ChatEvents events(w.server, w.demo);
    const QString handler = QStringLiteral("_handleTikTokNotificationReceived");
    const int seen = w.handled(handler);
    QVERIFY(events.dmNotice(conversation, QStringLiteral("hi from a notice"), clock.nowMs()));
    QVERIFY(w.until([&] { return w.handled(handler) > seen; }));
    clock.advance(16);  // the realtime batch
    QVERIFY(w.until([&] {
      for (const Message &m : w.messages->historyLoader().getMessages(conversation))
        if (m->content == u"hi from a notice") return true;
      return false;
    }));
    QCOMPARE(w.notices().count(), before);
    QVERIFY(w.badge(0) <= badge + 1);  // the account store counts the event; no notice was added
  }

  // Restart: a new holder on the same window preferences reads the cache (at most 200, 13
  // keys per element); another operator neither sees it nor removes it.
  void theCacheIsPerOperator() {
    TestClock clock;
    Window w(clock, 3);
    QVERIFY(w.quiet());
    for (int i = 0; i < 230; ++i)
      w.addRecord(1, QStringLiteral(R"({"interaction_id":"bulk-%1","account_id":%2,"action_type":"like","created_at":%3})")
                         .arg(i)
                         .arg(w.accountId(1))
                         .arg(clock.nowMs() / 1000 - 10 * i)
                         .toUtf8());
    QVERIFY(settled(run(w.notices().syncAccount(w.account(1), {true, true, true}))));
    QVERIFY(settled(run(w.notices().flushCache())));
    QVERIFY(w.quiet());
    const QString stored = w.prefs().getString(QString::fromLatin1(tiktok_notice::kCacheKey)).value_or(QString());
    const boost::json::array cached = json::parse(stored.toUtf8()).as_array();
    QCOMPARE(int(cached.size()), 200);
    QCOMPARE(int(cached.front().as_object().size()), 13);
    QCOMPARE(w.prefs().getString(QString::fromLatin1(tiktok_notice::kCacheOwnerKey)), QStringLiteral("10001"));

    TikTokNoticeProvider restarted(w.runtime->service<ApiService>(), clock, &w.prefs());
    QVERIFY(settled(run(restarted.syncAuthContext(QStringLiteral("10001")))));
    QCOMPARE(restarted.count(), 200);
    QSet<QString> before, after;
    for (const TikTokNotice &n : w.notices().notices()) before.insert(n.selectionKey());
    for (const TikTokNotice &n : restarted.notices()) after.insert(n.selectionKey());
    QCOMPARE(after, before);

    TikTokNoticeProvider other(w.runtime->service<ApiService>(), clock, &w.prefs());
    QVERIFY(settled(run(other.syncAuthContext(QStringLiteral("10002")))));
    QCOMPARE(other.count(), 0);
    QCOMPARE(w.prefs().getString(QString::fromLatin1(tiktok_notice::kCacheKey)).value_or(QString()), stored);
  }

  // A burst of changes writes the cache once.
  void cacheWritesAreCoalesced() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    QVERIFY(w.until([&] { return w.notices().cacheWrites() > 0; }));
    const int writes = w.notices().cacheWrites();
    for (const TikTokNotice &n : w.notices().notices()) w.notices().markReadLocal(n.id, n.accountId);
    QVERIFY(w.until([&] { return w.notices().cacheWrites() > writes; }));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(w.notices().cacheWrites(), writes + 1);
  }

  // While synchronisations run, the cache is not written after each account: a refresh of 20
  // accounts (every one rewrites its notices) writes it once at its start and once when the
  // last one has ended, with the list as it is then.
  void cacheWritesWaitForTheSyncs() {
    TestClock clock;
    Window w(clock, 30);
    QVERIFY(w.quiet());
    QVERIFY(w.until([&] { return w.notices().cacheWrites() > 0; }));
    QVERIFY(settled(run(w.notices().flushCache())));  // the sign-in's fill-in wrote its list
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    clock.advance(TikTokNoticeProvider::kCacheWriteSpacingMs);
    const int writes = w.notices().cacheWrites();
    QVERIFY(settled(run(w.notices().refreshAll(true)), 30'000));
    QVERIFY(w.quiet());
    QVERIFY(w.until([&] { return w.notices().cacheWrites() >= writes + 2; }));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(w.notices().cacheWrites(), writes + 2);
    const QString stored = w.prefs().getString(QString::fromLatin1(tiktok_notice::kCacheKey)).value_or(QString());
    const std::optional<QList<TikTokNotice>> cached = tiktok_notice::decodeCache(stored.toUtf8());
    QVERIFY(cached);
    QSet<QString> held, kept;
    for (const TikTokNotice &n : w.notices().notices()) held.insert(n.selectionKey());
    for (const TikTokNotice &n : *cached) kept.insert(n.selectionKey());
    QCOMPARE(kept, held);
  }

  // Mark read, delete and read-all change the list only after a 2xx; with 500 the list stays,
  // one task per key is queued, and the replay performs the write.
  void writesWaitForTheBackend_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("read") << "read";
    QTest::newRow("delete") << "delete";
    QTest::newRow("read-all") << "read-all";
  }
  void writesWaitForTheBackend() {
    QFETCH(QString, kind);
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    TikTokNoticeProvider &p = w.notices();
    std::optional<TikTokNotice> target;
    for (const TikTokNotice &n : p.notices())
      if (!n.isRead) target = n;
    QVERIFY(target);
    const QString account = target->accountId;
    const int unreadBefore = p.unreadCountFor(account);
    auto start = [&]() -> QCoro::Task<bool> {
      if (kind == u"read") return p.markRead(target->id, account);
      if (kind == u"delete") return p.remove(target->id, account);
      return p.markAllRead(account);
    };
    const QString method = kind == u"read" ? "PUT" : kind == u"delete" ? "DELETE" : "POST";
    const QString rest = kind == u"read"     ? QStringLiteral("/%1/read").arg(target->id)
                         : kind == u"delete" ? QStringLiteral("/%1").arg(target->id)
                                             : QStringLiteral("/read-all");
    w.fail(method, rest);
    for (int round = 0; round < 2; ++round) {
      auto failed = run(start());
      QVERIFY(settled(failed));
      QVERIFY(!failed->error.isEmpty());
      QCOMPARE(p.unreadCountFor(account), unreadBefore);
      QVERIFY(holds(p, target->id));
    }
    int queued = 0;
    for (const PendingWriteTask &t : w.messages->writeQueue().tasks()) queued += t.accountId() == account;
    QCOMPARE(queued, 1);

    w.server.clearScripts();
    QVERIFY(settled(run(w.messages->writeQueue().flushPendingWriteQueue())));
    QVERIFY(w.quiet());
    QCOMPARE(w.messages->writeQueue().pendingCount(), 0);
    if (kind == u"delete") {
      QVERIFY(!holds(p, target->id));
      QVERIFY(!w.serverIds(account == w.account(0) ? 0 : 1).contains(target->id));
    } else {
      QVERIFY(p.find(target->id, account)->isRead);
    }
    QCOMPARE(w.badge(account == w.account(0) ? 0 : 1), w.serverUnread(account == w.account(0) ? 0 : 1));
  }

  // A write the backend refused itself (a 4xx other than the session, a time-out or the pace)
  // is not queued: sent again it would be refused again. A time-out is queued, and a replay
  // the backend then refuses leaves the queue instead of coming back on every replay.
  void refusedWritesAreNotQueued_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("queued");
    for (const char *kind : {"read", "delete", "read-all"}) {
      QTest::addRow("%s, forbidden", kind) << QString::fromLatin1(kind) << 403 << 0;
      QTest::addRow("%s, unprocessable", kind) << QString::fromLatin1(kind) << 422 << 0;
      QTest::addRow("%s, time-out, then refused on replay", kind) << QString::fromLatin1(kind) << 408 << 1;
    }
  }
  void refusedWritesAreNotQueued() {
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(int, queued);
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    TikTokNoticeProvider &p = w.notices();
    std::optional<TikTokNotice> target;
    for (const TikTokNotice &n : p.notices())
      if (!n.isRead) target = n;
    QVERIFY(target);
    const QString account = target->accountId;
    const QString method = kind == u"read" ? "PUT" : kind == u"delete" ? "DELETE" : "POST";
    const QString rest = kind == u"read"     ? QStringLiteral("/%1/read").arg(target->id)
                         : kind == u"delete" ? QStringLiteral("/%1").arg(target->id)
                                             : QStringLiteral("/read-all");
    w.server.script(method, w.server.api(Window::path(rest)), devbackend::Reply::error(status, QStringLiteral("拒绝")), 1);
    auto write = run(kind == u"read"     ? p.markRead(target->id, account)
                     : kind == u"delete" ? p.remove(target->id, account)
                                         : p.markAllRead(account));
    QVERIFY(settled(write));
    QVERIFY(!write->error.isEmpty());
    QCOMPARE(w.messages->writeQueue().pendingCount(), queued);
    if (queued == 0) return;
    const int sent = w.server.requestsTo(w.server.api(Window::path(rest)), method).size();
    w.server.script(method, w.server.api(Window::path(rest)), devbackend::Reply::error(403, QStringLiteral("拒绝")), 1);
    QVERIFY(settled(run(w.messages->writeQueue().flushPendingWriteQueue())));
    QCOMPARE(w.server.requestsTo(w.server.api(Window::path(rest)), method).size(), sent + 1);
    QCOMPARE(w.messages->writeQueue().pendingCount(), 0);
  }

  // Two mark-reads of one notice at the same time make one request and share its result.
  void simultaneousMarksShareOneRequest() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    std::optional<TikTokNotice> target;
    for (const TikTokNotice &n : w.notices().notices())
      if (!n.isRead) target = n;
    QVERIFY(target);
    auto a = run(w.notices().markRead(target->id, target->accountId));
    auto b = run(w.notices().markRead(target->id));
    QCOMPARE(value(a), std::optional<bool>(true));
    QCOMPARE(value(b), std::optional<bool>(true));
    QCOMPARE(w.writes(QStringLiteral("PUT"), QStringLiteral("/%1/read").arg(target->id)), 1);
    QVERIFY(w.notices().find(target->id)->isRead);
    // Already read: false, no request.
    QCOMPARE(value(run(w.notices().markRead(target->id))), std::optional<bool>(false));
    QCOMPARE(w.writes(QStringLiteral("PUT"), QStringLiteral("/%1/read").arg(target->id)), 1);
  }

  // An id with characters that would change the endpoint goes percent-encoded.
  void idsAreEncodedInPaths() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    const QString id = w.addRecord(0, ("{\"interaction_id\":\"a/b?c\",\"account_id\":" + w.account(0) +
                                       ",\"action_type\":\"like\",\"is_read\":false}").toUtf8());
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {true, true, false}))));
    QVERIFY(holds(w.notices(), id));
    QCOMPARE(value(run(w.notices().markRead(id, w.account(0)))), std::optional<bool>(true));
    int encoded = 0;
    for (const devbackend::Request &r : w.server.requests())
      encoded += r.rawPath.endsWith("/tiktok-notifications/a%2Fb%3Fc/read");
    QCOMPARE(encoded, 1);
  }

  // Unforced syncs within 10 s make one POST; forced ones always post; a page without
  // unread_count sets the badge to 0.
  void throttleAndForce() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    clock.advance(TikTokNoticeProvider::kSyncThrottleMs);
    const int posts = w.syncPosts();
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0)))));
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0)))));
    QCOMPARE(w.syncPosts(), posts + 1);
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {true, true, true}))));
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {true, true, true}))));
    QCOMPARE(w.syncPosts(), posts + 3);
    // Two started together: the second returns at once without a request.
    auto first = run(w.notices().syncAccount(w.account(0), {true, true, true}));
    auto second = run(w.notices().syncAccount(w.account(0), {true, true, true}));
    QVERIFY(second->settled);
    QVERIFY(settled(first));
    QCOMPARE(w.syncPosts(), posts + 4);

    w.server.script(QStringLiteral("GET"), w.server.api(Window::path()),
                    devbackend::Reply::json(200, boost::json::object{{"notifications", boost::json::array()}}), 1);
    QVERIFY(settled(run(w.notices().syncAccount(w.account(0), {true, true, false}))));
    QCOMPARE(w.badge(0), 0);
    QCOMPARE(w.notices().countFor(w.account(0)), 0);
  }

  // The remote pull is limited to 14 s: its failure lands in the snapshot and the page is
  // still read.
  void remoteSyncLimit() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    w.server.script(QStringLiteral("POST"), w.server.api(Window::path(QStringLiteral("/sync"))),
                    devbackend::Reply::neverAnswer(), 1);
    // The client's own phase limits (10 s to send) are moved out of the way: only the
    // holder's limit counts here.
    w.runtime->service<ApiService>().setTimeouts({60'000, 60'000, 60'000, 120'000}, HttpTimeouts::media());
    const int gets = w.pageGetsFor(0);
    const int posts = w.syncPosts();
    auto sync = run(w.notices().syncAccount(w.account(0), {true, true, true}));
    QVERIFY(w.until([&] { return w.syncPosts() > posts; }));
    clock.advance(TikTokNoticeProvider::kRemoteSyncLimitMs - 1);
    QVERIFY(!sync->settled);
    QCOMPARE(w.pageGetsFor(0), gets);
    clock.advance(1);
    QVERIFY(settled(sync));
    QCOMPARE(w.pageGetsFor(0), gets + 1);
    QCOMPARE(w.notices().syncErrors(w.account(0)).size(), 1);
    QCOMPARE(w.notices().syncErrors(), w.notices().syncErrors(w.account(0)));
  }

  // Refreshing all of 30 accounts synchronises the first 20 displayed ones, each once, never
  // more than four at a time.
  void refreshAllFourAtATime() {
    TestClock clock;
    Window w(clock, 30);
    QVERIFY(w.quiet());
    const std::shared_ptr<int> most = countMostSyncsRunning(w);
    const int posts = w.syncPosts();
    QVERIFY(settled(run(w.notices().refreshAll(true)), 30'000));
    QCOMPARE(w.syncPosts(), posts + TikTokNoticeProvider::kRefreshAllLimit);
    QCOMPARE(*most, TikTokNoticeProvider::kRefreshGroupSize);
    QStringList synced;
    const QList<devbackend::Request> requests =
        w.server.requestsTo(w.server.api(Window::path(QStringLiteral("/sync"))), QStringLiteral("POST"));
    for (qsizetype i = posts; i < requests.size(); ++i) synced.append(requests.at(i).queryValue(QStringLiteral("account_id")));
    std::sort(synced.begin(), synced.end());
    QStringList first;
    const QList<Account> shown = w.accounts->displayAccounts();
    for (int i = 0; i < TikTokNoticeProvider::kRefreshAllLimit; ++i) first.append(shown.at(i).id);
    std::sort(first.begin(), first.end());
    QCOMPARE(synced, first);
  }

  // A group of four starts together and the next one only once all four are done: one
  // account whose remote sync never answers holds the rest back until its time limit.
  void refreshAllWaitsForTheWholeGroup() {
    TestClock clock;
    Window w(clock, 30);
    QVERIFY(w.quiet());
    const QString slow = w.accounts->displayAccounts().at(1).id;
    const QString syncPath = w.server.api(Window::path(QStringLiteral("/sync")));
    w.server.script(QStringLiteral("POST"), syncPath, [slow](const devbackend::Request &r) {
      if (r.queryValue(QStringLiteral("account_id")) == slow) return devbackend::Reply::neverAnswer();
      return devbackend::Reply::json(200, boost::json::object{{"accounts", boost::json::array()}});
    });
    const int posts = w.syncPosts();
    auto refresh = run(w.notices().refreshAll(true));
    QVERIFY(w.until([&] {
      return w.notices().syncsRunning() == 1 && w.syncPosts() >= posts + TikTokNoticeProvider::kRefreshGroupSize;
    }));
    QCOMPARE(w.syncPosts(), posts + TikTokNoticeProvider::kRefreshGroupSize);
    QVERIFY(!refresh->settled);
    clock.advance(TikTokNoticeProvider::kRemoteSyncLimitMs);
    QVERIFY(settled(refresh, 30'000));
    QCOMPARE(w.syncPosts(), posts + TikTokNoticeProvider::kRefreshAllLimit);
  }

  // The fill-in of another operator's start reads every account with a badge, never more than
  // six at a time.
  void fillInSixAtATime() {
    TestClock clock;
    Window w(clock, 30);
    QVERIFY(w.quiet());
    int due = 0;
    for (int i = 0; i < 30; ++i) due += w.badge(i) > 0;
    QVERIFY(due > TikTokNoticeProvider::kFillInLanes);
    const std::shared_ptr<int> most = countMostSyncsRunning(w);
    clock.advance(11'000);  // past the per-account throttle of the sign-in's own fill-in
    const int posts = w.syncPosts();
    // Another operator: nothing of theirs is held, so every account with a badge is due.
    QVERIFY(settled(run(w.notices().syncAuthContext(QStringLiteral("operator-2"))), 30'000));
    QTRY_COMPARE_WITH_TIMEOUT(w.syncPosts(), posts + due, 30'000);
    QTRY_COMPARE(w.notices().syncsRunning(), 0);
    QCOMPARE(*most, TikTokNoticeProvider::kFillInLanes);
  }

  // Fill-ins asked for while one is at work (the account store changes meanwhile) join it:
  // still six at a time, every due account synchronised once, and an account that became
  // due meanwhile is synchronised too.
  void fillInsMeanwhileJoinTheOneAtWork() {
    TestClock clock;
    Window w(clock, 30);
    QVERIFY(w.quiet());
    int due = 0;
    int quiet = -1;
    for (int i = 0; i < 30; ++i) {
      due += w.badge(i) > 0;
      if (w.badge(i) == 0 && quiet < 0) quiet = i;
    }
    QVERIFY(quiet >= 0);
    const std::shared_ptr<int> most = countMostSyncsRunning(w);
    clock.advance(11'000);
    const int posts = w.syncPosts();
    const int gets = w.pageGets();
    QVERIFY(settled(run(w.notices().syncAuthContext(QStringLiteral("operator-2"))), 30'000));
    for (int round = 1; round <= 3; ++round) {
      QVERIFY(w.until([&] { return w.syncPosts() >= posts + 3 * round; }));
      if (round == 2) w.accounts->setNotificationCount(w.account(quiet), 2);
      w.notices().scheduleFillIn(QStringLiteral("account_provider_changed"), true);
    }
    QTRY_COMPARE_WITH_TIMEOUT(w.notices().syncsRunning(), 0, 30'000);
    QVERIFY(w.quiet());
    QCOMPARE(w.syncPosts(), posts + due + 1);
    QCOMPARE(w.pageGets(), gets + due + 1);
    QCOMPARE(*most, TikTokNoticeProvider::kFillInLanes);
  }

  // An account the fill-in has read is not read again while its badge stays: with more
  // notices than the list holds, later accounts' notices pushed earlier ones out, and every
  // change of the account store (past the 10 s throttle) read those accounts again. A badge
  // that rises makes the account due again.
  void aFilledInAccountIsNotReadAgainWhileItsBadgeStays() {
    TestClock clock;
    Window w(clock, 30);
    QVERIFY(w.quiet());
    TikTokNoticeProvider &p = w.notices();
    int pushedOut = -1;
    for (int i = 0; i < 30; ++i)
      if (tiktok_notice::needsFillIn(w.badge(i), p.countFor(w.account(i)), p.unreadCountFor(w.account(i))))
        pushedOut = i;
    QVERIFY2(pushedOut >= 0, "the seed's notices fit the list: nothing was pushed out");
    const int posts = w.syncPosts();
    const int gets = w.pageGets();
    for (int round = 0; round < 3; ++round) {
      clock.advance(TikTokNoticeProvider::kSyncThrottleMs + 1);
      p.scheduleFillIn(QStringLiteral("account_provider_changed"), true);
      QVERIFY(w.quiet());
    }
    QCOMPARE(w.syncPosts(), posts);
    QCOMPARE(w.pageGets(), gets);
    w.accounts->setNotificationCount(w.account(pushedOut), w.badge(pushedOut) + 1);
    p.scheduleFillIn(QStringLiteral("account_provider_changed"), true);
    QVERIFY(w.quiet());
    QCOMPARE(w.syncPosts(), posts + 1);
    QCOMPARE(w.pageGetsFor(pushedOut), 2);
  }

  // More accounts due than the list has places: the fill-in asks once for all of them, the
  // remote pull without an account (its reply names each) and the first page of every
  // account's notices, the newest 200. Each due account gets its snapshot, its badge stays the
  // backend's, and none of them is read again at the store's later changes.
  void moreAccountsDueThanTheListHoldsAreReadTogether() {
    TestClock clock;
    Window w(clock, 420);
    QVERIFY(w.quiet());
    QStringList due;
    for (int i = 0; i < 420; ++i)
      if (w.serverUnread(i) > 0) due.append(w.account(i));
    QVERIFY(due.size() > tiktok_notice::kListLimit);
    const QList<devbackend::Request> posts =
        w.server.requestsTo(w.server.api(Window::path(QStringLiteral("/sync"))), QStringLiteral("POST"));
    const QList<devbackend::Request> gets = w.server.requestsTo(w.server.api(Window::path()), QStringLiteral("GET"));
    QCOMPARE(posts.size(), 1);
    QCOMPARE(gets.size(), 1);
    QVERIFY(posts.first().queryValue(QStringLiteral("account_id")).isEmpty());
    QVERIFY(gets.first().queryValue(QStringLiteral("account_id")).isEmpty());
    QCOMPARE(gets.first().queryValue(QStringLiteral("page_size")), QStringLiteral("200"));
    TikTokNoticeProvider &p = w.notices();
    QCOMPARE(p.count(), tiktok_notice::kListLimit);
    for (const QString &id : std::as_const(due)) {
      const std::optional<TikTokNoticeSyncSnapshot> s = p.syncSnapshot(id);
      QVERIFY2(s && s->cells.size() == 3 && s->fetchErrors.isEmpty(), qPrintable(id));
    }
    for (int i = 0; i < 420; ++i) QCOMPARE(w.badge(i), w.serverUnread(i));
    // The newest of every account's: the page the backend serves for all of them.
    const std::optional<QString> none;
    auto page = run(w.runtime->service<ApiService>().getCSTikTokNotificationPage(none, none));
    QVERIFY(settled(page));
    QSet<QString> newest;
    for (const boost::json::value &record : page->value->at("notifications").as_array()) {
      const boost::json::object &o = record.as_object();
      newest.insert(QString::number(o.at("account_id").as_int64()) + u'|' +
                    QString::fromUtf8(o.at("interaction_id").as_string().c_str()));
    }
    QSet<QString> held;
    for (const TikTokNotice &n : p.notices()) held.insert(n.accountId + u'|' + n.id);
    QCOMPARE(held, newest);
    QVERIFY(page->value->at("has_more").as_bool());
    const int getsNow = w.pageGets();
    clock.advance(TikTokNoticeProvider::kSyncThrottleMs + 1);
    p.scheduleFillIn(QStringLiteral("account_provider_changed"), true);
    QVERIFY(w.quiet());
    QCOMPARE(w.syncPosts(), 1);
    QCOMPARE(w.pageGets(), getsNow);
  }

  // A fill-in sync never lowers a badge by the local count; the backend's count still wins.
  void badgeRecounts() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    TikTokNoticeProvider &p = w.notices();
    w.accounts->setNotificationCount(w.account(0), 50);
    p.syncAllBadges();  // without decrease
    QCOMPARE(w.badge(0), 50);
    p.syncBadge(w.account(0), true);
    QCOMPARE(w.badge(0), p.unreadCountFor(w.account(0)));
    w.accounts->setNotificationCount(w.account(0), 50);
    QVERIFY(settled(run(p.syncAccount(w.account(0), {false, true, false}))));
    QCOMPARE(w.badge(0), w.serverUnread(0));  // applied last
  }

  // The window's root binds the account store again after each of its notices (every
  // message's unread count among them): while the list, its scope and the notification
  // total stay, a binding only syncs the counts; the prune, the recovery and the immediate
  // fill-in of a binding come back once the list was loaded again.
  void bindingTheStoreAgainAfterAnUnreadChange() {
    TestClock clock;
    Window w(clock, 4);
    QVERIFY(w.quiet());
    w.messages->clearJournal();
    w.accounts->adjustUnreadCount(w.account(1), 1);
    w.messages->bindAccountProvider(w.accounts);
    QCOMPARE(w.journal(QStringLiteral("syncAllAccountNotificationCounts")), 1);
    QCOMPARE(w.journal(QStringLiteral("pruneTikTokNotificationsForInactiveAccounts")), 0);
    QCOMPARE(w.journal(QStringLiteral("scheduleMissingTikTokNotificationHydration bind_account_provider")), 0);
    QVERIFY(settled(run(w.accounts->fetchAccounts())));
    w.messages->clearJournal();  // the store's own notice was answered by its listener
    w.messages->bindAccountProvider(w.accounts);
    QCOMPARE(w.journal(QStringLiteral("pruneTikTokNotificationsForInactiveAccounts")), 1);
    QCOMPARE(w.journal(QStringLiteral("scheduleMissingTikTokNotificationHydration bind_account_provider immediate")), 1);
    // A notification total that moved counts as a change of the store too.
    w.messages->clearJournal();
    w.accounts->setNotificationCount(w.account(2), w.badge(2) + 3);
    w.messages->bindAccountProvider(w.accounts);
    QCOMPARE(w.journal(QStringLiteral("scheduleMissingTikTokNotificationHydration bind_account_provider immediate")), 1);
  }

  // After each notice of the store the root binds it again, and the binding syncs the
  // badges with the notices (a badge never under its account's unread notices). Whatever
  // happened since the last binding, the badges it leaves are those a full sync leaves, and
  // the notices of an account the store does not list are gone after the store's notice.
  void aBindingAfterAStoreNoticeSyncsAsAFullSync_data() {
    QTest::addColumn<QString>("steps");
    QTest::newRow("an unread count") << "unread1";
    QTest::newRow("a badge lowered") << "zero0";
    QTest::newRow("two badges lowered in one notice") << "zero0 zero2";
    QTest::newRow("a badge lowered in a notice not bound") << "zero0 notice unread1";
    // The notification total as it was: the binding takes the store for the one it bound.
    QTest::newRow("one badge lowered, another raised as much") << "zero0 give2";
    QTest::newRow("the same in two notices, the first not bound") << "zero0 notice give2";
    QTest::newRow("the same, then an unread count") << "zero0 give2 notice unread1";
    QTest::newRow("a notice read, then its badge lowered") << "read0 notice bind zero0";
    QTest::newRow("the list loaded again, then a badge lowered") << "fetch bind zero2";
    QTest::newRow("lowered, bound, lowered again") << "zero0 notice bind zero0";
    QTest::newRow("a notice of an unlisted account") << "stray unread1";
  }
  void aBindingAfterAStoreNoticeSyncsAsAFullSync() {
    QFETCH(QString, steps);
    TestClock clock;
    Window w(clock, 3);
    QVERIFY(w.quiet());
    TikTokNoticeProvider &p = w.notices();
    QSignalSpy notices(w.accounts, &AccountSource::changed);
    // The store's next notice, then the root's binding after it.
    const auto notice = [&] {
      const qsizetype before = notices.size();
      clock.advance(account_badges::kSaveAndNotifyDelayMs + 1);
      return notices.size() > before;
    };
    const auto bind = [&] {
      w.messages->bindAccountProvider(w.accounts);
      clock.advance(account_badges::kSaveAndNotifyDelayMs + 1);  // the badges it raised
    };
    for (int i = 0; i < 3; ++i) QVERIFY(settled(run(p.syncAccount(w.account(i), {true, true, true}))));
    QVERIFY(w.quiet());
    // Settled: every badge at least its account's unread notices, and bound since.
    for (int i = 0; i < 2; ++i) {
      notice();
      bind();
    }
    // The stand-in's first and third accounts hold unread notices, the second none.
    for (int i : {0, 2}) QVERIFY(p.unreadCountFor(w.account(i)) > 0);
    const QString stray = QStringLiteral("987654321");
    qint64 lowered = 0;  // what "zero" steps took from the notification total
    for (const QString &step : steps.split(u' ')) {
      if (step == u"notice") {
        QVERIFY(notice());
      } else if (step == u"bind") {
        bind();
      } else if (step == u"fetch") {
        QVERIFY(settled(run(w.accounts->fetchAccounts())));
      } else if (step == u"stray") {
        p.handleNoticeReceived(noticetest::bj::object{{"id", "stray-1"},
                                          {"account_id", stray.toStdString()},
                                          {"action_type", "like"},
                                          {"content", "a like"},
                                          {"created_at_ms", clock.nowMs()},
                                          {"is_read", false}});
        QVERIFY(holds(p, QStringLiteral("stray-1")));
      } else if (step == u"read0") {
        QString unread;
        for (const TikTokNotice &n : p.notices())
          if (n.accountId == w.account(0) && !n.isRead) unread = n.id;
        QVERIFY(!unread.isEmpty());
        QVERIFY(p.markReadLocal(unread, w.account(0)));
      } else {
        const int i = step.right(1).toInt();
        if (step.startsWith(u"zero")) {
          lowered += w.badge(i);
          w.accounts->setNotificationCount(w.account(i), 0);
        } else if (step.startsWith(u"give")) {
          w.accounts->setNotificationCount(w.account(i), w.badge(i) + std::exchange(lowered, 0));
        } else
          w.accounts->adjustUnreadCount(w.account(i), 1);
      }
    }
    QVERIFY(notice());
    bind();
    QVERIFY(!holds(p, QStringLiteral("stray-1")));
    QList<qint64> afterBinding;
    for (int i = 0; i < 3; ++i) {
      afterBinding << w.badge(i);
      QVERIFY2(w.badge(i) >= p.unreadCountFor(w.account(i)), qPrintable(w.account(i)));
    }
    p.syncAllBadges();
    for (int i = 0; i < 3; ++i) QCOMPARE(w.badge(i), afterBinding.at(i));
  }

  // The state-change event: deleted, read, mark_all, refresh and unread_count.
  void stateChangedEvents() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.connectChannel());
    QVERIFY(w.quiet());
    TikTokNoticeProvider &p = w.notices();
    const QString account = w.account(0);
    QVERIFY(settled(run(p.syncAccount(account, {true, true, true}))));
    QStringList held;
    for (const TikTokNotice &n : p.notices())
      if (n.accountId == account) held.append(n.id);
    QVERIFY(held.size() >= 2);
    auto push = [&](const QString &payload) {
      const int before = w.journal(QStringLiteral("handleTikTokNotificationStateChanged"));
      w.server.pushEvent(QStringLiteral("tiktok_dm_notification_state_changed"), json::parse(payload.toUtf8()));
      return w.until([&] { return w.journal(QStringLiteral("handleTikTokNotificationStateChanged")) > before; });
    };
    QVERIFY(push(QStringLiteral(R"({"account_id":"%1","id":"%2","deleted":1,"is_read":true,"unread_count":7})")
                     .arg(account, held.at(0))));
    QVERIFY(!holds(p, held.at(0)));
    QCOMPARE(w.badge(0), 7);

    QVERIFY(push(QStringLiteral(R"({"accountId":"%1","interaction_id":"%2","isRead":"yes","unread_count":""})")
                     .arg(account, held.at(1))));
    QVERIFY(p.find(held.at(1), account)->isRead);
    QCOMPARE(w.badge(0), 0);

    QVERIFY(push(QStringLiteral(R"({"account_id":"ghost","id":"nope","deleted":true})")));  // nothing held

    const int posts = w.syncPosts();
    const int gets = w.pageGets();
    QVERIFY(push(QStringLiteral(R"({"account_id":"%1","refresh":true})").arg(account)));
    QVERIFY(w.until([&] { return w.pageGets() > gets; }));
    QVERIFY(w.quiet());
    QCOMPARE(w.syncPosts(), posts);  // the page only, even within 10 s
    QVERIFY(push(QStringLiteral(R"({"account_id":"%1","mark_all":true,"deleted":true,"id":"%2"})")
                     .arg(account, held.at(1))));
    QVERIFY(w.until([&] { return w.syncPosts() > posts; }));
    QVERIFY(holds(p, held.at(1)));  // mark_all ignores the other flags
    QVERIFY(w.quiet());
    QCOMPARE(w.badge(0), w.serverUnread(0));
  }

  // Read-all replies: camelCase keys and counts as JSON text are read like the others.
  void readAllReplyForms() {
    TestClock clock;
    Window w(clock, 2);
    QVERIFY(w.quiet());
    w.setReplyForm(true, true, true);
    QCOMPARE(value(run(w.notices().markAllRead())), std::optional<bool>(true));
    QVERIFY(w.quiet());
    QCOMPARE(w.notices().unreadCount(), 0);
    QCOMPARE(w.badge(0), 0);
    QCOMPARE(w.badge(1), 0);
  }
};

QTEST_MAIN(TikTokNoticeProviderTest)
#include "tst_tiktok_notice_provider.moc"
