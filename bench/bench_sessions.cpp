// The session list over 1,000 and 10,000 sessions, through the window's real session store
// (loaded from the stand-in, seeded with N accounts) and the list screen in an offscreen
// window:
//   - a keystroke of the search (the store re-filters all sessions and the list model
//     applies the change as row removals and insertions), typing a name letter by letter
//     and deleting it again;
//   - a filter chip (status, sign-in, type), set and cleared;
//   - scrolling the whole list top to bottom in 96 px steps, one frame per step.
// Budgets: a keystroke or a chip under 20 ms; every scroll frame under 16 ms.
// The keystrokes and chips are timed twice: the store's change alone, and with the frame
// that shows it. The store-only changes end where they started (the search empty, the
// filters cleared) but leave the list's row changes queued for its next layout: a frame
// is drawn after them, so that each measured frame shows its own change only. Frames are
// split into their phases with the GUI thread's CPU time beside
// the wall time (RAVOVOD_BENCH_TRACE=<ms> writes each slower frame as it happens).
//
// Run: bench_sessions [N ...]      (default 1000 10000)
#include <QApplication>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QThread>
#include <cstdio>

#include "../tests/sidebar/sidebar_fixture.h"
#include "bench_frames.h"
#include "bench_measure.h"
#include "core/providers/session_provider.h"
#include "core/utils/local_time_zone.h"

