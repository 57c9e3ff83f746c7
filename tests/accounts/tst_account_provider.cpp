// The account store against the stand-in: operator scope and generation, the shared load,
// paging, merging, display order, totals, pin and reorder with their request bodies and
// rollbacks, profile refresh and the sort preference.
#include "account_fixture.h"
#include "core/models/account_rules.h"

using namespace accounttest;

namespace {
// Five rows whose order a to e and count of five the tests rely on. None is pinned and no row
// carries unread counts, activity or sort order, so any such value seen later comes from the step
// under test.
const QByteArray kFiveUnpinned =
    "[{\"id\":\"a\",\"status\":\"on\",\"isLoggedIn\":true},{\"id\":\"b\"},{\"id\":\"c\"},{\"id\":\"d\"},{\"id\":\"e\"}"
    "]";
QByteArray bodyOf(const devbackend::Request &r) { return r.body; }
}  // namespace

// Each slot builds its own Fixture, so nothing carries over between tests. The usual path is sign
// in, script the backend's reply, load, act on the store, then compare the store with the requests
// the server recorded. Calls are started first and awaited with waitDone afterwards, which leaves
// room to check or change the store while a request is still running; the outcome's error or value
// is read once it is done.
class AccountProviderTest : public QObject {
  Q_OBJECT
 private slots:
  void signedOutLoadsNothing() {
    Fixture f;
    // A true result from load() means the call finished, not that a list arrived. Here no request
    // was sent, and further down it also holds for a 500 reply; failures show up in
    // accounts->error().
    QVERIFY(f.load());
    QCOMPARE(f.listRequests(), 0);
    QVERIFY(f.accounts->accounts().isEmpty());
  }

  void loadsDemoAccountsOnceForConcurrentCallers() {
    Fixture f;
    f.signIn();
    auto first = startVoid(f.accounts->fetchAccounts());
    // Started before the first call is awaited, so both overlap. The single list request below
    // shows that the second caller joins the load in flight, yet both outcomes complete.
    auto second = startVoid(f.accounts->fetchAccounts());
    QVERIFY(waitDone(first));
    QVERIFY(waitDone(second));
    QCOMPARE(f.listRequests(), 1);
    QCOMPARE(f.accounts->accountCount(), 12);
    const auto req = f.server.requestsTo(f.listPath()).first();
    QCOMPARE(req.queryValue("page"), QStringLiteral("1"));
    QCOMPARE(req.queryValue("page_size"), QStringLiteral("1000"));
    // Totals equal the sums of the records.
    qint64 unread = 0, notifications = 0;
    // The expected totals are summed from the loaded records instead of written as numbers, so the
    // check holds whatever counts the demo data carries.
    int loggedIn = 0;
    for (const Account &a : f.accounts->accounts()) {
      unread += a.unreadCount;
      notifications += a.notificationCount;
      loggedIn += a.isLoggedIn ? 1 : 0;
    }
    QCOMPARE(f.accounts->totalUnreadCount(), unread);
    QCOMPARE(f.accounts->totalNotificationCount(), notifications);
    QCOMPARE(f.accounts->loggedInCount(), loggedIn);
    QVERIFY(!f.accounts->isLoading());
    QVERIFY(!f.accounts->error());
  }

  void pagingFollowsTotalAndStopsOnRepeats() {
    Fixture f;
    f.signIn();
    // Page 1: two rows of a total of 5; page 2 repeats an id and adds one; page 3 adds
    // nothing new: the loop stops there.
    f.server.script("GET", f.listPath(), [](const devbackend::Request &r) {
      // Every page claims a total of 5. After page 2 the store holds four rows, 1, 2, 3 and the
      // one without an id, which is below 5, so page 3 is requested. It brings only known ids, and
      // the loop must end there although 4 is still short of 5; trusting the total alone would
      // keep it asking.
      const QString page = r.queryValue("page");
      QByteArray rows = "[]";
      if (page == "1") rows = "[{\"id\":1},{\"id\":2}]";
      if (page == "2") rows = "[{\"id\":2},{\"id\":3},{\"name\":\"no id\"}]";
      if (page == "3") rows = "[{\"id\":1},{\"id\":3}]";
      return listReply(rows, 5);
    });
    QVERIFY(f.load());
    QCOMPARE(f.listRequests(), 3);
    // Numeric ids become text, the repeated 2 appears once, and the row without an id is kept
    // under an empty id.
    QCOMPARE(f.storeIds(), (QStringList{"1", "2", "3", ""}));
  }

