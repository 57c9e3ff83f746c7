// Window-scoped and process-wide preferences: namespaced keys, migrations, the one-way switch
// to the file fallback when the platform store fails or hangs, the shared fallback file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <limits>
#include <numeric>
#include <utility>

#include "core/services/global_prefs.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "test_clock.h"

using Op = MemoryPreferenceBackend::Op;

namespace {
// Keeps the global worker pool busy (one thread, taken by a task that waits) until
// released, so work handed to it waits too.
class PoolHold {
 public:
  // The old thread limit is read before it is lowered, so the destructor can put it back. With the
  // limit at 1 and that thread waiting in acquire(), later work given to the global pool stays
  // queued.
  PoolHold() : _threads(QThreadPool::globalInstance()->maxThreadCount()) {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // The task holds its own copy of the shared pointer, because it may still be inside acquire()
    // on the pool thread when the PoolHold object is destroyed.
    QThreadPool::globalInstance()->start([gate = _gate] { gate->acquire(); });
  }
  // Releasing here as well covers a test that returns early on a failed check. Without it the pool
  // thread would wait forever and block later pool work and shutdown.
  ~PoolHold() {
    release();
    QThreadPool::globalInstance()->setMaxThreadCount(_threads);
  }
  void release() {
    // The first call sets the flag and goes on, later ones return. An explicit release() followed
    // by the destructor therefore gives one permit for the one acquire().
    if (std::exchange(_released, true)) return;
    _gate->release();
  }

 private:
  int _threads;
  // The semaphore starts with no permits, which is what makes the task's acquire() block until
  // release() adds one.
  std::shared_ptr<QSemaphore> _gate = std::make_shared<QSemaphore>();
  bool _released = false;
};

// Starts `task` and records when it finishes (the clock or the event loop drives it).
template <class T>
std::shared_ptr<std::optional<T>> start(QCoro::Task<T> &&task) {
  // The slot is empty until the task finishes, so has_value() means "done" and a double
  // dereference reads the answer. The detached coroutine shares ownership, so a test that returns
  // early leaves it no dangling pointer.
  auto out = std::make_shared<std::optional<T>>();
  // The task and the slot go in as parameters, not as lambda captures. Parameters move into the
  // coroutine frame, while captures would live in the temporary lambda, which is gone once this
  // statement ends although the coroutine may still be suspended.
  runDetached(
      [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> o) -> QCoro::Task<void> { *o = co_await std::move(t); }(
                                                                    std::move(task), out),
      QStringLiteral("test"));
  return out;
}
// The counterpart of start() for tasks without a result: a shared flag takes the place of the
// optional, and the same parameter passing keeps the state alive.
std::shared_ptr<bool> startVoid(QCoro::Task<void> &&task) {
  auto done = std::make_shared<bool>(false);
  runDetached(
      [](QCoro::Task<void> t, std::shared_ptr<bool> d) -> QCoro::Task<void> {
        // If the task throws, the next line is skipped and the flag stays false, so the waiting
        // QTRY_VERIFY runs into its own timeout and fails.
        co_await std::move(t);
        *d = true;
      }(std::move(task), done),
      QStringLiteral("test"));
  return done;
}

// A missing file and an empty one both come back as an empty array, so callers that care about the
// difference have to check for existence themselves.
QByteArray readFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One window's preference stack over a given platform store.
struct Window {
  // With no path given the fallback store works in memory only, so most windows here leave nothing
  // on disk. The platform store comes from outside, which lets a second Window over the same
  // backend stand for a restarted application.
  Window(TestClock &clock, MemoryPreferenceBackend &backend, const QString &fallbackPath = {})
      : fallback(clock, fallbackPath), secure(clock), prefs(clock, backend, fallback, &secure) {
    secure.setImmediate(true);
  }
  // The declaration order matters: prefs is constructed with the two stores above it, so they must
  // be built before it and destroyed after it.
  FallbackPreferenceStore fallback;
  MemorySecureStore secure;
  ScopedPrefs prefs;
};

}  // namespace

// Qt Test runs each private slot as a test and calls a slot with the suffix _data first to fill
// its rows. Each test builds its own clock, backend and stores, so nothing carries over between
// tests. Time limits run on the TestClock, while QTRY macros spin the real event loop for queued
// answers.
class PreferencesTest : public QObject {
  Q_OBJECT

  void initWindow(Window &w, const AppWindowScope &scope) {
    // A QTRY_VERIFY that fails returns from this helper, not from the calling test, so the test is
    // marked failed but still runs its next lines.
    auto done = startVoid(w.prefs.initialize(scope));
    QTRY_VERIFY(*done);
  }

