// Account badges on the TestClock: the 8 s window of a local change, the possible-duplicate
// mark, one save and one change notice per 16 ms (the later saves of a spell a second
// apart), and the stored badge state (v2, owner scope, 6 h life) across restarts. Also the
// list model's one signal per changed row.
#include <QAbstractItemModelTester>

#include "account_fixture.h"
#include "core/providers/accounts_list_model.h"

using namespace accounttest;

namespace {
constexpr qint64 kHour = 3'600'000;
const QByteArray kThree =
    "[{\"id\":\"a\",\"unread_count\":4,\"notification_count\":1},{\"id\":\"b\",\"unread_count\":0},"
    "{\"id\":\"c\",\"unread_count\":3}]";

int writesOfState(MemoryPreferenceBackend &b, const QString &key) { return int(b.writtenKeys().count(key)); }

QByteArray storedState(const QString &owner, qint64 unreadVisibleAt, qint64 unread, qint64 notificationVisibleAt = 0,
                       qint64 notifications = 0, const QString &account = QStringLiteral("a")) {
  return QStringLiteral(
             "{\"owner_scope\":\"%1\",\"saved_at_ms\":1,\"accounts\":[{\"account_id\":\" %2 \",\"unread_count\":%3,"
             "\"unread_updated_at_ms\":%4,\"unread_visible_at_ms\":%4,\"notification_count\":%5,"
             "\"notification_updated_at_ms\":%6,\"notification_visible_at_ms\":%6}, 7, {\"account_id\":\"\"}]}")
      .arg(owner, account)
      .arg(unread)
      .arg(unreadVisibleAt)
      .arg(notifications)
      .arg(notificationVisibleAt)
      .toUtf8();
}
}  // namespace

