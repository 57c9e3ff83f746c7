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
#include "core/utils/async.h"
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
};

QTEST_MAIN(WindowPlaceTest)
#include "tst_window_place.moc"