 private slots:
  // A stored key is "window_scope.", the namespace, a dot and the trimmed raw key. A blank
  // namespace gives the trimmed raw key alone, and a blank raw key gives an empty string even when
  // a namespace is present.
  void keyOf_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("ns");
    QTest::addColumn<QString>("stored");
    QTest::newRow("trimmed") << " theme_mode "
                             << "workspace_2"
                             << "window_scope.workspace_2.theme_mode";
    // The resolver adds the prefix to keys that are not registered too; registration matters to
    // the migration, not to how a key is built.
    QTest::newRow("unregistered") << "foo_bar"
                                  << "workspace_1"
                                  << "window_scope.workspace_1.foo_bar";
    QTest::newRow("no namespace") << " token "
                                  << " "
                                  << "token";
    QTest::newRow("no key") << "  "
                            << "workspace_1"
                            << "";
  }
  void keyOf() {
    QFETCH(QString, raw);
    QFETCH(QString, ns);
    QFETCH(QString, stored);
    QCOMPARE(ScopedStorageKeyResolver::keyOf(raw, ns), stored);
  }

  // Some names match exactly, so user_info is registered and user_info2 is not, while families
  // such as settings_ or chat_ match by their beginning. Blanks around the name are ignored. The
  // bare token is deliberately outside the set.
  void registeredKeys_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("registered");
    QTest::newRow("user_info") << "user_info" << true;
    QTest::newRow("theme_mode spaced") << " theme_mode " << true;
    QTest::newRow("settings_") << "settings_translation_enabled" << true;
    QTest::newRow("chat_") << "chat_cache" << true;
    QTest::newRow("badge") << "cs_workstation_account_badge_state_1" << true;
    QTest::newRow("cs_login_") << "cs_login_remember_me" << true;
    QTest::newRow("quick reply") << "cs_quick_reply_x" << true;
    QTest::newRow("ai reply") << "cs_ai_auto_reply_x" << true;
    QTest::newRow("token") << "token" << false;
    QTest::newRow("user_info2") << "user_info2" << false;
    QTest::newRow("empty") << "" << false;
  }
  void registeredKeys() {
    QFETCH(QString, raw);
    QFETCH(bool, registered);
    QCOMPARE(ScopedStorageKeyResolver::shouldScopeRawKey(raw), registered);
  }

  // Each setter must store under the window's namespace and each getter must answer for its own
  // kind. A new kind of value needs both halves checked here.
  void writesUnderNamespaceAndReadsByKind() {
    TestClock clock;
    MemoryPreferenceBackend backend;
    Window w(clock, backend);
    initWindow(w, AppWindowScope::child(2, "w2"));
    // The blanks around the key are part of the check: the value must land under the trimmed name
    // and be found again by the clean one.
    auto ok = start(w.prefs.setString(" theme_mode ", "dark"));
    QTRY_VERIFY(ok->has_value());
    QVERIFY(**ok);
    QCOMPARE(backend.value("window_scope.workspace_2.theme_mode")->toString(), QStringLiteral("dark"));
    QCOMPARE(*w.prefs.getString("theme_mode"), QStringLiteral("dark"));
    // Reading a value as another kind gives an empty optional here, with no conversion and no
    // exception. GlobalPrefs behaves differently and throws, see globalPrefsWrongKindIsAnError.
    QVERIFY(!w.prefs.getBool("theme_mode"));
    auto b = start(w.prefs.setBool("settings_notification_enabled", true));
    QTRY_VERIFY(b->has_value());
    QVERIFY(!w.prefs.getString("settings_notification_enabled"));
    QCOMPARE(*w.prefs.getBool("settings_notification_enabled"), true);
    auto l = start(w.prefs.setStringList("settings_session_display", {"a", "b"}));
    QTRY_VERIFY(l->has_value());
    QCOMPARE(*w.prefs.getStringList("settings_session_display"), (QStringList{"a", "b"}));
    auto i = start(w.prefs.setInt("settings_message_page_size", 20));
    QTRY_VERIFY(i->has_value());
    QCOMPARE(*w.prefs.getInt("settings_message_page_size"), 20);
    auto u = start(w.prefs.setString("foo_bar", "x"));
    QTRY_VERIFY(u->has_value());
    QVERIFY(backend.contains("window_scope.workspace_2.foo_bar"));
  }

  // Value reads throw before initialize(), since no namespace is known yet. Two queries are exempt
  // and give a plain negative answer instead: isPrimaryNamespace() and
  // getLegacyValueCurrentNamespace().
  void emptyKeyAndUninitialisedFail() {
    TestClock clock;
    MemoryPreferenceBackend backend;
    Window w(clock, backend);
    try {
      w.prefs.getString("theme_mode");
      QFAIL("read before initialize");
    } catch (const AppException &e) {
      QCOMPARE(e.message(), QStringLiteral("ScopedPrefs 尚未初始化"));
    }
    QVERIFY(!w.prefs.isPrimaryNamespace());
    QVERIFY(!w.prefs.getLegacyValueCurrentNamespace("token"));
    // The window has to be initialised before the blank key is tried, otherwise the "not
    // initialised" error could come first and hide the one meant here.
    initWindow(w, AppWindowScope::primary());
    try {
      w.prefs.getString("   ");
      QFAIL("empty key");
    } catch (const AppException &e) {
      QCOMPARE(e.message(), QStringLiteral("存储 key 不能为空"));
    }
  }

  // Unscoped values from before the namespaces are copied into workspace_1 when the primary window
  // starts. It is a copy, not a move: the old entries must still be there afterwards.
  void legacyMigrationCopiesRegisteredKeysOnce() {
    TestClock clock;
    MemoryPreferenceBackend backend;
    backend.seed("settings_translation_enabled", true);
    backend.seed("token", "plain-token");
    backend.seed("settings_deepl_api_key", "plain-secret");
    backend.seed("window_scope.workspace_2.theme_mode", "dark");
    {
      Window w(clock, backend);
      initWindow(w, AppWindowScope::primary());
      QCOMPARE(backend.value("window_scope.workspace_1.settings_translation_enabled"), QVariant(true));
      // token is not a registered key, so the copy step passes it by.
      QVERIFY(!backend.contains("window_scope.workspace_1.token"));
      // secrets are not copied in plain form
      QVERIFY(!backend.contains("window_scope.workspace_1.settings_deepl_api_key"));
      // A key that already carries a namespace must not be taken for an old unscoped one and
      // wrapped in a second prefix.
      QVERIFY(!backend.contains("window_scope.workspace_1.window_scope.workspace_2.theme_mode"));
      QVERIFY(backend.contains("settings_translation_enabled"));
      QVERIFY(backend.contains("token"));
    }
    // The count is taken after the first start. The second window over the same backend must leave
    // it unchanged, which shows that the copy is not repeated and cannot overwrite newer scoped
    // values.
    const int writes = backend.count(Op::Write);
    Window again(clock, backend);
    initWindow(again, AppWindowScope::primary());
    QCOMPARE(backend.count(Op::Write), writes);
  }

  // The first start of a child namespace drops sign-in leftovers stored under its prefix and sets
  // a marker. Later starts see the marker and keep what the operator has saved since.
  void childNamespaceStartsSignedOutOnce() {
    TestClock clock;
    MemoryPreferenceBackend backend;
    for (const QString &key : ScopedPrefs::signInKeys()) backend.seed("window_scope.workspace_3." + key, "old");
    {
      Window w(clock, backend);
      // The secure store belongs to the Window, so the old secret has to be planted after
      // construction and before initialize(), which is the step that removes it.
      w.secure.put("window_scope.workspace_3.settings_deepl_api_key", "secret");
      initWindow(w, AppWindowScope::child(3, "w3"));
      for (const QString &key : ScopedPrefs::signInKeys())
        QVERIFY2(!backend.contains("window_scope.workspace_3." + key), qPrintable(key));
      // This marker is what makes the reset happen once. If it were not stored, the reopened
      // window below would wipe the remembered user name again.
      QCOMPARE(backend.value("window_scope.workspace_3.cs_login_independent_v1"), QVariant(true));
      QVERIFY(!w.secure.contains("window_scope.workspace_3.settings_deepl_api_key"));
      // The name is saved after the reset. Since the backend outlives this block, finding "op3" in
      // the reopened window proves the second start did not clear the sign-in keys.
      auto saved = start(w.prefs.setString("cs_login_remembered_username", "op3"));
      QTRY_VERIFY(saved->has_value());
    }
    Window reopened(clock, backend);
    initWindow(reopened, AppWindowScope::child(3, "w3"));
    QCOMPARE(*reopened.prefs.getString("cs_login_remembered_username"), QStringLiteral("op3"));
  }

  // A write that never answers is given up after 2000 ms. The value then goes to the fallback
  // store, the caller still gets true, and the window stays on the fallback from then on.
  void hangingWriteSwitchesToFallbackForGood() {
    TestClock clock;
    MemoryPreferenceBackend backend;
    Window w(clock, backend);
    initWindow(w, AppWindowScope::child(2, "w2"));
    // The hang is set after initialize(), because starting a child namespace writes its marker and
    // would otherwise hit the limit itself.
    backend.setHang(Op::Write, true);
    auto first = start(w.prefs.setString("theme_mode", "dark"));
    // 1999 ms is one short of the limit, so nothing may be answered yet; the single millisecond
    // added next reaches 2000 and triggers the switch.
    clock.advance(1999);
    QVERIFY(!first->has_value());
    clock.advance(1);
    QTRY_VERIFY(first->has_value());
    QVERIFY(**first);
    QVERIFY(w.prefs.usesFallback());
    QCOMPARE(*w.prefs.getString("theme_mode"), QStringLiteral("dark"));
    // The fallback holds the full namespaced key, as the platform store does, so windows that
    // share a fallback file do not collide.
    QCOMPARE(w.fallback.get("window_scope.workspace_2.theme_mode")->toString(), QStringLiteral("dark"));
    // The platform store works again from here on. The unchanged write count below shows that the
    // window does not go back to it, which would split values between two stores.
    backend.setHang(Op::Write, false);
    const int writes = backend.count(Op::Write);
    auto later = start(w.prefs.setString("theme_mode", "light"));
    QTRY_VERIFY(later->has_value());
    QCOMPARE(backend.count(Op::Write), writes);  // straight to the fallback
    QCOMPARE(*w.prefs.getString("theme_mode"), QStringLiteral("light"));
  }

  // An open that fails must not make initialize() fail: it completes, the window uses the
  // fallback, and no write of any sort reaches the broken backend.
  void failingWarmUpSwitches() {
    TestClock clock;
    MemoryPreferenceBackend backend;
    backend.setFailure(Op::Open, "disk gone");
    Window w(clock, backend);
    initWindow(w, AppWindowScope::primary());
    QVERIFY(w.prefs.usesFallback());
    auto ok = start(w.prefs.setString("theme_mode", "dark"));
    QTRY_VERIFY(ok->has_value());
    QCOMPARE(backend.count(Op::Write), 0);
  }

  // The time limit also covers writes made inside initialize(). A hang there may delay the start
  // of a window but must not block it.
  void hangingMigrationTimesOut() {
    TestClock clock;
    MemoryPreferenceBackend backend;
    backend.setImmediate(true);
    // The settings_ prefix makes this a registered key, which gives the primary window something
    // to copy and so a write that can hang.
    backend.seed("settings_a", "x");
    Window w(clock, backend);
    backend.setHang(Op::Write, true);
    auto done = startVoid(w.prefs.initialize(AppWindowScope::primary()));
    // The clock moves once, so the copy must already be waiting on its write by now. A limit that
    // started after this advance would never run out.
    clock.advance(2000);
    QTRY_VERIFY(*done);
    QVERIFY(w.prefs.usesFallback());
  }

  // The argument false asks to keep the user information. The token goes in both forms, unscoped
  // and under workspace_1, while both forms of user_info stay.
  void clearAuthArtifactsKeepsUserInfoWhenAsked() {
    TestClock clock;
    MemoryPreferenceBackend backend;
    backend.setImmediate(true);
    backend.seed("token", "t");
    backend.seed("user_info", "{}");
    backend.seed("window_scope.workspace_1.token", "t");
    backend.seed("window_scope.workspace_1.user_info", "{}");
    Window w(clock, backend);
    initWindow(w, AppWindowScope::primary());
    auto done = startVoid(w.prefs.clearAuthArtifactsCurrentNamespace(false));
    QTRY_VERIFY(*done);
    QVERIFY(!backend.contains("token"));
    QVERIFY(!backend.contains("window_scope.workspace_1.token"));
    QVERIFY(backend.contains("user_info"));
    QVERIFY(backend.contains("window_scope.workspace_1.user_info"));
  }

  // Secret keys are refused by ScopedPrefs and by the fallback store alike. A refusal is a result
  // of false, not an exception, so callers have to look at the answer.
  void secretsAreNeverWrittenPlain() {
    TestClock clock;
    MemoryPreferenceBackend backend;
    backend.setImmediate(true);
    backend.seed("token", "legacy");
    Window w(clock, backend);
    initWindow(w, AppWindowScope::primary());
    auto a = start(w.prefs.setString("token", "t"));
    auto b = start(w.prefs.setLegacyValueCurrentNamespace("token", "t"));
    auto c = start(w.prefs.setString("settings_deepl_api_key", "k"));
    // The fallback store is called directly with the namespaced key: it has to recognise the
    // secret name behind the prefix and not rely on ScopedPrefs to filter it.
    auto d = start(w.fallback.set("window_scope.workspace_1.token", "t"));
    QTRY_VERIFY(a->has_value() && b->has_value() && c->has_value() && d->has_value());
    QVERIFY(!**a && !**b && !**c && !**d);
    // Searching the joined list for a part of the name catches the secret under any prefix, not
    // just under the expected scoped key.
    QVERIFY(!backend.writtenKeys().join(',').contains("token"));
    QVERIFY(!backend.writtenKeys().join(',').contains("deepl"));
    QVERIFY(!w.fallback.containsKey("window_scope.workspace_1.token"));
    // the migration reads the old plain value and removes it after its secure copy
    QCOMPARE(*w.prefs.getUnscopedLegacyValue("token"), QStringLiteral("legacy"));
    // The order is read first, remove second. The plain value must stay readable until its copy is
    // made, or the secret would be lost.
    auto removed = start(w.prefs.removeUnscopedLegacyValue("token"));
    QTRY_VERIFY(removed->has_value());
    QVERIFY(!backend.contains("token"));
  }

  // --- the fallback file ---------------------------------------------------------------

  void fallbackFolderRule_data() {
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("roaming");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("folder");
    QTest::newRow("local") << "/l"
                           << "/r"
                           << "/h"
                           << "/l/RavovodChat";
    QTest::newRow("local blank") << "  "
                                 << "/r"
                                 << "/h"
                                 << "/r/RavovodChat";
    QTest::newRow("home") << ""
                          << ""
                          << " /h "
                          << "/h/RavovodChat";
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << "";
  }
  void fallbackFolderRule() {
    QFETCH(QString, local);
    QFETCH(QString, roaming);
    QFETCH(QString, home);
    QFETCH(QString, folder);
    // The environment belongs to the whole process, so the old values are kept and put back before
    // the first comparison. A failing QCOMPARE returns at once and would otherwise leave the
    // changed variables to the tests that follow.
    const QByteArray oldLocal = qgetenv("LOCALAPPDATA"), oldRoaming = qgetenv("APPDATA"), oldHome = qgetenv("HOME");
    qputenv("LOCALAPPDATA", local.toUtf8());
    qputenv("APPDATA", roaming.toUtf8());
    qputenv("HOME", home.toUtf8());
    const QString got = prefs_file::fallbackFolder();
    const QString file = prefs_file::fallbackFilePath();
    qputenv("LOCALAPPDATA", oldLocal);
    qputenv("APPDATA", oldRoaming);
    qputenv("HOME", oldHome);
    QCOMPARE(got, folder);
    // No folder must also mean no file path. An empty path is what tells the fallback store to
    // stay in memory, so a bare file name here would be wrong.
    QCOMPARE(file.isEmpty(), folder.isEmpty());
    if (!folder.isEmpty()) QCOMPARE(file, folder + "/preferences_fallback.json");
  }

  // Each JSON kind comes back as its matching type. Entries that cannot be a preference are
  // dropped without an error: the object "o", the null "z" and the blank key. The key " k " is
  // kept under its trimmed name.
  void fallbackFileIsRestoredByKind() {
    const QByteArray text = R"({"version":7,"values":{"t":"x","b":true,"i":5,"r":1.5,"l":["a","b"],)"
                            R"("o":{"n":1},"z":null,"   ":"blank"," k ":"trimmed"}})";
    QString error;
    const prefs_file::PrefMap map = prefs_file::parse(text, &error);
    QVERIFY(error.isEmpty());
    // The keys must come in the order of the text. A sorted map would give b, i, k, l, r, t, and
    // encoding it again would reorder the file.
    QCOMPARE(map.keys(), (QStringList{"t", "b", "i", "r", "l", "k"}));
    QCOMPARE(map.value("b")->typeId(), QMetaType::Bool);
    // A number without a fraction becomes a 64-bit integer, while 1.5 stays a double, so integers
    // do not pass through floating point.
    QCOMPARE(map.value("i")->typeId(), QMetaType::LongLong);
    QCOMPARE(map.value("r")->toDouble(), 1.5);
    QCOMPARE(map.value("l")->toStringList(), (QStringList{"a", "b"}));
    QCOMPARE(map.value("k")->toString(), QStringLiteral("trimmed"));
    // Broken JSON is reported through the error text. A well-formed document of the wrong shape,
    // such as the array below, gives an empty map.
    prefs_file::parse("{not json", &error);
    QVERIFY(!error.isEmpty());
    QVERIFY(prefs_file::parse("[1,2]").isEmpty());
  }

  // get() answers from what is loaded so far. Before initialize() it gives nothing even though the
  // file has a value, so callers that need stored values must await initialize() first.
  void fallbackGetDoesNotWaitForLoad() {
    QTemporaryDir dir;
    const QString path = dir.filePath("RavovodChat/preferences_fallback.json");
    QDir().mkpath(dir.filePath("RavovodChat"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(R"({"version":1,"values":{"app_locale":"en"}})");
    // Closing flushes the text to disk. The QFile object lives until the end of the test, so
    // without this the store could read an incomplete file.
    f.close();
    TestClock clock;
    FallbackPreferenceStore store(clock, path);
    QVERIFY(!store.get("app_locale"));
    auto done = startVoid(store.initialize());
    QTRY_VERIFY(*done);
    QVERIFY(store.isPersistent());
    QCOMPARE(store.get("app_locale")->toString(), QStringLiteral("en"));
  }

  // Each store must merge its change into what the file holds at that moment. If a store wrote its
  // own map instead, the last writer would erase the other window's keys.
  void twoWindowsShareTheFileWithoutErasingEachOther() {
    QTemporaryDir dir;
    const QString path = dir.filePath("RavovodChat/preferences_fallback.json");
    TestClock clock;
    FallbackPreferenceStore a(clock, path);
    FallbackPreferenceStore b(clock, path);
    auto a1 = start(a.set("window_scope.workspace_1.theme_mode", "dark"));
    auto b1 = start(b.set("window_scope.workspace_2.theme_mode", "light"));
    auto a2 = start(a.set("app_locale", "en"));  // queued behind a1 in A's chain
    QTRY_VERIFY(a1->has_value() && b1->has_value() && a2->has_value());
    // B removes its own key and adds another after A has written app_locale. The checks below then
    // show that A's two values survived both of B's later writes.
    auto b2 = start(b.remove("window_scope.workspace_2.theme_mode"));
    auto b3 = start(b.set("device_fingerprint_v1", "fp"));
    QTRY_VERIFY(b2->has_value() && b3->has_value());
    const prefs_file::PrefMap onDisk = prefs_file::parse(readFile(path));
    QCOMPARE(onDisk.value("window_scope.workspace_1.theme_mode")->toString(), QStringLiteral("dark"));
    QCOMPARE(onDisk.value("app_locale")->toString(), QStringLiteral("en"));
    QCOMPARE(onDisk.value("device_fingerprint_v1")->toString(), QStringLiteral("fp"));
    QVERIFY(!onDisk.contains("window_scope.workspace_2.theme_mode"));
    QVERIFY(readFile(path).contains("\"version\":1"));
    // nothing but the file itself is left in the folder (the write went through a rename)
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"preferences_fallback.json"});
  }

  // A file write that outlives its time limit: the writes queued behind it finish in the
  // same pass. Every writer is answered once, and the store carries on in memory.
  void writesBehindASlowFileWriteSettleOnce() {
    QTemporaryDir dir;
    TestClock clock;
    FallbackPreferenceStore store(clock, dir.filePath("RavovodChat/preferences_fallback.json"));
    auto init = startVoid(store.initialize());
    QTRY_VERIFY(*init);
    QVERIFY(store.isPersistent());

    // The expectation must be set before the warning appears. It also makes the warning mandatory,
    // since Qt Test fails a test whose expected message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("超时"));
    // The worker pool is held until the clock has passed the limit, so the write cannot
    // answer first: the time limit wins.
    PoolHold hold;
    // With the pool held, the first write cannot finish, and the next two line up behind it in the
    // store's chain.
    auto slow = start(store.set("app_locale", "en"));
    auto second = start(store.set("theme_mode", "dark"));
    auto third = start(store.remove("app_locale"));
    // The limit must pass before the pool is released. In the other order the file write could
    // finish first and the timeout path would not be tested.
    clock.advance(prefs::kStepLimitMs);
    hold.release();
    QTRY_VERIFY(slow->has_value() && second->has_value() && third->has_value());
    // The writers are told true although the file write ran out of time, because the values are
    // kept in memory. What is lost is persistence, as the next check shows.
    QVERIFY(**slow && **second && **third);
    QVERIFY(!store.isPersistent());
    // The three changes were applied in order: app_locale set, theme_mode set, app_locale removed.
    // That leaves theme_mode alone.
    QCOMPARE(store.keys(), QStringList{"theme_mode"});

    // Let any stray queued resume run, then write again.
    QTest::qWait(20);
    // A new write after the timeout shows that the chain is not stuck behind the abandoned one and
    // still gives an answer.
    auto later = start(store.set("device_fingerprint_v1", "fp"));
    QTRY_VERIFY(later->has_value());
    QVERIFY(**later);
    QCOMPARE(store.get("device_fingerprint_v1")->toString(), QStringLiteral("fp"));
  }

  // An empty path is a valid setup: writes succeed and can be read back, and isPersistent() tells
  // callers that nothing outlives the process.
  void memoryOnlyWithoutFolder() {
    TestClock clock;
    FallbackPreferenceStore store(clock, QString());
    auto ok = start(store.set("app_locale", "en"));
    QTRY_VERIFY(ok->has_value());
    QVERIFY(**ok);
    QVERIFY(!store.isPersistent());
    QCOMPARE(store.get("app_locale")->toString(), QStringLiteral("en"));
  }

  // GlobalPrefs follows the same 2000 ms rule as a window, but uses the key as it stands, without
  // a namespace.
  void globalPrefsHangingWriteFallsBack() {
    QTemporaryDir dir;
    TestClock clock;
    MemoryPreferenceBackend backend;
    FallbackPreferenceStore fallback(clock, dir.filePath("f.json"));
    GlobalPrefs prefs(clock, backend, fallback);
    auto init = startVoid(prefs.initialize());
    QTRY_VERIFY(*init);
    QVERIFY(!prefs.usesFallback());
    backend.setHang(Op::Write, true);
    auto ok = start(prefs.setString("app_locale", "en"));
    clock.advance(2000);
    QTRY_VERIFY(ok->has_value());
    QVERIFY(**ok);
    QVERIFY(prefs.usesFallback());
    QCOMPARE(*prefs.getString("app_locale"), QStringLiteral("en"));
  }

  // The number 5 sits where a string is expected. GlobalPrefs reports that as an AppException and
  // not as a missing value.
  void globalPrefsWrongKindIsAnError() {
    TestClock clock;
    MemoryPreferenceBackend backend;
    backend.seed("app_locale", 5);
    FallbackPreferenceStore fallback(clock, QString());
    GlobalPrefs prefs(clock, backend, fallback);
    auto init = startVoid(prefs.initialize());
    QTRY_VERIFY(*init);
    QVERIFY_THROWS_EXCEPTION(AppException, prefs.getString("app_locale"));
  }

  // The inner block destroys the first backend, so the value read later has to come from the file.
  // The folder p does not exist beforehand, so the write has to create it.
  void fileBackendKeepsKindsAcrossOpen() {
    QTemporaryDir dir;
    const QString path = dir.filePath("p/preferences.json");
    {
      FilePreferenceBackend backend(path);
      bool written = false;
      backend.write("k", true, [&](QString e) { written = e.isEmpty(); });
      QTRY_VERIFY(written);
    }
    FilePreferenceBackend reopened(path);
    bool opened = false;
    reopened.open([&](QString e) { opened = e.isEmpty(); });
    QTRY_VERIFY(opened);
    // The type is checked, not just the value, because a text or number that converts to true
    // would hide a lost kind.
    QCOMPARE(reopened.value("k")->typeId(), QMetaType::Bool);
  }

  // The file holds the operator's e-mail and phone and customers' texts: the operator's
  // alone, in a folder of the operator's alone, also when an older file was open to others.
  void fileAndFolderAreTheOperatorsAlone_data() {
    QTest::addColumn<bool>("olderFileOpenToOthers");
    QTest::newRow("new file") << false;
    QTest::newRow("older file 0644 in a 0755 folder") << true;
  }
  void fileAndFolderAreTheOperatorsAlone() {
    QFETCH(bool, olderFileOpenToOthers);
    QTemporaryDir dir;
    const QString folder = dir.filePath("RavovodChat");
    const QString path = folder + "/preferences.json";
    const auto openToOthers = QFileDevice::ReadOther | QFileDevice::ReadGroup;
    if (olderFileOpenToOthers) {
      QVERIFY(QDir().mkpath(folder));
      QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                openToOthers | QFileDevice::ExeGroup | QFileDevice::ExeOther));
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(R"({"version":1,"values":{}})");
      f.close();
      // The mode is set explicitly after the file is created, so the starting point is 0644
      // whatever umask the test runs under.
      QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | openToOthers));
    }
    prefs_file::applyChanges(path, {{"user_email", QVariant("a@b.c")}});
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask leaves out the separate "User" flags that Qt also reports for the current user,
    // which would break an exact comparison. What must remain is read and write for the owner on
    // the file, plus execute on the folder so it can be entered.
    QCOMPARE(QFileInfo(path).permissions() & (owner | others | QFileDevice::ExeOwner), owner);
    QCOMPARE(QFileInfo(folder).permissions() & (owner | others | QFileDevice::ExeOwner), owner | QFileDevice::ExeOwner);
    QCOMPARE(prefs_file::load(path).value("user_email")->toString(), QStringLiteral("a@b.c"));
  }

  // Writes of one key asked back to back land in the order asked: the file ends with the last
  // value (writes on worker threads of their own could land an earlier value last).
  void writesLandInTheOrderAsked() {
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    FilePreferenceBackend backend(path);
    constexpr int kWrites = 60;
    QList<int> answered;
    for (int i = 0; i < kWrites; ++i) {
      if (i % 10 == 4)
        backend.remove("session_display", [&answered, i](QString e) { answered << (e.isEmpty() ? i : -1); });
      else
        backend.write("session_display", QStringList{"name", QString::number(i)},
                      [&answered, i](QString e) { answered << (e.isEmpty() ? i : -1); });
      backend.write("theme_mode", i, [](QString) {});
    }
    QTRY_COMPARE(answered.size(), kWrites);
    QList<int> inOrder(kWrites);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    QCOMPARE(answered, inOrder);
    const prefs_file::PrefMap stored = prefs_file::load(path);
    QCOMPARE(stored.value("session_display")->toStringList(), (QStringList{"name", "59"}));
    QCOMPARE(stored.value("theme_mode")->toInt(), kWrites - 1);
  }

  // Writes that follow the process's own write start from what it wrote and encode again only
  // their own keys: after every step the file holds exactly what decoding the file as it was
  // before, applying the changes and encoding the whole map gives, also when the file was
  // changed, replaced or removed from outside in between (the same size included).
  // Steps: "s key=text", "i key=n", "d key=real", "b key=0|1", "l key=a|b", "r key" (a removal),
  // several joined by " ; " go into one write; "x <text>" writes the file from outside,
  // "u" removes it.
  void writesAfterOursMatchAFullRewrite_data() {
    QTest::addColumn<QStringList>("steps");
    // window_count is added, removed and added again while theme_mode is replaced in between, so
    // the position of the keys is tested along with their values.
    QTest::newRow("kinds, replaced in place, removed")
        << QStringList{"s theme_mode=dark", "i window_count=3 ; b tray=1", "l session_display=name|2",
                       "s theme_mode=light", "d zoom=1.25", "r window_count", "i window_count=4"};
    // Removing a key that is absent must leave valid content, including the last step, when no
    // values are left at all.
    QTest::newRow("a key nobody holds removed")
        << QStringList{"s app_locale=en", "r cs_workstation_account_badge_state_v1", "r app_locale", "r app_locale"};
    // The badge text holds quotes, a backslash and brackets, and is then replaced by a shorter
    // one. The other key adds text outside ASCII and a tab.
    QTest::newRow("texts that need escaping")
        << QStringList{"s badge={\"owner_scope\":\"a\\\"b\",\"n\":[1]}", "s \u540d\u5b57=\u5f20\u4e09\t",
                       "s badge={\"owner_scope\":\"c\"}"};
    // The first outside text differs from our own values by one digit, window_count 4 for 3. A
    // writer that trusted its remembered state would put the 3 back.
    QTest::newRow("another writer between ours")
        << QStringList{"s theme_mode=dark ; i window_count=3",
                       "x {\"version\":1,\"values\":{\"theme_mode\":\"dark\",\"window_count\":4}}",
                       "s app_locale=en", "x {\"version\":1,\"values\":{\"other\":true}}", "r other"};
    QTest::newRow("the file removed or emptied between ours")
        << QStringList{"s theme_mode=dark", "u", "i window_count=3", "x ", "s theme_mode=light"};
    // JSON has no infinity, so what is kept in memory after the first step can differ from what
    // the file decodes to. The later writes must agree with the file.
    QTest::newRow("a number JSON cannot hold, a key with blanks")
        << QStringList{"d zoom=inf", "s app_locale=en", "s  padded =x", "s app_locale=fr"};
  }
  // The expected result is worked out the slow way, by parsing the file, applying the changes and
  // encoding the whole map. It is compared byte for byte with what applyChanges left, after each
  // write and not just at the end.
  void writesAfterOursMatchAFullRewrite() {
    QFETCH(QStringList, steps);
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    auto valueOf = [](const QString &kind, const QString &text) -> QVariant {
      // Integers are made 64-bit, the type parse() gives them, so the comparison of values does
      // not fail on the type alone.
      if (kind == "i") return QVariant::fromValue<qint64>(text.toLongLong());
      if (kind == "d") return text == "inf" ? std::numeric_limits<double>::infinity() : text.toDouble();
      if (kind == "b") return text == "1";
      if (kind == "l") return text.split('|');
      return text;
    };
    for (const QString &step : steps) {
      if (step == "u") {
        QVERIFY(QFile::remove(path));
        continue;
      }
      if (step.startsWith("x ")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(step.mid(2).toUtf8());
        continue;
      }
      QList<prefs_file::Change> changes;
      for (const QString &part : step.split(" ; ")) {
        const QString kind = part.left(1);
        const QString rest = part.mid(2);
        // The first "=" splits key from text, so a text may contain more of them. A removal has
        // none, and the whole rest is then the key.
        const qsizetype eq = rest.indexOf('=');
        const QString key = eq < 0 ? rest : rest.left(eq);
        const QString text = eq < 0 ? QString() : rest.mid(eq + 1);
        // A change without a value means removal. An empty text is a different thing: a real value
        // to be stored.
        changes.append(kind == "r" ? prefs_file::Change{key, std::nullopt} : prefs_file::Change{key, valueOf(kind, text)});
      }
      // This must read the file before applyChanges runs, since the expected result starts from
      // the old content, including whatever an outside step left there.
      prefs_file::PrefMap expected = prefs_file::parse(QFile::exists(path) ? readFile(path) : QByteArray());
      for (const prefs_file::Change &c : changes) {
        if (c.value)
          expected.set(c.key, prefs_file::normaliseValue(*c.value));
        else
          expected.remove(c.key);
      }
      const prefs_file::PrefMap got = prefs_file::applyChanges(path, changes);
      QCOMPARE(readFile(path), prefs_file::encode(expected));
      // Comparing the key lists checks their order too, so the returned map has to match the
      // file's layout and not merely its content.
      QCOMPARE(got.keys(), expected.keys());
      for (const QString &key : expected.keys()) QCOMPARE(*got.value(key), *expected.value(key));
    }
  }

  // A file that does not decode is moved aside (never overwritten by the next write), logged,
  // and the store starts from defaults.
  void unreadableFileIsKeptAside_data() {
    // The rows cover text that is not valid JSON and valid JSON of the wrong shape: an array, and
    // an object without "values". Both sorts must be kept aside.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("cut short") << QByteArray(R"({"version":1,"values":{"app_locale":"en")");
    QTest::newRow("not an object") << QByteArray("[1,2]");
    QTest::newRow("no values") << QByteArray(R"({"version":1,"settings":{"app_locale":"en"}})");
    // The length is given because the data starts with a zero byte; taken as a C string it would
    // be empty and test something else.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe{\x01", 5);
  }
  void unreadableFileIsKeptAside() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("preferences.json");
    auto plant = [&] {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(content);
    };
    // The folder is listed anew at each call, so the same helper sees one copy after the open and
    // two after the later write.
    auto keptAside = [&] { return QDir(dir.path()).entryList({"preferences.json.corrupt-*"}, QDir::Files); };
    // The warning has to name both the original file and the copy, so that someone reading the log
    // can find the kept data.
    const QRegularExpression logged("preferences\\.json .*preferences\\.json\\.corrupt-");

    plant();
    FilePreferenceBackend backend(path);
    QTest::ignoreMessage(QtWarningMsg, logged);
    // The start value "pending" tells a callback that has not run from one that reported success,
    // which is an empty string.
    QString openError = "pending";
    backend.open([&](QString e) { openError = e; });
    QTRY_COMPARE(openError, QString());
    // Opening succeeds with no keys: an unreadable file costs the stored values but must not stop
    // the application or force the switch to the fallback.
    QVERIFY(backend.keys().isEmpty());
    QCOMPARE(keptAside().size(), 1);
    QCOMPARE(readFile(dir.filePath(keptAside().first())), content);
    // The file was moved and not copied. If it stayed in place, the next write would meet the same
    // broken content again.
    QVERIFY(!QFile::exists(path));

    QString writeError = "pending";
    backend.write("app_locale", "zh-CN", [&](QString e) { writeError = e; });
    QTRY_COMPARE(writeError, QString());
    QCOMPARE(prefs_file::load(path).keys(), QStringList{"app_locale"});

    // Broken again behind the open store's back: the write keeps this copy aside as well.
    plant();
    // An expected message is used up by one match, so the second warning needs its own
    // registration.
    QTest::ignoreMessage(QtWarningMsg, logged);
    writeError = "pending";
    backend.write("theme_mode", "dark", [&](QString e) { writeError = e; });
    QTRY_COMPARE(writeError, QString());
    // app_locale is gone although this backend wrote it a moment ago. The write starts from the
    // file on disk, not from the backend's memory, and the broken file counts as empty.
    QCOMPARE(prefs_file::load(path).keys(), QStringList{"theme_mode"});
    // The two copies need different names; a fixed name would let the second replace the first.
    QCOMPARE(keptAside().size(), 2);
    for (const QString &name : keptAside()) QCOMPARE(readFile(dir.filePath(name)), content);
  }
};

// This main creates a QCoreApplication without a GUI, which is enough for the event loop that the
// QTRY macros and queued answers depend on.
QTEST_GUILESS_MAIN(PreferencesTest)
#include "tst_preferences.moc"