namespace {

struct Series {
  QList<double> ms;
  void add(double v) { ms << v; }
  double worst() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double mean() const {
    double s = 0;
    for (double v : ms) s += v;
    return ms.isEmpty() ? 0 : s / double(ms.size());
  }
};

// Marks where the next part of the run starts in what Qt writes on stderr (the delegate
// model's and the QML engine's debug categories; bench/gc_phases.py reads these).
void phase(const char *name) { std::fprintf(stderr, "bench phase: %s\n", name); }

template <class F>
double timed(F &&f) {
  QElapsedTimer t;
  t.start();
  f();
  return double(t.nsecsElapsed()) / 1e6;
}

void run(int n) {
  TestClock clock;
  sidebartest::Window w(clock, true, n);
  SessionProvider &store = w.runtime->service<SessionProvider>();
  auto load = accounttest::startVoid(store.fetchSessions());
  if (!QTest::qWaitFor([&] { return load->done; }, 120'000) || store.sessionCount() != n) {
    std::printf("sessions %6d: the list did not load (%d)\n", n, store.sessionCount());
    return;
  }

  // The stand-in answers from a thread of its own from here on: on this thread, its work
  // (the list of 10,000 accounts made as JSON, the cards' pictures drawn as PNG) would land
  // in the measured frames, where a real backend costs the workstation nothing.
  QThread standInThread;
  standInThread.setObjectName(QStringLiteral("stand-in"));
  w.server.moveToThread(&standInThread);
  standInThread.start();
  // Back to this thread before the window (which owns the stand-in) is destroyed.
  const auto standInBack = qScopeGuard([&] {
    QMetaObject::invokeMethod(
        &w.server, [&] { w.server.moveToThread(QCoreApplication::instance()->thread()); },
        Qt::BlockingQueuedConnection);
    standInThread.quit();
    standInThread.wait();
  });

  QQuickWindow window;
  window.resize(720, 900);
  window.show();
  // As the program's windows do: the cards the list keeps ready beyond its edges are made
  // over the following frames, a few milliseconds in each, not all in the frame that needs
  // the visible ones.
  bench::incubateLikeTheProgram(w.runtime->engine(), &window);
  std::unique_ptr<QObject> root =
      qmltest::createFromText(*w.runtime, "import QtQuick\nimport Ravovod\nSessionListScreen { width: 720; height: 900 }");
  auto *screen = qobject_cast<QQuickItem *>(root.get());
  if (!screen) return;
  screen->setParentItem(window.contentItem());
  bench::FrameClock frames(&window);
  frames.frame([] {});
  auto *list = qmltest::find<QQuickItem>(screen, QStringLiteral("sessionList"));
  // The screen loads the list once when it opens: the measured phases start once that load
  // is in and drawn, so that no frame of theirs carries the reload (10,000 rows mapped, the
  // opening's cost, not a keystroke's or a scroll's).
  if (QTest::qWaitFor([&] { return store.isLoading(); }, 10'000) &&
      !QTest::qWaitFor([&] { return !store.isLoading(); }, 120'000))
    std::printf("sessions %6d: the screen's own load did not finish\n", n);
  // A large reply also asks for the allocator's spare memory to go back to the system three
  // seconds later (heap_release::soon): that one trim, about 30 ms of this thread on a busy
  // machine, is the load's cost too and is waited out here.
  for (int i = 0; i < 4; ++i) {
    QTest::qWait(1000);
    frames.frame([] {});
  }

  // What one card costs to make (a reset or a jump makes a screenful of them): 40 cards
  // made at once, after a first set that loads the types.
  double cardMs = 0;
  {
    const QByteArray qml =
        "import QtQuick\nimport Ravovod\nColumn { Repeater { model: 40; delegate: SessionCard { width: 680; "
        "displayName: \"name\"; initial: \"N\"; statusLabel: \"在线\"; areaName: \"US\"; labelName: \"VIP\"; "
        "subtitle: \"id_tt\"; loggedIn: true } } }";
    std::unique_ptr<QObject> warm = qmltest::createFromText(*w.runtime, qml);
    QElapsedTimer t;
    t.start();
    std::unique_ptr<QObject> made = qmltest::createFromText(*w.runtime, qml);
    cardMs = double(t.nsecsElapsed()) / 1e6 / 40;
  }
  // Typing a name that matches one session, then deleting it letter by letter.
  const QString name = w.demo.accounts().at(n / 2).username;
  Series keys;
  for (int i = 1; i <= name.size(); ++i) keys.add(timed([&] { store.updateSearchText(name.left(i)); }));
  for (int i = name.size() - 1; i >= 0; --i) keys.add(timed([&] { store.updateSearchText(name.left(i)); }));
  // The list applies the row changes queued by the keystrokes above in its next layout:
  // drawn here, so that the first measured frame does not carry them.
  frames.frame([] {});
  // The same with the list on screen: one frame per keystroke.
  phase("keystroke frames");
  bench::FrameStats keyFrames;
  for (int i = 1; i <= name.size(); ++i)
    keyFrames.add(frames.frame([&] { store.updateSearchText(name.left(i)); }), frames);
  for (int i = name.size() - 1; i >= 0; --i)
    keyFrames.add(frames.frame([&] { store.updateSearchText(name.left(i)); }), frames);

  Series chips;
  for (const char *status : {"on", "expired", "ban", "off"}) {
    chips.add(timed([&] { store.updateStatusFilter(QString::fromLatin1(status)); }));
    chips.add(timed([&] { store.updateStatusFilter(QString()); }));
  }
  for (const char *type : {"logged", "unlogged", "all"}) chips.add(timed([&] { store.updateFilterType(QString::fromLatin1(type)); }));
  for (const char *type : {"business", "ordinary", "all"})
    chips.add(timed([&] { store.updateAccountTypeFilter(QString::fromLatin1(type)); }));

  // As for the keystrokes: the store-only chips' row changes are drawn before the measured
  // frames.
  frames.frame([] {});
  // The same chips with the list on screen.
  phase("chip frames");
  bench::FrameStats chipFrames;
  for (const char *status : {"on", "expired", "ban", "off"}) {
    chipFrames.add(frames.frame([&] { store.updateStatusFilter(QString::fromLatin1(status)); }), frames);
    chipFrames.add(frames.frame([&] { store.updateStatusFilter(QString()); }), frames);
  }
  for (const char *type : {"logged", "unlogged", "all"})
    chipFrames.add(frames.frame([&] { store.updateFilterType(QString::fromLatin1(type)); }), frames);
  for (const char *type : {"business", "ordinary", "all"})
    chipFrames.add(frames.frame([&] { store.updateAccountTypeFilter(QString::fromLatin1(type)); }), frames);

  phase("scroll frames");
  bench::FrameStats scroll;
  const double viewHeight = list->height();
  frames.frame([] {});
  const double contentHeight = list->property("contentHeight").toDouble();
  for (double y = 0; y <= contentHeight - viewHeight; y += 96) {
    scroll.add(frames.frame([&] { list->setProperty("contentY", y); }), frames);
    // A long list's height is an estimate that grows as rows are made.
    if (scroll.ms.size() > 4000) break;
  }
  phase("report");
  std::printf(
      "sessions %6d: keystroke (%lld) worst %.2f ms mean %.2f ms | keystroke with frame worst %.2f ms mean %.2f ms | "
      "filter chip (%lld) worst %.2f ms mean %.2f ms | chip with frame worst %.2f ms mean %.2f ms | "
      "scroll %lld frames worst %.2f ms mean %.2f ms, over 16 ms: %d\n",
      n, qint64(keys.ms.size()), keys.worst(), keys.mean(), keyFrames.worst(), keyFrames.mean(), qint64(chips.ms.size()),
      chips.worst(), chips.mean(), chipFrames.worst(), chipFrames.mean(), qint64(scroll.ms.size()), scroll.worst(),
      scroll.mean(), scroll.over(16.0));
  std::printf("  a card made: %.3f ms\n", cardMs);
  // A keystroke's and a chip's budget is 20 ms with the frame that shows it.
  keyFrames.printPhases("keystroke", 3, 20.0);
  chipFrames.printPhases("chip", 3, 20.0);
  scroll.printPhases("scroll");
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
  QList<int> sizes;
  for (int i = 1; i < argc; ++i) sizes << QString::fromLocal8Bit(argv[i]).toInt();
  if (sizes.isEmpty()) sizes = {1000, 10000};
  for (int n : sizes) run(n);
  return 0;
}
