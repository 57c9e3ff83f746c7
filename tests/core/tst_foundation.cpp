// The building blocks every subsystem relies on: the test clock, JSON readers, failure
// texts, detached coroutines, per-window runtimes and the log of bursts of one failure.
#include <QSignalSpy>
#include <QTest>

#include "core/json/json.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/coalesced_run.h"
#include "core/utils/recurring_failure_log.h"
#include "core/utils/repeated_log.h"
#include "core/window/window_host.h"
#include "qml_test_util.h"
#include "test_clock.h"

namespace {
// Has one constructor for each way into a runtime: service() builds it from the WindowRuntime, and
// the number marks an instance handed over through provide().
struct Counter {
  explicit Counter(WindowRuntime &) {}
  explicit Counter(int v) : value(v) {}
  int value = 0;
};
// Remembers the runtime that built it, so a test can tell which window a service belongs to. The
// pointer is not owned and must not be used after that runtime is gone.
class PerWindowService : public QObject {
 public:
  explicit PerWindowService(WindowRuntime &rt) : runtime(&rt) {}
  WindowRuntime *runtime;
};
}  // namespace

// Timing tests run on a TestClock, where time moves only through advance(), so they can check the
// millisecond before a deadline and the deadline itself without waiting. Window tests work on real
// runtimes. WindowHost and the crash sink are shared by the whole process, so a test that opens
// windows there or sets a sink has to undo it before it ends, or the next test starts with its
// leftovers.
class FoundationTest : public QObject {
  Q_OBJECT
 private slots:
  void testClockFiresTimersInOrderWithoutSleeping() {
    TestClock clock;
    const qint64 start = clock.nowMs();
    QList<QString> fired;
    auto a = clock.createTimer();
    auto b = clock.createTimer();
    a->setSingleShot(true);
    connect(a.get(), &Timer::timeout, this, [&] { fired << QStringLiteral("a@%1").arg(clock.nowMs() - start); });
    connect(b.get(), &Timer::timeout, this, [&] { fired << QStringLiteral("b@%1").arg(clock.nowMs() - start); });
    a->start(300);
    b->start(200);  // repeating
    // One jump covers three deadlines: b at 200, a at 300 and b again at 400. Each handler must
    // see the clock at its own deadline, not at 450. The next run of b is due at 600, which leaves
    // 150.
    clock.advance(450);
    QCOMPARE(fired, (QList<QString>{"b@200", "a@300", "b@400"}));
    QCOMPARE(clock.nowMs() - start, 450);
    QVERIFY(!a->isActive());
    QCOMPARE(b->remainingMs(), 150);
    b->stop();
    // With a spent and b stopped, a long jump must add nothing to the three entries.
    clock.advance(1000);
    QCOMPARE(fired.size(), 3);
  }