class AccountBadgesTest : public QObject {
  Q_OBJECT
 private slots:
  // A badge change that leaves the display order is announced as a badge notice naming its
  // accounts, and the display list takes the new records in place (no list made again); a
  // change of activity that moves an account is a full notice. Either way the display list
  // is the one a fresh ordering of the store gives.
  void badgeNoticesNameTheirAccountsAndKeepTheDisplayList_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("extraRows");
    QTest::addColumn<QStringList>("named");  // the ids of a badge notice; empty: a full notice
    QTest::addColumn<QStringList>("shown");
    const QStringList kept{"p1", "p2", "t11", "t10", "none"};
    QTest::newRow("unread count") << "unread t10" << 0 << QStringList{"t10"} << kept;
    QTest::newRow("unread count, long list") << "unread t10" << 600 << QStringList{"t10"} << kept;
    QTest::newRow("notification count") << "notification none" << 0 << QStringList{"none"} << kept;
    QTest::newRow("two accounts in one notice")
        << "unread t10,notification p2" << 0 << QStringList{"t10", "p2"} << kept;
    QTest::newRow("activity of the first unpinned account") << "active t11 12" << 0 << QStringList{"t11"} << kept;
    QTest::newRow("activity of a pinned account") << "active p2 12" << 0 << QStringList{"p2"} << kept;
    QTest::newRow("activity that stays behind its neighbour") << "active none 09" << 0 << QStringList{"none"} << kept;
    QTest::newRow("activity that moves the account")
        << "active none 12" << 0 << QStringList{} << QStringList{"p1", "p2", "none", "t11", "t10"};
    QTest::newRow("activity equal to the one before, earlier in the store")
        << "active t10 11" << 0 << QStringList{} << QStringList{"p1", "p2", "t10", "t11", "none"};
    QTest::newRow("a count, then a move in one notice")
        << "unread t10,active none 12" << 0 << QStringList{} << QStringList{"p1", "p2", "none", "t11", "t10"};
    QTest::newRow("activity that moves, long list")
        << "active none 12" << 600 << QStringList{} << QStringList{"p1", "p2", "none", "t11", "t10"};
  }
  void badgeNoticesNameTheirAccountsAndKeepTheDisplayList() {
    QFETCH(QString, change);
    QFETCH(int, extraRows);
    QFETCH(QStringList, named);
    QFETCH(QStringList, shown);
    Fixture f;
    f.signIn();
    // Store positions: p1 (pinned), t10, none, t11, p2 (pinned), then rows without activity.
    QByteArray rows =
        "[{\"id\":\"p1\",\"isPinned\":true},{\"id\":\"t10\",\"lastActiveAt\":\"2024-01-01T10:00:00Z\"},"
        "{\"id\":\"none\"},{\"id\":\"t11\",\"lastActiveAt\":\"2024-01-01T11:00:00Z\"},{\"id\":\"p2\",\"isPinned\":1}";
    QStringList extra;
    for (int i = 0; i < extraRows; ++i) {
      extra << QStringLiteral("e%1").arg(i);
      rows += ",{\"id\":\"e" + QByteArray::number(i) + "\"}";
    }
    f.scriptList(rows + ']');
    QVERIFY(f.load());
    QCOMPARE(f.displayIds(), QStringList({"p1", "p2", "t11", "t10", "none"}) + extra);
    const Account *listBefore = f.accounts->displayAccounts().constData();
    const quint64 serial = f.accounts->changeSerial();
    const int notices = f.changes;
    for (const QString &step : change.split(QLatin1Char(','))) {
      const QStringList words = step.split(QLatin1Char(' '));
      const QString &id = words.at(1);
      if (words.at(0) == QLatin1String("unread")) {
        f.accounts->adjustUnreadCount(id, 3);
      } else if (words.at(0) == QLatin1String("notification")) {
        f.accounts->setNotificationCount(id, 2);
      } else {
        const QDateTime at = QDateTime::fromString(QStringLiteral("2024-01-01T%1:00:00Z").arg(words.at(2)), Qt::ISODate);
        f.accounts->updateLastActiveAt(id, at);
      }
    }
    f.clock.advance(account_badges::kSaveAndNotifyDelayMs);
    settle();
    QCOMPARE(f.changes, notices + 1);
    QCOMPARE(f.accounts->changeSerial(), serial + 1);
    QCOMPARE(f.accounts->lastNoticeWasBadges(), !named.isEmpty());
    QCOMPARE(f.accounts->badgeChangedIds(), QSet<QString>(named.cbegin(), named.cend()));
    if (!named.isEmpty()) QCOMPARE(f.accounts->displayAccounts().constData(), listBefore);
    QCOMPARE(f.displayIds(), shown + extra);
    // Each displayed record is the store's record of its account.
    for (const Account &a : f.accounts->displayAccounts()) {
      const std::optional<Account> held = f.accounts->getAccountById(a.id);
      QVERIFY(held);
      QCOMPARE(a.revision, held->revision);
      QVERIFY(a.sameContent(*held));
    }
  }

  void burstIsOneNoticeAndOneWrite() {
    Fixture f;
    f.signIn();
    f.scriptList(kThree);
    QVERIFY(f.load());
    const QString key = f.scopedKey(account_badges::kStateKey);
    const int writesBefore = writesOfState(*f.prefsBackend, key);
    f.changes = 0;
    for (int i = 1; i <= 5; ++i) f.accounts->updateUnreadCount(QStringLiteral("b"), i);
    QCOMPARE(f.changes, 0);
    f.clock.advance(15);
    QCOMPARE(f.changes, 0);
    f.clock.advance(1);
    QCOMPARE(f.changes, 1);
    QTRY_COMPARE(writesOfState(*f.prefsBackend, key), writesBefore + 1);
    QCOMPARE(f.account("b").unreadCount, 5);
    QCOMPARE(f.accounts->totalUnreadCount(), 4 + 5 + 3);
    f.clock.advance(100);
    QCOMPARE(f.changes, 1);
  }

  // A message every 100 ms for 3 s: each save writes every account's state, so after the
  // first of the spell the saves come a second apart, the last one with the latest counts.
  void steadyBadgeChangesAreSavedASecondApart() {
    Fixture f;
    f.signIn();
    f.scriptList(kThree);
    QVERIFY(f.load());
    const QString key = f.scopedKey(account_badges::kStateKey);
    QTest::qWait(20);  // the load's own save lands
    const int writesBefore = writesOfState(*f.prefsBackend, key);
    f.changes = 0;
    for (int i = 1; i <= 30; ++i) {
      f.accounts->updateUnreadCount(QStringLiteral("b"), i);
      f.clock.advance(100);
    }
    QCOMPARE(f.changes, 30);  // every change is still announced within 16 ms
    // Saved at 16 ms, 1,016 ms and 2,016 ms; the one of 3,016 ms is not due yet.
    QTRY_COMPARE(writesOfState(*f.prefsBackend, key), writesBefore + 3);
    f.clock.advance(account_badges::kSaveSpacingMs);
    QTRY_COMPARE(writesOfState(*f.prefsBackend, key), writesBefore + 4);
    QVERIFY(f.storedBadgeState().value_or(QString()).contains(QStringLiteral("\"unread_count\":30")));
    f.clock.advance(10 * account_badges::kSaveSpacingMs);
    QTest::qWait(20);
    QCOMPARE(writesOfState(*f.prefsBackend, key), writesBefore + 4);
  }

  // A change whose save the spacing holds back is still written when the operator changes,
  // under the operator it belongs to.
  void aHeldBackSaveIsWrittenAtAnOperatorSwitch() {
    Fixture f;
    f.signIn();
    f.scriptList(kThree);
    QVERIFY(f.load());
    QTest::qWait(20);  // the load's own save lands
    f.accounts->updateUnreadCount(QStringLiteral("b"), 1);
    f.clock.advance(16);  // saved at once: the first of a spell
    f.accounts->updateUnreadCount(QStringLiteral("b"), 7);
    f.clock.advance(16);  // held back by the spacing
    f.signIn(10002);
    QTRY_VERIFY(f.storedBadgeState().value_or(QString()).contains(QStringLiteral("\"unread_count\":7")));
    QVERIFY(f.storedBadgeState()->contains(QStringLiteral("10001")));
  }

  void possibleDuplicateMark() {
    Fixture f;
    f.signIn();
    f.scriptList(kThree);
    QVERIFY(f.load());
    f.accounts->markPossibleDuplicateUnreadSnapshot(QStringLiteral("a"));
    f.accounts->updateUnreadCount(QStringLiteral("a"), 5);  // 4 -> 5 within 8 s: the same message
    QCOMPARE(f.account("a").unreadCount, 4);
    f.accounts->updateUnreadCount(QStringLiteral("a"), 6);  // 4 -> 6: applies
    QCOMPARE(f.account("a").unreadCount, 6);
    f.accounts->updateUnreadCount(QStringLiteral("a"), 4);
    f.clock.advance(8'000);
    f.accounts->updateUnreadCount(QStringLiteral("a"), 5);  // still within 8000 ms of the mark
    QCOMPARE(f.account("a").unreadCount, 4);
    f.clock.advance(1);
    f.accounts->updateUnreadCount(QStringLiteral("a"), 5);  // 8001 ms: applies, mark removed
    QCOMPARE(f.account("a").unreadCount, 5);
    f.accounts->updateUnreadCount(QStringLiteral("a"), 6);
    QCOMPARE(f.account("a").unreadCount, 6);
  }

  void adjustAndSetRules() {
    Fixture f;
    f.signIn();
    f.scriptList(kThree);
    QVERIFY(f.load());
    f.accounts->adjustUnreadCount(QStringLiteral(" c "), -5);
    QCOMPARE(f.account("c").unreadCount, 0);
    QCOMPARE(f.accounts->totalUnreadCount(), 4);
    f.clock.advance(20);
    f.changes = 0;
    f.accounts->setNotificationCount(QStringLiteral("a"), 1);  // unchanged: no stamp, no notice
    f.accounts->adjustUnreadCount(QStringLiteral("a"), 0);
    f.accounts->updateUnreadCount(QStringLiteral("zzz"), 3);
    f.accounts->updateUnreadCount(QString(), 3);
    f.clock.advance(20);
    QCOMPARE(f.changes, 0);
    f.accounts->updateUnreadCount(QStringLiteral("a"), 4);  // unchanged, but stamps and notifies
    f.clock.advance(20);
    QCOMPARE(f.changes, 1);
    f.accounts->setNotificationCount(QStringLiteral("a"), -3);
    QCOMPARE(f.account("a").notificationCount, 0);
    f.accounts->increaseNotificationCount(QStringLiteral("a"));
    f.accounts->increaseNotificationCount(QStringLiteral("a"));
    QCOMPARE(f.account("a").notificationCount, 2);
    QCOMPARE(f.accounts->totalNotificationCount(), 2);
  }

  void lastActiveMovesForwardOnly() {
    Fixture f;
    f.signIn();
    f.scriptList("[{\"id\":\"a\",\"lastActiveAt\":1700000000},{\"id\":\"b\",\"lastActiveAt\":1700000100}]");
    QVERIFY(f.load());
    QCOMPARE(f.displayIds(), (QStringList{"b", "a"}));
    f.accounts->updateLastActiveAt(QStringLiteral("a"), QDateTime::fromMSecsSinceEpoch(1'699'000'000'000LL));
    QCOMPARE(f.account("a").lastActiveMs(), 1'700'000'000'000LL);
    f.accounts->updateLastActiveAt(QStringLiteral("a"), QDateTime::fromMSecsSinceEpoch(1'700'000'200'000LL));
    QCOMPARE(f.displayIds(), (QStringList{"a", "b"}));
    f.accounts->updateLastActiveAt(QStringLiteral("b"), QDateTime::fromMSecsSinceEpoch(0));
    QCOMPARE(f.account("b").lastActiveMs(), 1'700'000'100'000LL);
  }

  void localChangeBeatsServerForEightSeconds() {
    Fixture f;
    f.signIn();
    f.scriptList(kThree);
    QVERIFY(f.load());
    f.accounts->updateUnreadCount(QStringLiteral("b"), 2);
    f.clock.advance(5'000);
    f.scriptList(
        "[{\"id\":\"a\",\"unread_count\":4},{\"id\":\"b\",\"unread_count\":7},{\"id\":\"c\",\"unread_count\":3}]");
    QVERIFY(f.load());
    QCOMPARE(f.account("b").unreadCount, 2);  // 5 s after the local change
    f.clock.advance(4'000);
    QVERIFY(f.load());
    QCOMPARE(f.account("b").unreadCount, 7);  // 9 s after: the server wins
    // A row without any unread key keeps the previous count.
    f.scriptList("[{\"id\":\"a\"},{\"id\":\"b\"},{\"id\":\"c\"}]");
    QVERIFY(f.load());
    QCOMPARE(f.account("b").unreadCount, 7);
    QCOMPARE(f.accounts->totalUnreadCount(), 4 + 7 + 3);
  }

  void notificationCountRules() {
    Fixture f;
    f.signIn();
    f.scriptList(kThree);
    QVERIFY(f.load());
    f.accounts->setNotificationCount(QStringLiteral("a"), 5);
    f.clock.advance(1'000);
    // A higher server count always wins.
    f.scriptList("[{\"id\":\"a\",\"notification_count\":9},{\"id\":\"b\"},{\"id\":\"c\"}]");
    QVERIFY(f.load());
    QCOMPARE(f.account("a").notificationCount, 9);
    f.accounts->setNotificationCount(QStringLiteral("a"), 12);
    f.clock.advance(1'000);
    f.scriptList("[{\"id\":\"a\",\"notification_count\":2},{\"id\":\"b\"},{\"id\":\"c\"}]");
    QVERIFY(f.load());
    QCOMPARE(f.account("a").notificationCount, 12);  // recent local count kept
    f.clock.advance(9'000);
    QVERIFY(f.load());
    QCOMPARE(f.account("a").notificationCount, 2);
  }

  void countsFromTheServerAloneAreNotStored() {
    Fixture f;
    f.signIn();
    f.scriptList(kThree);
    QVERIFY(f.load());
    QVERIFY(f.accounts->persistedBadgeStates().isEmpty());
    QTRY_VERIFY(!f.storedBadgeState().has_value());
    f.accounts->updateUnreadCount(QStringLiteral("c"), 6);
    f.clock.advance(16);
    QTRY_VERIFY(f.storedBadgeState().has_value());
    const auto entries =
        account_badges::decodeStoredState(*f.storedBadgeState(), f.accounts->ownerScope(), f.clock.nowMs());
    QVERIFY(entries.has_value());
    QCOMPARE(entries->size(), 1);
    QCOMPARE(entries->first().accountId, QStringLiteral("c"));
    QCOMPARE(entries->first().unreadCount, 6);
    QCOMPARE(entries->first().unreadUpdatedAtMs, f.clock.nowMs() - 16);
  }

  void restartRestoresRecentCounts_data() {
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<qint64>("serverUnread");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("5 h ago beats lower server") << 5 * kHour << qint64(2) << qint64(4);
    QTest::newRow("7 h ago dropped") << 7 * kHour << qint64(2) << qint64(2);
    QTest::newRow("higher server wins") << 5 * kHour << qint64(6) << qint64(6);
  }
  void restartRestoresRecentCounts() {
    QFETCH(qint64, ageMs);
    QFETCH(qint64, serverUnread);
    QFETCH(qint64, expected);
    TestClock probe;
    const qint64 now = probe.nowMs();
    Fixture f([&](MemoryPreferenceBackend &b, const QString &ns) {
      b.seed(ScopedStorageKeyResolver::keyOf(account_badges::kStateKey, ns),
             QString::fromUtf8(storedState(QStringLiteral("cs_workstation_account_10001"), now - ageMs, 4)));
      b.seed(ScopedStorageKeyResolver::keyOf(account_badges::kLegacyStateKey, ns), QStringLiteral("{}"));
    });
    f.signIn(10001);
    f.scriptList(QStringLiteral("[{\"id\":\"a\",\"unread_count\":%1},{\"id\":\"b\"}]").arg(serverUnread).toUtf8());
    QVERIFY(f.load());
    QCOMPARE(f.account("a").unreadCount, expected);
    QCOMPARE(f.accounts->totalUnreadCount(), expected);
    QVERIFY(!f.prefs().getString(account_badges::kLegacyStateKey).has_value());
  }

  void anotherOwnersStateRestoresNothing() {
    TestClock probe;
    const qint64 now = probe.nowMs();
    Fixture f([&](MemoryPreferenceBackend &b, const QString &ns) {
      b.seed(ScopedStorageKeyResolver::keyOf(account_badges::kStateKey, ns),
             QString::fromUtf8(storedState(QStringLiteral("cs_workstation_account_10002"), now - kHour, 9)));
    });
    f.signIn(10001);
    f.scriptList("[{\"id\":\"a\",\"unread_count\":1}]");
    QVERIFY(f.load());
    QCOMPARE(f.account("a").unreadCount, 1);
  }

  void storedStateDecoding() {
    const qint64 now = 1'735'700'400'000LL;
    const QString scope = QStringLiteral("cs_workstation_account_1");
    QVERIFY(!account_badges::decodeStoredState("not json", scope, now));
    QVERIFY(!account_badges::decodeStoredState("[1]", scope, now));
    QVERIFY(!account_badges::decodeStoredState("{\"owner_scope\":\"cs_workstation_account_1\"}", scope, now));
    QVERIFY(!account_badges::decodeStoredState("  ", scope, now));
    // Unread part expired, notification part alive: only the notification survives.
    const auto e = account_badges::decodeStoredState(
        QString::fromUtf8(storedState(scope, now - 7 * kHour, 3, now - kHour, 2)), scope, now);
    QVERIFY(e.has_value());
    QCOMPARE(e->size(), 1);
    QCOMPARE(e->first().accountId, QStringLiteral("a"));
    QCOMPARE(e->first().unreadCount, 0);
    QCOMPARE(e->first().notificationCount, 2);
    const QString text = account_badges::encodeStoredState(scope, now, *e);
    QVERIFY(text.startsWith("{\"owner_scope\":\"cs_workstation_account_1\",\"saved_at_ms\":"));
    QVERIFY(account_badges::encodeStoredState(scope, now, {PersistedAccountBadgeState{}}).isEmpty());
  }

  // The saved text made from the kept entries, each encoded once until it changes, is the
  // text of encoding every entry afresh, after every change. Steps: "p id unread notifications
  // stamp" puts an entry (in its place when held), "r id" removes one, "c" clears.
  void storedEntriesTextMatchesAFullEncoding_data() {
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("put, replace in place, remove, put again")
        << QStringLiteral("cs_workstation_account_1")
        << QStringList{"p a 1 0 10", "p b 0 2 11", "p c 3 1 12", "p a 2 0 13", "p b 0 2 11", "r a", "p a 5 0 14", "r zz"};
    QTest::newRow("entries without counts are left out")
        << QStringLiteral("cs_workstation_account_1") << QStringList{"p a 0 0 10", "p b 1 0 11", "r b", "p b 0 0 12"};
    QTest::newRow("ids and scope that need escaping")
        << QStringLiteral("scope \"q\" \u540d") << QStringList{"p a\"b 1 0 10", "p \u8d26\u53f7\\1 2 3 11", "p a\"b 4 0 12"};
    QTest::newRow("cleared and filled again")
        << QStringLiteral("cs_workstation_account_2") << QStringList{"p a 1 1 10", "p b 2 0 11", "c", "p b 3 0 12", "p a 1 0 13"};
  }
  void storedEntriesTextMatchesAFullEncoding() {
    QFETCH(QString, scope);
    QFETCH(QStringList, steps);
    account_badges::StoredEntries kept;
    QList<PersistedAccountBadgeState> expected;
    qint64 now = 1'735'700'400'000LL;
    for (const QString &step : steps) {
      const QStringList f = step.split(' ');
      if (f[0] == "c") {
        kept.clear();
        expected.clear();
      } else if (f[0] == "r") {
        kept.remove(f[1]);
        expected.removeIf([&](const auto &e) { return e.accountId == f[1]; });
      } else {
        PersistedAccountBadgeState e;
        e.accountId = f[1];
        e.unreadCount = f[2].toLongLong();
        e.notificationCount = f[3].toLongLong();
        e.unreadUpdatedAtMs = e.unreadCount ? f[4].toLongLong() : 0;
        e.unreadVisibleAtMs = e.unreadCount ? f[4].toLongLong() + 1 : 0;
        e.notificationUpdatedAtMs = e.notificationCount ? f[4].toLongLong() + 2 : 0;
        e.notificationVisibleAtMs = e.notificationCount ? f[4].toLongLong() + 3 : 0;
        kept.put(e);
        auto it = std::find_if(expected.begin(), expected.end(), [&](const auto &x) { return x.accountId == e.accountId; });
        if (it != expected.end())
          *it = e;
        else
          expected.append(e);
      }
      now += 1'000;
      QCOMPARE(kept.ordered(), expected);
      QCOMPARE(kept.text(scope, now), account_badges::encodeStoredState(scope, now, expected));
      // asked again with nothing changed: the same text at the new time
      QCOMPARE(kept.text(scope, now + 7), account_badges::encodeStoredState(scope, now + 7, expected));
    }
  }

  void signOutForgetsStoredBadges() {
    Fixture f;
    f.signIn();
    f.scriptList(kThree);
    QVERIFY(f.load());
    f.accounts->updateUnreadCount(QStringLiteral("a"), 8);
    f.clock.advance(16);
    QTRY_VERIFY(f.storedBadgeState().has_value());
    f.accounts->clearAccounts();
    QTRY_VERIFY(!f.storedBadgeState().has_value());
  }

  void windowClosePersistsVisibleCounts() {
    Fixture f;
    f.signIn();
    f.scriptList(kThree);
    QVERIFY(f.load());
    f.accounts->updateUnreadCount(QStringLiteral("a"), 5);
    f.clock.advance(3 * kHour);
    auto out = startVoid(f.accounts->persistVisibleBadgeStateNow());
    QVERIFY(waitDone(out));
    const auto entries =
        account_badges::decodeStoredState(*f.storedBadgeState(), f.accounts->ownerScope(), f.clock.nowMs());
    QVERIFY(entries && entries->size() == 1);
    QCOMPARE(entries->first().unreadVisibleAtMs, f.clock.nowMs());
  }

  // A burst of 1,000 badge updates costs one model signal per changed row, not one per update.
  void burstCostsOneModelSignalPerRow() {
    Fixture f;
    f.signIn();
    f.scriptList("[{\"id\":\"a\"},{\"id\":\"b\"},{\"id\":\"c\"},{\"id\":\"d\"},{\"id\":\"e\"}]");
    QVERIFY(f.load());
    AccountsListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSource(f.accounts);
    QCOMPARE(model.rowCount(), 5);
    QSignalSpy data(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    for (int i = 0; i < 1000; ++i) {
      f.accounts->updateUnreadCount(i % 2 ? QStringLiteral("b") : QStringLiteral("d"), i);
      if (i % 100 == 0) f.accounts->increaseNotificationCount(QStringLiteral("d"));
    }
    QCOMPARE(data.count(), 0);
    f.clock.advance(16);
    QCOMPARE(data.count(), 2);  // rows b and d, once each
    QSet<int> rows;
    for (const auto &args : data) {
      const auto from = args.at(0).value<QModelIndex>().row();
      QCOMPARE(args.at(1).value<QModelIndex>().row(), from);
      rows.insert(from);
    }
    QCOMPARE(rows, (QSet<int>{1, 3}));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(model.data(model.index(1), AccountsListModel::UnreadCountRole).toLongLong(), 999);
    // One change on one row: exactly one dataChanged for that row.
    data.clear();
    f.accounts->updateUnreadCount(QStringLiteral("e"), 1);
    f.clock.advance(16);
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.first().at(0).value<QModelIndex>().row(), 4);
  }
};

QTEST_GUILESS_MAIN(AccountBadgesTest)
#include "tst_account_badges.moc"