  void failedLoadKeepsListAndSetsError() {
    Fixture f;
    f.signIn();
    f.scriptList(kFiveUnpinned);
    QVERIFY(f.load());
    f.server.clearScripts();
    f.server.script("GET", f.listPath(), devbackend::Reply::error(500, QStringLiteral("后端维护中")));
    QVERIFY(f.load());
    QCOMPARE(f.accounts->accountCount(), 5);
    QVERIFY(f.accounts->error());
    // Only the fixed prefix is compared; the text after it describes the particular failure.
    QVERIFY2(f.accounts->error()->startsWith(QStringLiteral("获取账号列表失败: ")), qPrintable(*f.accounts->error()));
    QVERIFY(!f.accounts->isLoading());
  }

  void unreadableRowsAreSkipped() {
    Fixture f;
    f.signIn();
    // Row 2 has a usable id and is dropped for its activity time alone. A partly readable list
    // counts as a success: its neighbours load and no error is set.
    f.scriptList("[{\"id\":\"1\"},{\"id\":\"2\",\"lastActiveAt\":9000000000000000},{\"id\":\"3\"}]");
    QVERIFY(f.load());
    QCOMPARE(f.storeIds(), (QStringList{"1", "3"}));
    QVERIFY(!f.accounts->error());
    // Every row unreadable: the load fails and the previous list stays.
    f.scriptList("[{\"id\":\"x\",\"lastActiveAt\":9000000000000000},{\"id\":\"y\",\"lastActiveAt\":\"9e30\"}]");
    f.server.clearScripts();
    // One row uses lastActiveAt and the other last_active_at, so both spellings are read and
    // rejected. The message counts the rejected rows, here 2.
    f.server.script("GET", f.listPath(),
                    listReply("[{\"id\":\"x\",\"lastActiveAt\":9000000000000000},"
                              "{\"id\":\"y\",\"last_active_at\":99999999999999999}]"));
    QVERIFY(f.load());
    QCOMPARE(f.storeIds(), (QStringList{"1", "3"}));
    QCOMPARE(f.accounts->error().value_or(QString()), QStringLiteral("账号列表解析失败：2 条数据均无法识别"));
  }

  void signOutDuringLoadDropsTheReply() {
    Fixture f;
    f.signIn();
    f.server.script("GET", f.listPath(), listReply(kFiveUnpinned).withDelay(150));
    auto out = startVoid(f.accounts->fetchAccounts());
    // Wait until the load has really begun; the 150 ms delay on the reply then leaves time to sign
    // out while it is pending.
    QTRY_VERIFY(f.accounts->isLoading());
    f.accounts->syncAuthScope(std::nullopt, false);
    // The loading flag drops at sign-out itself, not when the abandoned reply comes in. It is
    // checked again after the reply, together with the list and the error, because a late reply
    // must touch none of the three.
    QVERIFY(!f.accounts->isLoading());
    QVERIFY(waitDone(out));
    settle();
    QVERIFY(f.accounts->accounts().isEmpty());
    QVERIFY(!f.accounts->isLoading());
    QVERIFY(!f.accounts->error());
  }