  void testClockSleepResumesCoroutine() {
    TestClock clock;
    bool done = false;
    // The lambda is kept in a named variable because the coroutine reaches its captures through it
    // after the sleep. Called as a temporary, it would be gone by then.
    auto co = [&]() -> QCoro::Task<void> {
      co_await clock.sleep(30'000);
      done = true;
    };
    runDetached(co(), QStringLiteral("test"));
    clock.advance(29'999);
    QVERIFY(!done);
    clock.advance(1);
    QVERIFY(done);
  }

  void singleShotSkipsDestroyedContext() {
    TestClock clock;
    int calls = 0;
    // Deleted by hand before the 100 ms are up, so the deadline passes with no context left and
    // the call has to be dropped.
    auto *context = new QObject;
    clock.singleShot(100, context, [&] { ++calls; });
    delete context;
    clock.advance(200);
    QCOMPARE(calls, 0);
  }

  void detachedCoroutineFailureIsReportedNotThrown() {
    QStringList reports;
    crash::setSink([&](const crash::Report &r) { reports << r.source + "|" + r.error; });
    auto failing = []() -> QCoro::Task<void> {
      throw AppException(QStringLiteral("加载失败: 超时"));
      // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
      // the call itself, before runDetached had a task to watch.
      co_return;
    };
    runDetached(failing(), QStringLiteral("coroutine:test"));
    // The sink refers to the local list, so it must be taken out before the test returns.
    crash::setSink({});
    QCOMPARE(reports, QStringList{"coroutine:test|Exception: 加载失败: 超时"});
  }

  void exceptionTextForms() {
    AppException e(QStringLiteral("发送消息失败: 网络超时"));
    QCOMPARE(e.toString(), QStringLiteral("Exception: 发送消息失败: 网络超时"));
    // The marker is removed from the middle of a text too, where a wrapped failure carries it. The
    // next check shows that one marker goes and a second one stays.
    QCOMPARE(displayText(QStringLiteral("保存失败: Exception: 服务器错误")), QStringLiteral("保存失败: 服务器错误"));
    QCOMPARE(displayText(QStringLiteral("Exception: a Exception: b")), QStringLiteral("a Exception: b"));
  }

  void jsonParseErrorIsReadable() {
    try {
      // The document is cut off after the colon. The label passed in must open the message, so
      // that a reader learns which data was bad.
      json::parse("{\"a\":", QStringLiteral("账号列表"));
      QFAIL("no throw");
    } catch (const AppException &e) {
      QVERIFY(e.message().startsWith(QStringLiteral("账号列表 解析失败: ")));
    }
    QVERIFY(!json::tryParse("nope").has_value());
  }

  // Wire JSON nests at most 32 deep: the recursive walks over parsed values rely on it.
  void wireJsonDepthIsBounded() {
    // nest(2) gives [[]], so the argument is the exact depth and 32 against 33 tests the limit
    // itself. The row of 100,000 must be refused without exhausting the stack.
    const auto nest = [](int levels) { return QByteArray(levels, '[') + QByteArray(levels, ']'); };
    QVERIFY(json::tryParse(nest(32)).has_value());
    QVERIFY(!json::tryParse(nest(33)).has_value());
    QVERIFY(!json::tryParse(nest(100'000)).has_value());
    QVERIFY_THROWS_EXCEPTION(AppException, json::parse(nest(33)));
  }

  // Many requests while a run is in flight: one run more, after it; a failed run does not
  // lose the queued one; nothing starts once the owner is gone.
  void coalescedRunKeepsOneInFlightAndOneQueued() {
    TestClock clock;
    int started = 0;
    bool failNext = false;
    auto run = std::make_unique<CoalescedRun>(QStringLiteral("test"), [&]() -> QCoro::Task<void> {
      ++started;
      // The flag is read and cleared as the run starts, so it fails that one run and not the
      // queued one after it.
      const bool fail = std::exchange(failNext, false);
      co_await clock.sleep(1000);
      if (fail) throw AppException(QStringLiteral("boom"));
    });
    // The first request starts a run at once; the other 9,999 fold into a single queued one. That
    // one starts when the first ends at 1000 ms, which makes two starts in total.
    for (int i = 0; i < 10'000; ++i) run->request();
    QCOMPARE(started, 1);
    QVERIFY(run->isQueued());
    clock.advance(1000);
    QCOMPARE(started, 2);
    QVERIFY(!run->isQueued());
    clock.advance(1000);
    QCOMPARE(started, 2);
    QVERIFY(!run->isRunning());

    QStringList reports;
    crash::setSink([&](const crash::Report &r) { reports << r.source + "|" + r.error; });
    // Set before the request, because a run reads the flag as it starts.
    failNext = true;
    run->request();
    run->request();
    clock.advance(1000);  // the first fails (logged); the queued one still runs
    crash::setSink({});
    QCOMPARE(reports, QStringList{"test|Exception: boom"});
    QCOMPARE(started, 4);
    clock.advance(1000);
    QVERIFY(!run->isRunning());

    // The first request makes start number five and the second is queued. Destroying the owner
    // during the sleep must drop the queued one, so the count stays at five.
    run->request();
    run->request();
    run.reset();
    clock.advance(2000);
    QCOMPARE(started, 5);
  }

  // -1 is what the test passes as the default for a missing number, and also its own mark for a
  // flag that cannot be read.
  void jsonTolerantReads_data() {
    QTest::addColumn<QByteArray>("doc");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("number");
    QTest::addColumn<int>("flag");  // -1 absent, 0 false, 1 true
    QTest::newRow("camel alias") << QByteArray(R"({"userName":" Ann ","n":"42","b":"yes"})") << "Ann" << 42LL << 1;
    // The text "null" counts as missing, so the reader moves on to the next name and finds Bob.
    QTest::newRow("null text absent") << QByteArray(R"({"user_name":"null","userName":"Bob","n":7.0,"b":0})") << "Bob"
                                      << 7LL << 0;
    QTest::newRow("undefined and empty") << QByteArray(R"({"user_name":"undefined","userName":"","b":"on"})") << ""
                                         << -1LL << 1;
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. Reading the text by way of a
    // double would give a neighbouring number.
    QTest::newRow("non-zero number is true") << QByteArray(R"({"user_name":12,"n":"9007199254740993","b":2})")
                                             << "12" << 9007199254740993LL << 1;
    // An unknown word is false, not absent; the null in the next row is absent.
    QTest::newRow("word other than yes") << QByteArray(R"({"b":"nah"})") << "" << -1LL << 0;
    QTest::newRow("null bool") << QByteArray(R"({"b":null})") << "" << -1LL << -1;
  }
  void jsonTolerantReads() {
    QFETCH(QByteArray, doc);
    QFETCH(QString, text);
    QFETCH(qlonglong, number);
    QFETCH(int, flag);
    const json::value v = json::parse(doc);
    const auto &o = v.as_object();
    QCOMPARE(json::readString(o, {"user_name", "userName"}), text);
    QCOMPARE(json::readInt(o, {"n"}, -1), number);
    const auto b = json::readBool(o, {"b"});
    QCOMPARE(b.has_value() ? int(*b) : -1, flag);
  }

  // The id has 19 digits, more than a double keeps, so it has to stay an integer from the parser
  // to the text.
  void jsonKeepsDocumentOrderAndLargeIds() {
    const json::value v = json::parse(R"({"z":1,"a":2,"id":7355608123456789012})");
    QStringList keys;
    for (const auto &kv : v.as_object()) keys << json::toQString(kv.key());
    QCOMPARE(keys, (QStringList{"z", "a", "id"}));
    QCOMPARE(json::readId(v.as_object(), {"id"}), QStringLiteral("7355608123456789012"));
  }

  void jsonVariantRoundTrip() {
    const json::value v = json::parse(R"({"a":[1,"x",true,null],"b":{"c":2.5}})");
    const QVariant var = json::toVariant(v);
    // The integer 1 must not come back as a floating number, and null must keep its place in the
    // list. The keys are in alphabetical order already, so this does not show whether the document
    // order survives.
    QCOMPARE(json::serialize(json::fromVariant(var)), QByteArray(R"({"a":[1,"x",true,null],"b":{"c":2.5E0}})"));
  }

  void twoRuntimesHoldSeparateServices() {
    auto &host = WindowHost::instance();
    WindowRuntime *one = host.createWindow(AppWindowScope::primary());
    WindowRuntime *two = host.createWindow(AppWindowScope::child(2, QStringLiteral("w2")));
    auto &s1 = one->service<PerWindowService>();
    auto &s2 = two->service<PerWindowService>();
    QVERIFY(&s1 != &s2);
    QCOMPARE(s1.runtime, one);
    // Asking again returns the same object: a service is built once for each runtime.
    QCOMPARE(&one->service<PerWindowService>(), &s1);
    // The storage name comes from the window's number 2, not from its id w2.
    QCOMPARE(two->scope().storageNamespace, QStringLiteral("workspace_2"));
    QVERIFY(one->engine() != two->engine());
    QCOMPARE(WindowRuntime::fromEngine(two->engine()), two);
    QCOMPARE(host.primary(), one);

    // QML in each engine sees its own window.
    auto a = qmltest::createFromText(*one, "import QtQuick\nimport Ravovod\nItem { property string ns: WindowContext.storageNamespace }");
    auto b = qmltest::createFromText(*two, "import QtQuick\nimport Ravovod\nItem { property string ns: WindowContext.storageNamespace }");
    QVERIFY(a && b);
    QCOMPARE(a->property("ns").toString(), QStringLiteral("workspace_1"));
    QCOMPARE(b->property("ns").toString(), QStringLiteral("workspace_2"));
    // The items go before closeAll, so that none outlives the window whose engine created it.
    a.reset();
    b.reset();
    host.closeAll();
    QVERIFY(host.windows().isEmpty());
  }

  void servicesAreTornDownInReverseOrder() {
    QStringList log;
    // The destructor writes through sink without a check, so sink must be set before the runtime
    // ends. The list stands outside the inner block and outlives both services.
    struct A {
      explicit A(WindowRuntime &) {}
      ~A() { (*sink) << "A"; }
      QStringList *sink = nullptr;
    };
    struct B {
      explicit B(WindowRuntime &) {}
      ~B() { (*sink) << "B"; }
      QStringList *sink = nullptr;
    };
    {
      // Leaving the block destroys the runtime. A was asked for first and goes last, so a service
      // can still use an earlier one while it is torn down.
      WindowRuntime rt(AppWindowScope::primary());
      rt.service<A>().sink = &log;
      rt.service<B>().sink = &log;
    }
    QCOMPARE(log, (QStringList{"B", "A"}));
  }

  void providedInstanceWins() {
    WindowRuntime rt(AppWindowScope::primary());
    QVERIFY(rt.provide(std::make_unique<Counter>(5)));
    QCOMPARE(rt.service<Counter>().value, 5);
    // A second instance is refused and the first stays in use.
    QVERIFY(!rt.provide(std::make_unique<Counter>(6)));
  }

  void interWindowCallsAreQueued() {
    auto &host = WindowHost::instance();
    WindowRuntime *one = host.createWindow(AppWindowScope::primary());
    host.createWindow(AppWindowScope::child(2, QStringLiteral("w2")));
    bool handled = false;
    // The handler answers through reply and not by a return value, since the caller has long moved
    // on when it runs.
    host.setCallHandler(host.window(QStringLiteral("w2")),
                        [&](const QString &method, const QVariantMap &args, std::function<void(QVariant)> reply) {
                          handled = true;
                          reply(method + ":" + args.value("theme_mode").toString());
                        });
    QVariant answer;
    host.post(QStringLiteral("w2"), QStringLiteral("app.theme.sync"), {{"theme_mode", "dark"}},
              [&](QVariant a) { answer = a; });
    QVERIFY(!handled);  // never inside the caller's stack
    QTRY_COMPARE(answer.toString(), QStringLiteral("app.theme.sync:dark"));
    // Starts with a valid value, so that an invalid one proves the callback ran. A post to an
    // unknown window must still be answered, with an empty QVariant.
    QVariant missing = QStringLiteral("unset");
    host.post(QStringLiteral("nope"), QStringLiteral("x"), {}, [&](QVariant a) { missing = a; });
    QTRY_VERIFY(!missing.isValid());
    Q_UNUSED(one);
    host.closeAll();
  }

  void placeholderLoads() {
    WindowRuntime rt(AppWindowScope::primary());
    auto item = qmltest::create(rt, QStringLiteral("main/StartupPlaceholder.qml"));
    QVERIFY(item);
    QCOMPARE(qmltest::textOf(item.get(), QStringLiteral("placeholderTitle")), QStringLiteral("Ravovod"));
  }

  // A burst of one failure is one line and, when the burst is over, one count; another
  // failure in between is logged on its own; after the window the same failure is news again.
  void repeatedFailureIsLoggedOnceWithACount() {
    TestClock clock;
    QStringList lines;
    RepeatedLog log(clock, [&](const QString &line) { lines << line; }, 60'000);
    // The first report is written at once and the other 42 are counted.
    for (int i = 0; i < 43; ++i) log.report("locked", QStringLiteral("secure store: token failed locked"));
    log.report("denied", QStringLiteral("connect failed (account 7): denied"));
    // Reports are grouped by key, not by text: account 8 adds to the burst of account 7, and the
    // count line shows the latest text.
    log.report("denied", QStringLiteral("connect failed (account 8): denied"));
    QCOMPARE(lines, (QStringList{"secure store: token failed locked", "connect failed (account 7): denied"}));
    clock.advance(59'999);
    QCOMPARE(lines.size(), 2);
    clock.advance(1);
    QCOMPARE(lines.mid(2), (QStringList{"secure store: token failed locked (60 秒内又重复 42 次)",
                                        "connect failed (account 8): denied (60 秒内又重复 1 次)"}));
    lines.clear();
    // The window before has closed, so this is written at once. With no repeat in the new window,
    // its end adds nothing.
    log.report("locked", QStringLiteral("secure store: token failed locked"));
    clock.advance(60'000);
    QCOMPARE(lines, QStringList{"secure store: token failed locked"});  // alone: no count line
  }

  // A failure that keeps coming back every 10 s: reminded at a doubling pace up to the
  // longest wait, each key on its own; a recovery is said once, and only for a failing key.
  void recurringFailureIsRemindedAtASlowingPace() {
    TestClock clock;
    QStringList lines;
    RecurringFailureLog log(clock, [&](const QString &, const QString &line) { lines << line; }, 60'000, 240'000);
    QList<qint64> saidAt;
    for (qint64 t = 0; t <= 900'000; t += 10'000) {
      // Comparing the number of lines before and after the call shows whether this very failure
      // was written, and so at what time.
      const qsizetype before = lines.size();
      log.failed("a", "down", QStringLiteral("a down"));
      if (lines.size() > before) saidAt << t;
      clock.advance(10'000);
    }
    // 0, then waits of 1, 2, 4, 4, 4 … minutes.
    QCOMPARE(saidAt, (QList<qint64>{0, 60'000, 180'000, 420'000, 660'000, 900'000}));
    // The count includes the failure that triggers the reminder: 10 to 60 s makes 6, and 70 to 180
    // s makes 12.
    QCOMPARE(lines.at(1), RecurringFailureLog::reminder(QStringLiteral("a down"), 6));
    QCOMPARE(lines.at(2), QStringLiteral("a down (上次记录后又失败 12 次)"));
    lines.clear();
    log.failed("b", "down", QStringLiteral("b down"));  // another key is news
    log.failed("a", "refused", QStringLiteral("a refused"));  // another reason is news
    // Same key, same reason, no time passed: nothing is written.
    log.failed("a", "refused", QStringLiteral("a refused"));
    log.cleared("c", QStringLiteral("c up"));  // never failed: nothing to say
    log.cleared("a", QStringLiteral("a up"));
    log.cleared("a", QStringLiteral("a up"));
    log.failed("a", "refused", QStringLiteral("a refused"));  // after a recovery: news again
    QCOMPARE(lines, (QStringList{"b down", "a refused", "a up", "a refused"}));
    // a failed again after its recovery, b never recovered, and clearing c did not make it a known
    // failure.
    QVERIFY(log.isFailing("a") && log.isFailing("b") && !log.isFailing("c"));
  }
};

QTEST_MAIN(FoundationTest)
#include "tst_foundation.moc"
