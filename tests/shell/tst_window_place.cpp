// A workspace window's size and place across restarts: kept under the window's own
// namespace once the window has rested, put back by the next start, each window its own;
// a place no screen shows any more is not put back.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <memory>

#include "core/services/global_prefs.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/window_control.h"
#include "core/utils/async.h"
#include "core/utils/window_placement.h"
#include "main/window_place_keeper.h"
#include "test_clock.h"

namespace {

// One start's view of the shared store: its own GlobalPrefs over the one backend.
struct PlaceStart {
  GlobalPrefs prefs;
  explicit PlaceStart(TestClock &clock, MemoryPreferenceBackend &backend, FallbackPreferenceStore &fallback)
      : prefs(clock, backend, fallback) {
    auto done = std::make_shared<bool>(false);
    runDetached(
        [](QCoro::Task<void> t, std::shared_ptr<bool> d) -> QCoro::Task<void> {
          co_await std::move(t);
          *d = true;
        }(prefs.initialize(), done),
        QStringLiteral("test"));
    (void)QTest::qWaitFor([&] { return *done; }, 5000);
  }
};

}  // namespace

class WindowPlaceTest : public QObject {
  Q_OBJECT

 private slots:
  void aMovedWindowComesBackWhereItWas() {
    TestClock clock;
    MemoryPreferenceBackend backend;
    backend.setImmediate(true);
    FallbackPreferenceStore fallback(clock, QString());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect moved(area.x() + 30, area.y() + 20, 600, 420);
    const QRect other(area.x() + 60, area.y() + 40, 580, 400);
    {
      PlaceStart first(clock, backend, fallback);
      WindowPlaceKeeper primary(clock, first.prefs, QStringLiteral("workspace_1"));
      WindowPlaceKeeper child(clock, first.prefs, QStringLiteral("workspace_2"));
      QWindow a, b;
      QVERIFY(!primary.restore(&a, true));  // nothing kept yet
      primary.follow(&a);
      child.follow(&b);
      a.show();
      b.show();
      QVERIFY(QTest::qWaitForWindowExposed(&a) && QTest::qWaitForWindowExposed(&b));
      a.setGeometry(moved);
      b.setGeometry(other);
      QTRY_COMPARE(a.geometry(), moved);
      QTRY_COMPARE(b.geometry(), other);
      QVERIFY(!backend.contains(WindowPlaceKeeper::keyOf(QStringLiteral("workspace_1"))));  // not while it moves
      clock.advance(WindowPlaceKeeper::kSaveDelayMs);
      QTRY_VERIFY(backend.contains(WindowPlaceKeeper::keyOf(QStringLiteral("workspace_1"))));
      QTRY_VERIFY(backend.contains(WindowPlaceKeeper::keyOf(QStringLiteral("workspace_2"))));
    }
    PlaceStart second(clock, backend, fallback);
    WindowPlaceKeeper primary(clock, second.prefs, QStringLiteral("workspace_1"));
    WindowPlaceKeeper child(clock, second.prefs, QStringLiteral("workspace_2"));
    QWindow a, b;
    QVERIFY(primary.restore(&a, false));
    QVERIFY(child.restore(&b, false));
    QCOMPARE(a.geometry(), moved);
    QCOMPARE(b.geometry(), other);
  }

  // A place kept on a screen that is gone (or not a place at all) leaves the window to be
  // centred by the caller.
  void aPlaceNoScreenShowsIsNotPutBack_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("far left of every screen") << QStringLiteral("-20000,100,900,600");
    QTest::newRow("not a place") << QStringLiteral("wide");
  }
  void aPlaceNoScreenShowsIsNotPutBack() {
    QFETCH(QString, stored);
    TestClock clock;
    MemoryPreferenceBackend backend;
    backend.setImmediate(true);
    backend.seed(WindowPlaceKeeper::keyOf(QStringLiteral("workspace_1")), stored);
    FallbackPreferenceStore fallback(clock, QString());
    PlaceStart start(clock, backend, fallback);
    WindowPlaceKeeper keeper(clock, start.prefs, QStringLiteral("workspace_1"));
    QWindow w;
    const QRect before = w.geometry();
    QVERIFY(!keeper.restore(&w, false));
    QCOMPARE(w.geometry(), before);
  }

  // A window kept maximised starts maximised, around the normal geometry it had: the primary
  // (shown at once) and a further workspace (made maximised now, shown later by the start's
  // own show, which keeps the state). Its next save keeps both.
  void aWindowKeptMaximisedStartsMaximised_data() {
    QTest::addColumn<bool>("show");
    QTest::newRow("the primary, shown at once") << true;
    QTest::newRow("a further workspace, shown later") << false;
  }
  void aWindowKeptMaximisedStartsMaximised() {
    QFETCH(bool, show);
    TestClock clock;
    MemoryPreferenceBackend backend;
    backend.setImmediate(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal(area.x() + 40, area.y() + 30, 700, 500);
    const QString key = WindowPlaceKeeper::keyOf(QStringLiteral("workspace_1"));
    backend.seed(key, window_placement::formatKeptPlace({normal, true}));
    FallbackPreferenceStore fallback(clock, QString());
    PlaceStart start(clock, backend, fallback);
    WindowPlaceKeeper keeper(clock, start.prefs, QStringLiteral("workspace_1"));
    QWindow w;
    QVERIFY(keeper.restore(&w, show));
    keeper.follow(&w);
    QCOMPARE(w.isVisible(), show);
    // The start's own show after the first frame (both windows have one).
    showKeepingState(&w);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowStates() & Qt::WindowMaximized, Qt::WindowMaximized);
    clock.advance(WindowPlaceKeeper::kSaveDelayMs);
    QTRY_COMPARE(backend.value(key).value_or(QVariant()).toString(), window_placement::formatKeptPlace({normal, true}));
  }
};

QTEST_MAIN(WindowPlaceTest)
#include "tst_window_place.moc"