  void operatorSwitchDuringLoadDropsTheReply() {
    Fixture f;
    f.signIn(10001);
    f.server.script("GET", f.listPath(), listReply(kFiveUnpinned).withDelay(150), 1);
    auto out = startVoid(f.accounts->fetchAccounts());
    QTRY_VERIFY(f.accounts->isLoading());
    f.signIn(10002);
    // Two different operators have signed in, one generation step for each. The pending reply
    // belongs to generation 1, so its five accounts must not appear under operator 10002.
    QCOMPARE(f.accounts->scopeGeneration(), quint64(2));
    QVERIFY(waitDone(out));
    settle();
    QVERIFY(f.accounts->accounts().isEmpty());
  }

  void scopeChanges() {
    Fixture f;
    f.signIn(7);
    QCOMPARE(f.accounts->ownerScope(), QStringLiteral("cs_workstation_account_7"));
    const quint64 generation = f.accounts->scopeGeneration();
    // Signing in the same operator again is no change of scope. If it raised the generation, a
    // repeated sign-in would discard loads still in flight.
    f.signIn(7);
    QCOMPARE(f.accounts->scopeGeneration(), generation);
    // A scope needs both a non-zero operator id and the signed-in flag: id 0 with true gives an
    // empty scope, and so does id 5 with false.
    f.accounts->syncAuthScope(0, true);
    QCOMPARE(f.accounts->ownerScope(), QString());
    f.accounts->syncAuthScope(5, false);
    QCOMPARE(f.accounts->ownerScope(), QString());
    // A store that held accounts notifies once, after the current event.
    f.signIn(7);
    f.scriptList(kFiveUnpinned);
    QVERIFY(f.load());
    // Reset the counter so that only the notification caused by the switch is counted, not those
    // from the load.
    f.changes = 0;
    f.signIn(8);
    // Still 0 straight after the switch, since the notification is queued; settle() lets it run.
    // Listeners are therefore called after the switch is complete, and once rather than once per
    // changed value.
    QCOMPARE(f.changes, 0);
    settle();
    QCOMPARE(f.changes, 1);
    QCOMPARE(f.accounts->accountCount(), 0);
    QCOMPARE(f.accounts->totalUnreadCount(), 0);
  }

  void mergeKeepsLaterActivity() {
    Fixture f;
    f.signIn();
    f.scriptList("[{\"id\":\"a\",\"lastActiveAt\":1700000500}]");
    QVERIFY(f.load());
    f.scriptList("[{\"id\":\"a\",\"lastActiveAt\":1700000000}]");
    QVERIFY(f.load());
    // The backend sends seconds and the store keeps milliseconds: 1700000500 becomes
    // 1700000500000. The second reply is 500 seconds older and must not move the time back; the
    // third is later and replaces it.
    QCOMPARE(f.account("a").lastActiveMs(), 1'700'000'500'000LL);
    f.scriptList("[{\"id\":\"a\",\"lastActiveAt\":1700000900}]");
    QVERIFY(f.load());
    QCOMPARE(f.account("a").lastActiveMs(), 1'700'000'900'000LL);
  }

