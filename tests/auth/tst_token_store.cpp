// The per-window token store: namespaced secure key, legacy migration in the primary window
// only, one shared pending read, the 3 s limits on the window clock, delete retried once,
// and a refused write keeping the token in memory only (never in plain form).
#include <QTest>

#include "auth_test_util.h"
#include "core/services/device_fingerprint_service.h"
#include "core/services/global_prefs.h"
#include "core/services/token_store.h"

using namespace authtest;
using Op = MemorySecureStore::Op;

namespace {
// Drives the token store through a fake secure store, a fake preference backend and a window clock
// moved by hand, and checks both the token a caller gets and which platform calls were made for
// it. A test opens a window with a scope, usually binds that scope by initializing the
// preferences, seeds the fakes, then starts an operation and spins the event loop until its result
// settles. Time limits are reached by advancing the clock, so no test waits out the real seconds.
// The last tests use the same window to check the device fingerprint service.
const QString kPrimaryKey = QStringLiteral("cs_workstation_token_v1_workspace_1");
const QString kLegacyKey = QStringLiteral("cs_workstation_token_v1");
}  // namespace

class TokenStoreTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TestClock> clock;
  // Declared after the clock it is built from, so plain member destruction also takes the window
  // down first.
  std::unique_ptr<TestWindow> window;

  // Call it once per test: it replaces the clock first, so a window left from an earlier call
  // would outlive the clock it was built on. cleanup() empties both between tests.
  void open(const AppWindowScope &scope) {
    clock = std::make_unique<TestClock>();
    window = std::make_unique<TestWindow>(*clock, scope);
  }
  // Until this has run, a child window still reports the primary namespace, so tests that expect
  // their own key must call it before the first store operation.
  void bindScope() {
    auto done = window->initializePrefs();
    QTRY_VERIFY(done->settled);
  }
  TokenStore &store() { return window->runtime->service<TokenStore>(); }
  // Flattens two layers of optional: the outer one says whether a value was delivered, the inner
  // one whether there is a token. Both kinds of absence come back as nullopt, so a test that must
  // tell them apart looks at the result of run() itself.
  std::optional<QString> readNow() {
    auto r = run(store().read());
    // QTRY_VERIFY leaves its function with a plain return on failure, which does not compile where
    // a value must be returned; the lambda gives it a void function to leave.
    [&] { QTRY_VERIFY(r->settled); }();
    return r->value.value_or(std::nullopt);
  }

 private slots:
  void cleanup() {
    // The window goes before the clock it was built on.
    window.reset();
    clock.reset();
  }

  void keyCarriesTheNamespace() {
    QCOMPARE(TokenStore::secureKeyFor("workspace_3"), QStringLiteral("cs_workstation_token_v1_workspace_3"));
    open(AppWindowScope::child(3, "w3"));
    // Before the preference store has a scope the namespace is the primary one.
    QCOMPARE(store().currentNamespace(), QStringLiteral("workspace_1"));
    // The namespace still reads workspace_1 here, yet the window already knows that it is a child,
    // so the right to migrate legacy copies cannot be judged by the namespace.
    QVERIFY(!store().isPrimaryWindow());
    bindScope();
    QCOMPARE(store().currentNamespace(), QStringLiteral("workspace_3"));
  }

  void currentKeyIsReadAndLegacyCopiesRemoved() {
    open(AppWindowScope::primary());
    bindScope();
    // The two keys hold different tokens, so the result shows which one was used.
    window->secure->put(kPrimaryKey, "tok-current");
    window->secure->put(kLegacyKey, "tok-old");
    QCOMPARE(readNow(), std::optional<QString>("tok-current"));
    QVERIFY(!window->secure->contains(kLegacyKey));
  }

  void primaryMigratesTheLegacySecureKey() {
    open(AppWindowScope::primary());
    bindScope();
    // Three old places hold three different tokens: the legacy secure key has to win, and the
    // plain copies have to go even though they were not used.
    window->secure->put(kLegacyKey, "tok-legacy");
    window->prefsBackend->seed("token", "plain-unscoped");
    window->prefsBackend->seed(window->scopedKey("token"), "plain-scoped");
    QCOMPARE(readNow(), std::optional<QString>("tok-legacy"));
    QCOMPARE(window->secure->value(kPrimaryKey), QStringLiteral("tok-legacy"));
    QVERIFY(!window->secure->contains(kLegacyKey));
    // Polled, as the plain copy may disappear only after the read has settled.
    QTRY_VERIFY(!window->prefs().getUnscopedLegacyValue("token"));
    QVERIFY(!window->prefs().getLegacyValueCurrentNamespace("token"));
  }

  void primaryMovesAnUnscopedPlainToken() {
    open(AppWindowScope::primary());
    bindScope();
    window->prefsBackend->seed("token", "plain-unscoped");
    QCOMPARE(readNow(), std::optional<QString>("plain-unscoped"));
    QCOMPARE(window->secure->value(kPrimaryKey), QStringLiteral("plain-unscoped"));
    QTRY_VERIFY(!window->prefs().getUnscopedLegacyValue("token"));
  }

  void childNeverTouchesPrimaryOnlyPlaces() {
    open(AppWindowScope::child(2, "w2"));
    bindScope();
    window->secure->put(kLegacyKey, "tok-legacy");
    window->prefsBackend->seed("token", "plain-unscoped");
    QCOMPARE(readNow(), std::nullopt);
    // Counting calls catches a mere look at the legacy key, which a check of its contents would
    // miss.
    QCOMPARE(window->secure->count(Op::Read, kLegacyKey), 0);
    QCOMPARE(window->secure->count(Op::Remove, kLegacyKey), 0);
    QVERIFY(window->secure->contains(kLegacyKey));
    QVERIFY(window->prefs().getUnscopedLegacyValue("token").has_value());
    // Nothing was migrated under the child's own key either.
    QVERIFY(!window->secure->contains("cs_workstation_token_v1_workspace_2"));
    // Signing out of the child does not touch them either.
    auto cleared = run(store().clear());
    QTRY_VERIFY(cleared->settled);
    QCOMPARE(window->secure->count(Op::Remove, kLegacyKey), 0);
    QVERIFY(window->prefs().getUnscopedLegacyValue("token").has_value());
  }

  void concurrentReadsShareOneRead() {
    open(AppWindowScope::primary());
    bindScope();
    window->secure->put(kPrimaryKey, "tok");
    // All three start before the event loop turns, so the second and third find the first still
    // pending and have to join it.
    auto a = run(store().read());
    auto b = run(store().read());
    auto c = run(store().read());
    QTRY_VERIFY(a->settled && b->settled && c->settled);
    QCOMPARE(a->value, std::optional<std::optional<QString>>(QString("tok")));
    QCOMPARE(b->value, a->value);
    QCOMPARE(c->value, a->value);
    QCOMPARE(window->secure->count(Op::Read, kPrimaryKey), 1);
    // And later reads come from the cache, each of them whole.
    QCOMPARE(readNow(), std::optional<QString>("tok"));
    QCOMPARE(readNow(), std::optional<QString>("tok"));
    QCOMPARE(window->secure->count(Op::Read, kPrimaryKey), 1);
  }

  void failingReadIsNotCachedAsSignedOut() {
    open(AppWindowScope::primary());
    bindScope();
    window->secure->setFailure(Op::Read, SecureStatus::Failed);
    QCOMPARE(readNow(), std::nullopt);
    QVERIFY(store().lastSecureReadFailed());
    // Taken after the failure instead of assumed, so the check below rests only on the difference:
    // one more platform read means that the failure was not kept as an answer.
    const int reads = window->secure->count(Op::Read, kPrimaryKey);
    window->secure->setFailure(Op::Read, SecureStatus::Ok);
    window->secure->put(kPrimaryKey, "tok-back");
    QCOMPARE(readNow(), std::optional<QString>("tok-back"));
    QCOMPARE(window->secure->count(Op::Read, kPrimaryKey), reads + 1);
    QVERIFY(!store().lastSecureReadFailed());
  }

  void hangingReadGivesUpAfterThreeSecondsOfWindowTime() {
    // A child reads no legacy key, so a single limit of 3000 ms covers the whole read.
    open(AppWindowScope::child(2, "w2"));
    bindScope();
    window->secure->setHang(Op::Read, true);
    auto r = run(store().read());
    // Turns the event loop so that the read reaches the hanging call and its limit is running
    // before the clock moves.
    QTest::qWait(20);
    clock->advance(2999);
    QVERIFY(!r->settled);
    clock->advance(1);
    QTRY_VERIFY(r->settled);
    // Giving up is not an error to the caller: it gets a delivered value without a token, and only
    // lastSecureReadFailed() tells this from being signed out.
    QVERIFY2(r->error.isEmpty(), qPrintable(r->error));
    QVERIFY(r->value.has_value());
    QCOMPARE(*r->value, std::optional<QString>());
    QVERIFY(store().lastSecureReadFailed());
    // A late answer from the platform is not applied.
    window->secure->releaseHanging(SecureResult::success("late"));
    QTest::qWait(20);
    window->secure->setHang(Op::Read, false);
    // A fresh read finds the store empty; "late" showing up here would mean that the abandoned
    // answer had reached the cache.
    QCOMPARE(readNow(), std::nullopt);
  }

  void refusedWriteKeepsTheTokenInMemoryOnly() {
    open(AppWindowScope::primary());
    bindScope();
    window->secure->setFailure(Op::Write, SecureStatus::NoBackend);
    auto w = run(store().write("tok-mem"));
    QTRY_VERIFY(w->settled);
    // False tells the caller that the token was not persisted, although reads in this window still
    // return it.
    QCOMPARE(w->value, std::optional<bool>(false));
    QCOMPARE(readNow(), std::optional<QString>("tok-mem"));
    // Nowhere in plain form: neither preference store nor its file fallback has it.
    for (const QString &key : window->prefsBackend->keys()) {
      QVERIFY2(!window->prefsBackend->value(key)->toString().contains("tok-mem"), qPrintable(key));
    }
    auto &fallback = window->runtime->service<FallbackPreferenceStore>();
    for (const QString &key : fallback.keys()) QVERIFY(!fallback.get(key)->toString().contains("tok-mem"));
    QVERIFY(!window->secure->contains(kPrimaryKey));
  }

  void writeDuringAPendingReadWins() {
    open(AppWindowScope::primary());
    bindScope();
    window->secure->put(kPrimaryKey, "tok-old");
    window->secure->setHang(Op::Read, true);
    auto r = run(store().read());
    QTest::qWait(10);
    // Later reads get through again, while the one already started stays parked until
    // releaseHanging() answers it.
    window->secure->setHang(Op::Read, false);
    auto w = run(store().write("tok-new"));
    QTRY_VERIFY(w->settled);
    window->secure->releaseHanging(SecureResult::success("tok-old"));
    QTRY_VERIFY(r->settled);
    // The waiting reader gets the written token, although the platform answered its own read with
    // "tok-old".
    QCOMPARE(r->value, std::optional<std::optional<QString>>(QString("tok-new")));
    QCOMPARE(readNow(), std::optional<QString>("tok-new"));
  }

  void clearForgetsEverywhereAndRetriesDeletesOnce() {
    open(AppWindowScope::primary());
    bindScope();
    window->secure->put(kPrimaryKey, "tok");
    QCOMPARE(readNow(), std::optional<QString>("tok"));
    window->secure->setFailure(Op::Remove, SecureStatus::Failed);
    // Drops the calls counted so far, so the counts below belong to clear() and the read after it.
    window->secure->clearCalls();
    auto c = run(store().clear());
    QTRY_VERIFY(c->settled);
    // Two is the first attempt plus its one retry, counted for each key separately.
    QCOMPARE(window->secure->count(Op::Remove, kPrimaryKey), 2);
    QCOMPARE(window->secure->count(Op::Remove, kLegacyKey), 2);
    // The absence is cached: no secure read afterwards.
    QCOMPARE(readNow(), std::nullopt);
    QCOMPARE(window->secure->count(Op::Read), 0);
  }

  void hangingDeleteIsBoundedToo() {
    open(AppWindowScope::child(2, "w2"));
    bindScope();
    window->secure->setHang(Op::Remove, true);
    auto c = run(store().clear());
    QTest::qWait(10);
    clock->advance(3000);
    // Lets the retry start before the clock moves again, as its limit runs from its own start. Two
    // attempts of 3000 ms make 6000 ms in all, so the clear is still open halfway.
    QTest::qWait(10);
    QVERIFY(!c->settled);
    clock->advance(3000);
    QTRY_VERIFY(c->settled);
    QCOMPARE(window->secure->count(Op::Remove, "cs_workstation_token_v1_workspace_2"), 2);
  }

  void fingerprintCreatedOnceAndShared() {
    open(AppWindowScope::primary());
    auto &service = window->runtime->service<DeviceFingerprintService>();
    // Neither call has settled when the other starts, so two separately created values would show
    // up as a mismatch.
    auto a = run(service.getOrCreate());
    auto b = run(service.getOrCreate());
    QTRY_VERIFY(a->settled && b->settled);
    QCOMPARE(*a->value, *b->value);
    QVERIFY(DeviceFingerprintService::isValid(*a->value));
    QVERIFY(a->value->startsWith("qt_windows_"));
    // 11 is the length of "qt_windows_"; 36 characters follow it.
    QCOMPARE(a->value->size(), 11 + 36);
    auto &prefs = window->runtime->service<GlobalPrefs>();
    QCOMPARE(prefs.getString("device_fingerprint_v1"), a->value);
  }

  void invalidStoredFingerprintIsReplaced_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("kept");
    QTest::newRow("valid") << "qt_windows_0123456789abcdef" << true;
    // 11 characters of prefix and 8 digits make 19, which is still too short; the valid row has 11
    // + 16 = 27.
    QTest::newRow("exactly 19 characters") << "qt_windows_01234567" << false;
    // With 25 characters this one is long enough, so the prefix alone rejects it.
    QTest::newRow("other prefix") << "sample_windows_0123456789" << false;
    QTest::newRow("empty") << "" << false;
  }
  void invalidStoredFingerprintIsReplaced() {
    QFETCH(QString, stored);
    QFETCH(bool, kept);
    open(AppWindowScope::primary());
    // Seeded before GlobalPrefs is initialized, so that the stored value is there to be loaded.
    window->prefsBackend->seed("device_fingerprint_v1", stored);
    auto &globals = window->runtime->service<GlobalPrefs>();
    auto init = run(globals.initialize());
    QTRY_VERIFY(init->settled);
    auto a = run(window->runtime->service<DeviceFingerprintService>().getOrCreate());
    QTRY_VERIFY(a->settled);
    // One comparison serves both outcomes: a valid value must come back unchanged, an invalid one
    // must differ from what was stored.
    QCOMPARE(*a->value == stored, kept);
    QVERIFY(DeviceFingerprintService::isValid(*a->value));
    QTRY_COMPARE(globals.getString("device_fingerprint_v1"), a->value);
  }
};

QTEST_GUILESS_MAIN(TokenStoreTest)
#include "tst_token_store.moc"
