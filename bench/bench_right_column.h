#pragma once

// A notice panel opened through the home screen's right column, as the strip opens it:
// `HomeScreenState::switchRightPanel` in a frame of its own, the column's RightPanel over
// the screen's state (the column hidden while it shows nothing) and the shelf its spares
// wait on, as HomeShell holds them.
//   - with the spare: idle frames until the column's spare of that panel is made (counted,
//     and the slowest of them: the incubation's slices run in them), then the opening
//     frame, five frames after it, and the closing frame (which lets the panel go and starts
//     the next spare);
//   - without it: the new spare taken away in the frame after closing, the panel opened in
//     the next (the column then makes the panel in the opening frame, as it did before it
//     kept spares).
// The two alternate, twenty openings each (RAVOVOD_BENCH_OPENINGS=<n>).
//
// rightColumnFirstOpening is the process's first opening of a panel as the operator meets
// it: the column in a new window that then idles (its spares and whatever else the window
// does ahead made over idle frames) until it is settled, then the opening. Run before
// anything else of the bench has made a panel, it is the only figure here whose opening
// finds no type loaded and no glyph drawn by an earlier panel.
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <memory>

#include "bench_fonts.h"
#include "bench_frames.h"
#include "core/window/window_runtime.h"
#include "features/home/home_screen_state.h"
#include "qml_test_util.h"