  // A long list is read off the GUI thread; either way the rows merge with what is held
  // when they arrive: a badge changed while the list loads is kept, unreadable rows are
  // skipped, and a list of only unreadable rows fails the load.
  void listsShortAndLongMergeAlike_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("short") << 5;
    QTest::newRow("long") << 600;
  }
  void listsShortAndLongMergeAlike() {
    QFETCH(int, rows);
    // Builds the JSON list. Row 2 is unreadable in both forms, so list(true) yields rows - 1
    // accounts (5 rows give 1, 3, 4, 5), while list(false) yields none.
    const auto list = [rows](bool readable) {
      QByteArray out = "[";
      for (int i = 1; i <= rows; ++i) {
        if (i > 1) out += ',';
        out +=
            readable && i != 2
                ? QByteArray("{\"id\":\"%1\"}").replace("%1", QByteArray::number(i))
                : QByteArray("{\"id\":\"x%1\",\"lastActiveAt\":9000000000000000}").replace("%1", QByteArray::number(i));
      }
      return out + ']';
    };
    Fixture f;
    f.signIn();
    f.scriptList(list(true));
    QVERIFY(f.load());
    QCOMPARE(f.storeIds().size(), rows - 1);
    QCOMPARE(f.storeIds().first(), QStringLiteral("1"));
    QCOMPARE(f.storeIds().last(), QString::number(rows));
    // The same list again, answered late; meanwhile a message arrives for account 3.
    f.server.clearScripts();
    f.server.script("GET", f.listPath(), listReply(list(true)).withDelay(100));
    auto out = startVoid(f.accounts->fetchAccounts());
    QTRY_VERIFY(f.accounts->isLoading());
    // This lands after the load began and before its reply. The reply has no unread count for
    // account 3, so the 7 survives only if rows merge with what the store holds on arrival; a copy
    // taken at the start of the load would lose it.
    f.accounts->updateUnreadCount(QStringLiteral("3"), 7);
    QVERIFY(waitDone(out));
    settle();
    QCOMPARE(f.account("3").unreadCount, 7);
    QCOMPARE(f.storeIds().size(), rows - 1);
    f.scriptList(list(false));
    QVERIFY(f.load());
    // The failed load leaves the earlier accounts in place, and the message counts all rows,
    // including row 2.
    QCOMPARE(f.storeIds().size(), rows - 1);
    QCOMPARE(f.accounts->error().value_or(QString()),
             QStringLiteral("账号列表解析失败：%1 条数据均无法识别").arg(rows));
  }

  // A long list is put in display order off the GUI thread when it loads: the same order.
  void displayOrder_data() {
    QTest::addColumn<int>("extraRows");
    QTest::newRow("short") << 0;
    QTest::newRow("long") << 600;
  }
  void displayOrder() {
    QFETCH(int, extraRows);
    Fixture f;
    f.signIn();
    // Store positions: p1 (pinned), t10, none, t11, p2 (pinned), then rows without activity.
    QByteArray rows =
        "[{\"id\":\"p1\",\"isPinned\":true},{\"id\":\"t10\",\"lastActiveAt\":\"2024-01-01T10:00:00Z\"},"
        "{\"id\":\"none\"},{\"id\":\"t11\",\"lastActiveAt\":\"2024-01-01T11:00:00Z\"},{\"id\":\"p2\",\"isPinned\":1}";
    QStringList extra;
    for (int i = 0; i < extraRows; ++i) {
      extra << QStringLiteral("e%1").arg(i);
      // The extra rows have no activity time, so they tie with "none". Expecting them as e0, e1
      // and so on shows that ties keep their store order, for the long list too.
      rows += ",{\"id\":\"e" + QByteArray::number(i) + "\"}";
    }
    f.scriptList(rows + ']');
    QVERIFY(f.load());
    // Pinned accounts lead in store order, even though p2 is last in the store. Then come unpinned
    // ones by latest activity, 11:00 before 10:00, and those without activity last. The numeric
    // isPinned value 1 counts as true.
    QCOMPARE(f.displayIds(), QStringList({"p1", "p2", "t11", "t10", "none"}) + extra);
    QVERIFY(f.accounts->hasAutoPriorityUnpinnedAccounts());
    auto out = startVoid(f.accounts->setAutoSortByActivity(false));
    QVERIFY(waitDone(out));
    // With the activity sort off, pinned accounts still lead, but the rest fall back to store
    // order, so t10 and "none" come before t11.
    QCOMPARE(f.displayIds(), QStringList({"p1", "p2", "t10", "none", "t11"}) + extra);
    QVERIFY(!f.accounts->hasAutoPriorityUnpinnedAccounts());
    // The store order itself never changes with the sort mode.
    QCOMPARE(f.storeIds(), QStringList({"p1", "t10", "none", "t11", "p2"}) + extra);
  }

  void sortPreferenceIsStoredAndRestored() {
    QString ns;
    {
      Fixture f;
      // No operator is signed in here: the sort preference does not depend on an account scope.
      auto out = startVoid(f.accounts->setAutoSortByActivity(false));
      QVERIFY(waitDone(out));
      settle();
      QCOMPARE(f.prefs().getBool(AccountProvider::kAutoSortKey), std::optional<bool>(false));
    }
    // A new window reads it at construction (also the text form older builds wrote).
    Fixture g([](MemoryPreferenceBackend &b, const QString &ns) {
      // The value is seeded before the store is constructed, under the key joined with the
      // fixture's namespace, because the store reads its preference at that moment.
      b.seed(ScopedStorageKeyResolver::keyOf(AccountProvider::kAutoSortKey, ns), false);
    });
    QVERIFY(!g.accounts->autoSortByActivity());
    Fixture h([](MemoryPreferenceBackend &b, const QString &ns) {
      b.seed(ScopedStorageKeyResolver::keyOf(AccountProvider::kAutoSortKey, ns), QStringLiteral("false"));
    });
    QVERIFY(!h.accounts->autoSortByActivity());
    // With nothing seeded the activity sort is on, so the two checks above do prove that the
    // stored value was read.
    Fixture i;
    QVERIFY(i.accounts->autoSortByActivity());
  }

  void pinMovesBehindPinnedAndRenumbers() {
    Fixture f;
    f.signIn();
    f.scriptList(
        "[{\"id\":\"p\",\"isPinned\":true,\"sortOrder\":0},{\"id\":\"a\"},{\"id\":\"b\"},{\"id\":\"c\"},"
        "{\"id\":\"d\"},{\"id\":\"e\"}]");
    QVERIFY(f.load());
    f.server.script("PUT", f.server.api("/cs-workstation/accounts/:id/pin"), devbackend::Reply::envelope(nullptr));
    const QString pinPath = f.server.api("/cs-workstation/accounts/d/pin");
    auto out = startVoid(f.accounts->togglePin(QStringLiteral("d")));
    // Checked before waitDone, so the move is visible without waiting for the backend. d goes
    // behind p, the last pinned account, not to the very front.
    QCOMPARE(f.storeIds(), (QStringList{"p", "d", "a", "b", "c", "e"}));  // applied at once
    QVERIFY(waitDone(out));
    QVERIFY2(!out->error, qPrintable(out->error.value_or(QString())));
    const auto requests = f.server.requestsTo(pinPath, "PUT");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(bodyOf(requests.first()), QByteArray("{\"is_pinned\":true}"));
    QList<qint64> orders;
    for (const Account &a : f.accounts->storeAccounts()) orders << a.sortOrder;
    // In store order p, d, a, b, c, e. The unpinned accounts are numbered from 1 without gaps, a
    // to e getting 1 to 4, while the pinned p and d both stand at 0.
    QCOMPARE(orders, (QList<qint64>{0, 0, 1, 2, 3, 4}));
    // Unpinning the only other pinned account puts it at the head of the unpinned ones.
    auto out2 = startVoid(f.accounts->togglePin(QStringLiteral("p")));
    QVERIFY(waitDone(out2));
    QCOMPARE(f.storeIds(), (QStringList{"d", "p", "a", "b", "c", "e"}));
    QCOMPARE(bodyOf(f.server.requestsTo(f.server.api("/cs-workstation/accounts/p/pin")).first()),
             QByteArray("{\"is_pinned\":false}"));
    // Unknown ids change nothing and send nothing.
    const int before = f.server.requestCount();
    auto out3 = startVoid(f.accounts->togglePin(QStringLiteral("zzz")));
    QVERIFY(waitDone(out3));
    // The count covers requests to every route, so a stray call elsewhere would show as well.
    QCOMPARE(f.server.requestCount(), before);
  }

  void refusedPinRollsBack() {
    Fixture f;
    f.signIn();
    // The sort orders 7 and 9 have gaps on purpose of the check: pinning b renumbers a, so finding
    // 7 and 9 again shows that the rollback restores the numbers as well as the positions.
    f.scriptList("[{\"id\":\"p\",\"isPinned\":true},{\"id\":\"a\",\"sortOrder\":7},{\"id\":\"b\",\"sortOrder\":9}]");
    QVERIFY(f.load());
    f.server.script("PUT", f.server.api("/cs-workstation/accounts/:id/pin"),
                    devbackend::Reply::error(403, QStringLiteral("无权顶置该账号")));
    auto out = startVoid(f.accounts->togglePin(QStringLiteral("b")));
    QVERIFY(waitDone(out));
    // The backend's own message reaches the caller unchanged, without the prefix that a failed
    // list load adds.
    QCOMPARE(out->error.value_or(QString()), QStringLiteral("无权顶置该账号"));
    QCOMPARE(f.storeIds(), (QStringList{"p", "a", "b"}));
    QCOMPARE(f.account("b").sortOrder, 9);
    QCOMPARE(f.account("a").sortOrder, 7);
    QVERIFY(!f.account("b").isPinned);
  }

  void lateRefusalAfterSignOutDoesNotRestoreOldAccounts() {
    Fixture f;
    f.signIn(10001);
    f.scriptList(kFiveUnpinned);
    QVERIFY(f.load());
    f.server.script("PUT", f.server.api("/cs-workstation/accounts/:id/pin"),
                    devbackend::Reply::error(500, QStringLiteral("失败")).withDelay(150));
    auto out = startVoid(f.accounts->togglePin(QStringLiteral("c")));
    f.accounts->syncAuthScope(std::nullopt, false);  // sign-out while the request runs
    f.accounts->clearAccounts();
    QVERIFY(waitDone(out));
    // The caller still learns of the refusal, but the rollback must be skipped: the list saved
    // before the pin belongs to an operator who has signed out, and restoring it would bring five
    // accounts back into an empty store.
    QVERIFY(out->error.has_value());
    settle();
    QVERIFY(f.accounts->storeAccounts().isEmpty());  // the previous operator's list stays gone
    QCOMPARE(f.accounts->totalUnreadCount(), 0);
  }

  void supersededPinIsNotRolledBack() {
    Fixture f;
    f.signIn();
    f.scriptList(kFiveUnpinned);
    QVERIFY(f.load());
    // Only the pin for c is refused, after 200 ms; the route with :id accepts the one for e at
    // once. The refusal thus arrives when a newer change is already in place.
    f.server.script("PUT", f.server.api("/cs-workstation/accounts/c/pin"),
                    devbackend::Reply::error(500, QStringLiteral("失败")).withDelay(200));
    f.server.script("PUT", f.server.api("/cs-workstation/accounts/:id/pin"), devbackend::Reply::envelope(nullptr));
    auto slow = startVoid(f.accounts->togglePin(QStringLiteral("c")));  // refused later
    auto fast = startVoid(f.accounts->togglePin(QStringLiteral("e")));  // accepted
    QVERIFY(waitDone(fast));
    QVERIFY(!fast->error);
    QVERIFY(waitDone(slow));
    QVERIFY(slow->error.has_value());
    // The later pin stays; the older refusal does not bring back the list before it
    // (that would undo the accepted pin). The store reloads to match the backend.
    QVERIFY(f.account("e").isPinned);
    // c still shows as pinned although it was refused, and comes before e because it was pinned
    // first. This state lasts only until the reload below.
    QCOMPARE(f.storeIds().mid(0, 2), (QStringList{"c", "e"}));
    const int requests = f.listRequests();
    // The reload waits for a delay on the fixture's clock, so the test advances that clock instead
    // of sleeping. Exactly one more list request is expected, and its reply clears the pin on c.
    f.clock.advance(AccountProvider::kRealtimeRefreshDelayMs);
    QTRY_COMPARE(f.listRequests(), requests + 1);
    QTRY_VERIFY(!f.account("c").isPinned);
  }

  void badgeChangesSurviveARollback() {
    Fixture f;
    f.signIn();
    f.scriptList(kFiveUnpinned);
    QVERIFY(f.load());
    f.server.script("PUT", f.server.api("/cs-workstation/accounts/:id/pin"),
                    devbackend::Reply::error(500, QStringLiteral("失败")).withDelay(100));
    auto out = startVoid(f.accounts->togglePin(QStringLiteral("b")));
    // This change comes after the pin was applied and before its refusal. The rollback must undo
    // only the pin and the order; putting back whole saved records would reset the unread count to
    // 0 and leave the total wrong.
    f.accounts->updateUnreadCount(QStringLiteral("a"), 4);
    QVERIFY(waitDone(out));
    QCOMPARE(f.storeIds(), (QStringList{"a", "b", "c", "d", "e"}));
    QCOMPARE(f.account("a").unreadCount, 4);
    QCOMPARE(f.accounts->totalUnreadCount(), 4);
  }

  void reorderSendsNewOrder() {
    Fixture f;
    f.signIn();
    f.scriptList("[{\"id\":\"p\",\"isPinned\":true},{\"id\":\"A\"},{\"id\":\"B\"},{\"id\":\"C\"}]");
    QVERIFY(f.load());
    const QString orderPath = f.server.api("/cs-workstation/accounts/order");
    f.server.script("PUT", orderPath, devbackend::Reply::envelope(nullptr));
    // Indexes count unpinned accounts only, so 0 is A, not p. Moving 0 to 2 turns A, B, C into B,
    // C, A, and the body lists just those three ids. A is now the third unpinned account, hence
    // sort order 3.
    auto out = start(f.accounts->reorderUnpinnedAccounts(0, 2));
    QVERIFY(waitDone(out));
    QCOMPARE(out->value, std::optional<bool>(true));
    QCOMPARE(bodyOf(f.server.requestsTo(orderPath, "PUT").first()),
             QByteArray("{\"account_ids\":[\"B\",\"C\",\"A\"]}"));
    QCOMPARE(f.storeIds(), (QStringList{"p", "B", "C", "A"}));
    QCOMPARE(f.account("A").sortOrder, 3);
    // Out of range: false, no request.
    auto bad = start(f.accounts->reorderUnpinnedAccounts(0, 3));
    QVERIFY(waitDone(bad));
    QCOMPARE(bad->value, std::optional<bool>(false));
    QCOMPARE(f.server.requestsTo(orderPath).size(), 1);
  }

  void refusedReorderRollsBack() {
    Fixture f;
    f.signIn();
    f.scriptList("[{\"id\":\"A\",\"sortOrder\":1},{\"id\":\"B\",\"sortOrder\":2},{\"id\":\"C\",\"sortOrder\":3}]");
    QVERIFY(f.load());
    f.server.script("PUT", f.server.api("/cs-workstation/accounts/order"),
                    devbackend::Reply::error(500, QStringLiteral("失败")));
    auto out = start(f.accounts->reorderUnpinnedAccounts(2, 0));
    QVERIFY(waitDone(out));
    // A refused reorder reports false as its value. The move had made the order C, A, B; both the
    // positions and C's sort order of 3 must return.
    QCOMPARE(out->value, std::optional<bool>(false));
    QCOMPARE(f.storeIds(), (QStringList{"A", "B", "C"}));
    QCOMPARE(f.account("C").sortOrder, 3);
  }

  void profileRefresh() {
    Fixture f;
    f.signIn();
    QVERIFY(f.load());
    const QString path = f.server.api("/tiktok/api/online/user/update");
    // Text, zero and blank are rejected before anything is sent, which the request count of 0
    // after the loop confirms.
    for (const QString &bad : {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral(" ")}) {
      auto out = startVoid(f.accounts->updateAccountProfile(bad));
      QVERIFY(waitDone(out));
      QCOMPARE(out->error.value_or(QString()), QStringLiteral("账号 ID 无效，无法更新资料"));
    }
    QCOMPARE(f.server.requestsTo(path).size(), 0);
    const QString id = f.accounts->storeAccounts().first().id;
    auto out = startVoid(f.accounts->updateAccountProfile(QStringLiteral(" ") + id));
    QVERIFY(waitDone(out));
    QVERIFY2(!out->error, qPrintable(out->error.value_or(QString())));
    // The space in front of the id is trimmed, and the id is sent as a bare number in an array,
    // without quotes.
    QCOMPARE(bodyOf(f.server.requestsTo(path, "POST").first()), QByteArray("[") + id.toUtf8() + "]");
  }

  void demoRoutesApplyWrites() {
    Fixture f;
    f.signIn();
    QVERIFY(f.load());
    QString target;
    // Without a break the loop keeps the last unpinned account, so the toggle below pins it rather
    // than unpinning it.
    for (const Account &a : f.accounts->storeAccounts())
      if (!a.isPinned) target = a.id;
    auto pin = startVoid(f.accounts->togglePin(target));
    QVERIFY(waitDone(pin));
    QVERIFY2(!pin->error, qPrintable(pin->error.value_or(QString())));
    // Looks at the demo backend's own record; the store alone would show the pin even before the
    // backend accepted it.
    QVERIFY(f.demo.account(target.toLongLong())->pinned);
    auto order = start(f.accounts->reorderUnpinnedAccounts(0, 1));
    QVERIFY(waitDone(order));
    QCOMPARE(order->value, std::optional<bool>(true));
    // A reload shows the stored order.
    const QStringList before = f.storeIds();
    QVERIFY(f.load());
    QCOMPARE(f.storeIds(), before);
    // The profile batch names the refused field.
    json::array updates;
    updates.push_back(json::object{{"field", "username"}, {"value", "bad name!"}});
    updates.push_back(json::object{{"field", "signature"}, {"value", "hello"}});
    // The fields are handled one by one: the username is refused for its form while the signature
    // is saved as the bio. The call itself therefore succeeds, and the refusal has to be read from
    // the returned value, where profileBatchFailure puts the field's label before the reason.
    auto batch = start(f.runtime->service<ApiService>().batchUpdateTikTokAccountProfile(target, updates));
    QVERIFY(waitDone(batch));
    QVERIFY2(batch->value.has_value(), qPrintable(batch->error.value_or(QString())));
    QCOMPARE(account_rules::profileBatchFailure(*batch->value).value_or(QString()),
             QString::fromUtf8("用户名：用户名格式无效"));
    QCOMPARE(f.demo.account(target.toLongLong())->bio, QStringLiteral("hello"));
  }

  void clearAccountsEmptiesTheStore() {
    Fixture f;
    f.signIn();
    QVERIFY(f.load());
    QVERIFY(f.accounts->accountCount() > 0);
    // Unlike a sign-out, which also empties the owner scope, this drops only the accounts and the
    // totals derived from them.
    f.accounts->clearAccounts();
    QCOMPARE(f.accounts->accountCount(), 0);
    QCOMPARE(f.accounts->totalUnreadCount(), 0);
    QCOMPARE(f.accounts->loggedInCount(), 0);
    QVERIFY(f.accounts->ownerScope().startsWith(AccountProvider::kScopePrefix));  // scope kept
  }

  void disposedStoreDoesNothing() {
    Fixture f;
    f.signIn();
    f.accounts->dispose();
    // The operator is still signed in, so only the disposal can explain the missing request. The
    // load nevertheless finishes, so callers awaiting it do not hang.
    QVERIFY(f.load());
    QCOMPARE(f.listRequests(), 0);
    // Disposal also removes the store's handler from the socket service; one left behind would let
    // an account event call into a disposed store.
    QCOMPARE(f.runtime->service<WebSocketService>().handlerCount(QStringLiteral("cs_account_updated")), 0);
  }
};

// Runs with a core application and no GUI, which still provides the event loop that the delayed
// replies and queued notifications need. The .moc include after it is required because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(AccountProviderTest)
#include "tst_account_provider.moc"