namespace bench {

// The cards a list has made (its delegates of some size), shown or not: a spare's list is
// hidden with its panel.
inline int madeCards(const QQuickItem *list) {
  const auto *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
  if (!content) return 0;
  int n = 0;
  for (const QQuickItem *card : content->childItems()) n += card->height() > 0;
  return n;
}

// The bottom of the lowest card a list has made, in the list's coordinates at the top of
// its content.
inline qreal madeCardsBottom(const QQuickItem *list) {
  const auto *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
  if (!content) return 0;
  qreal bottom = 0;
  for (const QQuickItem *card : content->childItems())
    if (card->height() > 0) bottom = std::max(bottom, card->y() + card->height());
  return bottom - list->property("originY").toReal();
}

struct RightColumnPanel {
  QString panelId;     // the state's panel id ("notifications", "workstation-notifications")
  QString spareName;   // the column's spare loader
  QString listName;    // the panel's list
  QString account;     // the selected account
  int contentHeight = 860;
};

// The column as HomeShell holds it, in a window of its own (no shelf given yet).
inline std::unique_ptr<QObject> makeColumnWindow(WindowRuntime &runtime, const RightColumnPanel &p) {
  return qmltest::createFromText(
      runtime, QStringLiteral("import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                              "Window { width: 420; height: %1; color: AppTheme.colors.surface\n"
                              "  HomeScreenState { id: hs; objectName: \"homeScreenState\"; initialAccountId: \"%2\" }\n"
                              "  Item { anchors.fill: parent; visible: hs.rightPanelShown\n"
                              "    RightPanel { objectName: \"rightPanel\"; anchors.fill: parent; homeState: hs } }\n"
                              "  Item { objectName: \"shelf\"; width: 0; height: 0; clip: true; opacity: 0 } }")
                   .arg(p.contentHeight + 56)
                   .arg(p.account)
                   .toUtf8());
}

// The column's window made and shown as the program shows it (its incubation as the
// program's), with the state, the column (given its shelf after completion, so that a column
// without a shelf loads too) and the panel's spare loader found; `window` is null when it was
// not made.
struct ShownColumn {
  std::unique_ptr<QObject> owner;
  QQuickWindow *window = nullptr;
  HomeScreenState *state = nullptr;
  QQuickItem *column = nullptr;
  QQuickItem *spare = nullptr;
};

inline ShownColumn showColumnWindow(WindowRuntime &runtime, const RightColumnPanel &p) {
  ShownColumn c;
  c.owner = makeColumnWindow(runtime, p);
  c.window = qobject_cast<QQuickWindow *>(c.owner.get());
  if (!c.window) return c;
  incubateLikeTheProgram(runtime.engine(), c.window);
  c.window->show();
  c.state = qmltest::find<HomeScreenState>(c.owner.get(), QStringLiteral("homeScreenState"));
  c.column = qmltest::find<QQuickItem>(c.owner.get(), QStringLiteral("rightPanel"));
  c.column->setProperty("shelf",
                        QVariant::fromValue(qmltest::find<QQuickItem>(c.owner.get(), QStringLiteral("shelf"))));
  c.spare = qmltest::find<QQuickItem>(c.column, p.spareName);
  return c;
}

// A spare is made: its list has its height and its cards fill it, or every row has its card.
// A spare's list may make its cards over several idle frames before it takes its height.
inline bool spareReady(const QQuickItem *spare, const QString &listName) {
  if (!spare) return false;
  auto *panel = spare->property("item").value<QQuickItem *>();
  auto *list = panel ? qmltest::find<QQuickItem>(panel, listName) : nullptr;
  return list && list->height() > 0 && madeCards(list) > 0 &&
         (madeCardsBottom(list) >= list->height() || madeCards(list) >= list->property("count").toInt());
}

inline void rightColumnFirstOpening(WindowRuntime &runtime, const RightColumnPanel &p) {
  // The program has laid text out before its home screen shows (the sign-in screen): the
  // font database is read and the theme's family found (startPrimaryWindow's font warm-up).
  {
    QFont font(QStringLiteral("Noto Sans SC"));
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    std::printf("  first opening: the theme's font found before the window (%.0f px high)\n", QFontMetricsF(font).height());
  }
  const ShownColumn made = showColumnWindow(runtime, p);
  if (!made.window) {
    std::printf("  first opening: the window was not made\n");
    return;
  }
  QQuickWindow *quick = made.window;
  HomeScreenState *state = made.state;
  QQuickItem *spare = made.spare;
  FrameClock frames(quick);
  // The window's first frame (the column laid out and drawn) is the window's showing, not
  // idle time.
  const double shownMs = frames.frame([] {});
  const FramePhases shown = frames.last;
  // The window idles as the operator's does before the first opening: at least two seconds of
  // frames, until the spare is made and then 60 frames in a row have done next to nothing
  // (under 1 ms of CPU each), at most 5,000 frames. Each idle frame is paced to 16 ms of wall
  // time, as a window's frames are.
  // RAVOVOD_BENCH_OPEN_AFTER_IDLE=<k>: the opening comes after k idle frames instead, spare
  // made or not (k = 0: in the frame after the window's first): what the operator meets who
  // opens the panel as soon as the home screen shows.
  const int openAfter =
      qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPEN_AFTER_IDLE") ? qEnvironmentVariableIntValue("RAVOVOD_BENCH_OPEN_AFTER_IDLE") : -1;
  FrameStats idle;
  int quiet = 0, readyAt = -1;
  while (idle.ms.size() < 5000 && (openAfter < 0 || idle.ms.size() < openAfter)) {
    QElapsedTimer paced;
    paced.start();
    idle.add(frames.frame([] {}), frames);
    paceFrame(paced);
    if (readyAt < 0 && spareReady(spare, p.listName)) readyAt = int(idle.ms.size());
    quiet = frames.last.cpu < 1.0 ? quiet + 1 : 0;
    if (openAfter < 0 && idle.ms.size() >= 125 && readyAt >= 0 && quiet >= 60) break;
  }
  FrameStats opening, after;
  opening.add(frames.frame([&] { state->switchRightPanel(p.panelId); }), frames);
  const bool shownSpare = spare && spare->property("shown").toBool();
  for (int k = 0; k < 5; ++k) after.add(frames.frame([] {}), frames);
  const FramePhases &o = opening.phases.first();
  std::printf("  first opening after the window idled %lld frames (spare made by frame %d%s): %.2f ms, CPU %.2f ms "
              "(change %.2f, polish %.2f, sync %.2f, render %.2f)\n",
              static_cast<long long>(idle.ms.size()), readyAt, shownSpare ? ", shown" : ", not shown",
              opening.ms.first(), o.cpu, o.change, o.polish, o.sync, o.render);
  std::printf("  first opening, the window's first frame: %.2f ms, CPU %.2f ms\n", shownMs, shown.cpu);
  idle.printPhases("first opening, the idle frames before it", 3);
  after.printPhases("first opening, the five frames after it", 1);
  // Closed again, so that the bench's later phases start from a column that shows nothing.
  frames.frame([&] { state->switchRightPanel(p.panelId); });
  frames.frame([] {});
}

inline void rightColumnOpenings(WindowRuntime &runtime, const RightColumnPanel &p) {
  const ShownColumn made = showColumnWindow(runtime, p);
  if (!made.window) {
    std::printf("  right column: the window was not made\n");
    return;
  }
  QQuickWindow *quick = made.window;
  HomeScreenState *state = made.state;
  QQuickItem *column = made.column;
  QQuickItem *spare = made.spare;
  auto *content = qmltest::find<QQuickItem>(column, QStringLiteral("rightPanelContent"));
  FrameClock frames(quick);
  frames.frame([] {});

  // A column that keeps no spares (the code before them) is measured without.
  auto spareReady = [&] { return bench::spareReady(spare, p.listName); };
  auto toggle = [&] { state->switchRightPanel(p.panelId); };

  const int n = qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPENINGS") ? qEnvironmentVariableIntValue("RAVOVOD_BENCH_OPENINGS")
                                                                     : 20;
  FrameStats idle, withSpare, withoutSpare, after, closing;
  QList<int> spareFrames;
  int shownSpare = 0, madeWithout = 0, unready = 0;
  for (int i = 0; i < n; ++i) {
    if (!spare) {
      frames.frame([] {});
      withoutSpare.add(frames.frame(toggle), frames);
      madeWithout += content->property("item").value<QObject *>() != nullptr;
      for (int k = 0; k < 5; ++k) after.add(frames.frame([] {}), frames);
      closing.add(frames.frame(toggle), frames);
      continue;
    }
    // With the spare: idle frames until it is made.
    int waited = 0;
    while (!spareReady() && waited < 5000) {
      idle.add(frames.frame([] {}), frames);
      ++waited;
    }
    if (!spareReady()) ++unready;
    spareFrames << waited;
    withSpare.add(frames.frame(toggle), frames);
    shownSpare += spare->property("shown").toBool();
    for (int k = 0; k < 5; ++k) after.add(frames.frame([] {}), frames);
    closing.add(frames.frame(toggle), frames);
    // Without it: the new spare taken away in the frame after closing (its incubation may
    // finish within one of the controller's slices), the panel opened in the next.
    frames.frame([&] { spare->setProperty("active", false); });
    withoutSpare.add(frames.frame(toggle), frames);
    madeWithout += !spare->property("shown").toBool() && content->property("item").value<QObject *>() != nullptr;
    for (int k = 0; k < 5; ++k) after.add(frames.frame([] {}), frames);
    closing.add(frames.frame(toggle), frames);
  }
  std::printf("  right column: %d openings with the spare (%d showed it), %d without (%d made in the opening frame)\n",
              spare ? n : 0, shownSpare, n, madeWithout);
  if (!spareFrames.isEmpty()) {
    QList<int> sorted = spareFrames;
    std::sort(sorted.begin(), sorted.end());
    std::printf("  right column: the spare made in %d to %d idle frames (median %d)%s\n", sorted.first(), sorted.last(),
                sorted[sorted.size() / 2], unready ? ", some never" : "");
  }
  idle.printPhases("right column, idle frames while the spare is made", 1);
  withSpare.printPhases("right column, opening with the spare", 1);
  withoutSpare.printPhases("right column, opening without the spare", 1);
  after.printPhases("right column, the five frames after each opening", 1);
  closing.printPhases("right column, closing", 1);
}

// Notices that arrive while the spare waits: rounds of the spare made (and idle frames until
// ten in a row cost under 0.5 ms each: its list makes the rest of its cache buffer in them),
// `arrivals` notices arriving (`arrive`, given the round), the window's clock moved past the
// waiting panel's rebuild interval (`wait`), twenty idle frames, then the opening, the five
// frames after it and the closing. Rounds alternate with control rounds where nothing arrives.
// Printed: the GUI thread's CPU of the wait and the twenty frames summed (what the waiting
// spare did with the arrivals), the opening, and the frames after it.
inline void rightColumnArrivals(WindowRuntime &runtime, const RightColumnPanel &p, int arrivals,
                                const std::function<void(int round)> &arrive, const std::function<void()> &wait) {
  const ShownColumn made = showColumnWindow(runtime, p);
  if (!made.window || !made.spare) {
    std::printf("  arrivals: the window or its spare was not made\n");
    return;
  }
  HomeScreenState *state = made.state;
  QQuickItem *spare = made.spare;
  FrameClock frames(made.window);
  frames.frame([] {});
  auto toggle = [&] { state->switchRightPanel(p.panelId); };
  const int rounds = qEnvironmentVariableIsSet("RAVOVOD_BENCH_ARRIVAL_ROUNDS")
                         ? qEnvironmentVariableIntValue("RAVOVOD_BENCH_ARRIVAL_ROUNDS")
                         : 10;
  struct Kind {
    QList<double> waitingCpu;
    FrameStats opening, after;
  } with, without;
  int arrived = 0;
  for (int i = 0; i < 2 * rounds; ++i) {
    Kind &kind = i % 2 == 0 ? with : without;
    for (int waited = 0; !spareReady(spare, p.listName) && waited < 5000; ++waited) frames.frame([] {});
    // The rest of its cache buffer made: ten frames in a row under 0.5 ms of CPU each.
    for (int quiet = 0, k = 0; quiet < 10 && k < 1000; ++k) {
      frames.frame([] {});
      quiet = frames.last.cpu < 0.5 ? quiet + 1 : 0;
    }
    if (&kind == &with)
      for (int k = 0; k < arrivals; ++k) arrive(arrived++);
    // The rebuild that follows the changes runs in the wait (a timer of the window's clock),
    // and the list makes the cards of new rows then, outside a frame.
    const double waitStart = FrameClock::threadCpuMs();
    wait();
    double cpu = FrameClock::threadCpuMs() - waitStart;
    for (int k = 0; k < 20; ++k) {
      frames.frame([] {});
      cpu += frames.last.cpu;
    }
    kind.waitingCpu << cpu;
    kind.opening.add(frames.frame(toggle), frames);
    for (int k = 0; k < 5; ++k) kind.after.add(frames.frame([] {}), frames);
    frames.frame(toggle);
  }
  auto median = [](QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0.0 : v[v.size() / 2];
  };
  for (const auto &[name, kind] : {std::pair<const char *, const Kind &>{"arrived", with}, {"none arrived", without}}) {
    const QList<double> &cpu = kind.waitingCpu;
    std::printf("  arrivals (%d a round, %s): the wait and the twenty frames after it, CPU summed: median %.2f ms "
                "(%.2f to %.2f)\n",
                arrivals, name, median(cpu), *std::min_element(cpu.begin(), cpu.end()),
                *std::max_element(cpu.begin(), cpu.end()));
    QList<double> opening;
    for (const FramePhases &ph : kind.opening.phases) opening << ph.cpu;
    std::printf("  arrivals (%s): opening with the spare, CPU median %.2f ms (%.2f to %.2f)\n", name, median(opening),
                *std::min_element(opening.begin(), opening.end()), *std::max_element(opening.begin(), opening.end()));
    kind.after.printPhases(name[0] == 'a' ? "arrivals (arrived): the five frames after each opening"
                                          : "arrivals (none arrived): the five frames after each opening",
                           1);
  }
}

}  // namespace bench
