// The workstation notice panel over a full list of 300 supervisor and system notices from
// the stand-in, against the real chat core's notice store:
//   - building the panel's model from scratch (timeline rows, header, detail);
//   - a rebuild after one notice turned read (one row changes) and with nothing changed;
//   - a section filter switch and back;
//   - the panel on screen (420 x 860, offscreen): its first frame with the timeline's
//     delegates, a filter switch with its frame, and scrolling the whole timeline in 96 px
//     steps, one frame per step.
// Budgets: the panel shows in the next frame (a build well under 16 ms) and every scroll
// frame stays under 16 ms.
//
// With RAVOVOD_BENCH_IDLE_FIRST=1 the on-screen part begins with the program's own sequence:
// the theme's font found as the program finds it, the right column in a new window that idles
// until settled (the longest idle frame reported), then the process's first opening of the
// panel; the later phases' "first" frame then finds the types loaded. Without it the first
// frame is the panel made straight after its window shows. RAVOVOD_BENCH_OPEN_AFTER_IDLE=<k>
// opens it after k idle frames, spare made or not; RAVOVOD_BENCH_FIRST_OPENING_ONLY=1 stops
// after that opening.
//
// Run: bench_workstation_panel [notices]      (default 300)
#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <cstdio>

#include "../tests/notifications/notices_fixture.h"
#include "bench_frames.h"
#include "bench_right_column.h"
#include "bench_measure.h"
#include "bench_notice_data.h"
#include "features/notices/workstation_notice_panel_state.h"
#include "qml_test_util.h"
#include "core/utils/local_time_zone.h"

namespace {

using bench::perPassMs;

std::unique_ptr<WorkstationNoticePanelState> makePanel(notices::Window &w) {
  auto st = std::make_unique<WorkstationNoticePanelState>();
  st->setRuntime(w.runtime.get());
  st->setProperty("autoStart", false);
  st->bind(w.messages.get(), &w.notices());
  st->componentComplete();
  return st;
}

void run(int count) {
  TestClock clock;
  notices::Window w(clock, 1);
  w.quiet();
  w.replyWith(bench::workstationNoticeList(clock.nowMs(), count));
  w.fetch();

  const double buildMs = perPassMs(30, [&] { makePanel(w); });
  auto st = makePanel(w);
  QCoreApplication::processEvents();
  const int rows = st->notices()->count();

  QString unread;
  for (const auto &row : st->notices()->rows())
    if (!row.isRead) {
      unread = row.id;
      break;
    }
  QSignalSpy changes(st->notices(), &QAbstractItemModel::dataChanged);
  QSignalSpy resets(st->notices(), &QAbstractItemModel::modelReset);
  // The store marks it (request, then the local state) while the panel hears nothing; the
  // measured rebuild is the one that change would schedule.
  w.messages->blockSignals(true);
  w.messages->markNoticeRead(unread);
  if (!QTest::qWaitFor([&] { return w.messages->getWorkstationNotificationById(unread)->isRead; }, 10'000))
    std::fprintf(stderr, "the notice was not marked read after 10 s: the rebuild below is not of a marked notice\n");
  w.messages->blockSignals(false);
  const double oneMs = perPassMs(1, [&] { st->rebuild(); });
  const double steadyMs = perPassMs(50, [&] { st->rebuild(); });
  const double filterMs = perPassMs(20, [&] {
    st->setFilter(QStringLiteral("supervisor"));
    st->setFilter(QStringLiteral("all"));
  }) / 2;

  std::printf("workstation panel: %d notices\n", rows);
  std::printf("  build from scratch: %.3f ms\n", buildMs);
  std::printf("  one notice read: rebuild %.3f ms, %lld dataChanged, %lld resets\n", oneMs,
              static_cast<long long>(changes.size()), static_cast<long long>(resets.size()));
  std::printf("  rebuild with nothing changed: %.3f ms\n", steadyMs);
  std::printf("  section filter switch: %.3f ms\n", filterMs);

  // The column's panels find the chat core in the window's runtime, where the program's
  // window root puts it.
  MessageProvider *messages = w.messages.get();
  auto giveTheRuntimeItsChatCore = [&] {
    if (!w.messages) return;
    w.runtime->provide<MessageProvider>(std::unique_ptr<MessageProvider>(messages));
    (void)w.messages.release();  // the runtime owns it now
  };
  const bench::RightColumnPanel column{QStringLiteral("workstation-notifications"),
                                       QStringLiteral("workstationNoticeSpare"), QStringLiteral("workstationTimeline"),
                                       messages->activeAccountId()};
  // RAVOVOD_BENCH_IDLE_FIRST=1: the process's first panel is opened through the column after
  // its window has idled (as the operator's window does before the first opening), with the
  // theme's font found as the program finds it; the panel made directly below then finds its
  // types loaded and its fonts looked up.
  if (qEnvironmentVariableIntValue("RAVOVOD_BENCH_IDLE_FIRST") == 1) {
    giveTheRuntimeItsChatCore();
    bench::rightColumnFirstOpening(*w.runtime, column);
    // RAVOVOD_BENCH_FIRST_OPENING_ONLY=1: that opening alone.
    if (qEnvironmentVariableIntValue("RAVOVOD_BENCH_FIRST_OPENING_ONLY") == 1) return;
  }

  // On screen.
  auto window = qmltest::createFromText(
      *w.runtime, "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                  "Window { width: 420; height: 860; color: AppTheme.colors.surface\n"
                  "  property Component panel: Component { WorkstationNotificationPanel { anchors.fill: parent } } }");
  auto *quick = qobject_cast<QQuickWindow *>(window.get());
  bench::incubateLikeTheProgram(w.runtime->engine(), quick);
  quick->show();
  bench::FrameClock frames(quick);
  frames.frame([] {});
  QQuickItem *panel = nullptr;
  const double firstMs = frames.frame([&] {
    auto *component = window->property("panel").value<QQmlComponent *>();
    panel = qobject_cast<QQuickItem *>(component->beginCreate(qmlContext(window.get())));
    panel->setParentItem(quick->contentItem());
    auto *state = qmltest::find<WorkstationNoticePanelState>(panel, QStringLiteral("workstationNoticePanelState"));
    state->bind(messages, &w.notices());
    component->completeCreate();
  });
  const double firstCpu = frames.last.cpu;
  // Again, with the types loaded (the way the home screen's right panel opens it after the
  // first time).
  delete panel;
  frames.frame([] {});
  double secondCreateMs = 0;
  struct Steps {
    double begin = 0, bind = 0, complete = 0;
  } secondSteps;
  auto openAgain = [&] {
    QElapsedTimer made;
    made.start();
    auto *component = window->property("panel").value<QQmlComponent *>();
    panel = qobject_cast<QQuickItem *>(component->beginCreate(qmlContext(window.get())));
    const double begun = double(made.nsecsElapsed()) / 1e6;
    panel->setParentItem(quick->contentItem());
    auto *state = qmltest::find<WorkstationNoticePanelState>(panel, QStringLiteral("workstationNoticePanelState"));
    state->bind(messages, &w.notices());
    const double bound = double(made.nsecsElapsed()) / 1e6;
    component->completeCreate();
    secondCreateMs = double(made.nsecsElapsed()) / 1e6;
    secondSteps = {begun, bound - begun, secondCreateMs - bound};
  };
  const double secondMs = frames.frame(openAgain);
  const bench::FramePhases second = frames.last;
  // Twenty more openings, for a steadier figure.
  const bench::FrameStats openings = bench::repeatOpenings(frames, [&] { delete panel; }, openAgain);
  auto *state = qmltest::find<WorkstationNoticePanelState>(panel, QStringLiteral("workstationNoticePanelState"));
  auto *list = qmltest::find<QQuickItem>(panel, QStringLiteral("workstationTimeline"));
  auto *cards = list->property("contentItem").value<QQuickItem *>();
  const int itemsOpened = bench::countItems(panel);
  const bench::ListCards openedCards = bench::listCards(list);
  bench::FrameStats after;
  for (int i = 0; i < 5; ++i) after.add(frames.frame([] {}), frames);
  const int itemsSettled = bench::countItems(panel);
  const int cardsSettled = int(cards->childItems().size());
  bench::FrameStats filter;
  for (int i = 0; i < 5; ++i) {
    filter.add(frames.frame([&] { state->setFilter(QStringLiteral("system")); }), frames);
    filter.add(frames.frame([&] { state->setFilter(QStringLiteral("all")); }), frames);
  }
  for (int i = 0; i < 20; ++i) frames.frame([] {});  // the cross-fade ends
  bench::FrameStats scroll;
  const qreal end = list->property("contentHeight").toReal() - list->height();
  for (qreal y = 0; y <= end; y += 96) scroll.add(frames.frame([&] { list->setProperty("contentY", y); }), frames);

  std::printf("  on screen: first frame with the panel %.2f ms (CPU %.2f, its types loaded on the way unless the column "
              "opened first), again %.2f ms (%d rows)\n",
              firstMs, firstCpu, secondMs, int(list->property("count").toInt()));
  openings.printPhases("openings", 0);
  std::printf("  items: %d in the panel after its opening frame, %d after five more (%d cards made)\n", itemsOpened,
              itemsSettled, cardsSettled);
  std::printf("  cards: %d made by the opening frame, %d of them in view\n", openedCards.made, openedCards.inView);
  std::printf("  the second opening's frame: made %.2f ms (objects %.2f, state bound %.2f, bindings and rows %.2f), "
              "polish %.2f, sync %.2f, render %.2f (CPU %.2f)\n",
              secondCreateMs, secondSteps.begin, secondSteps.bind, secondSteps.complete, second.polish, second.sync,
              second.render, second.cpu);
  after.printPhases("after the opening", 1);
  std::printf("  filter switch with its frame: worst %.2f ms, mean %.2f ms\n", filter.worst(), filter.mean());
  filter.printPhases("filter", 1);
  std::printf("  scroll: %lld frames, worst %.2f ms, mean %.2f ms, over 16 ms: %d\n",
              static_cast<long long>(scroll.ms.size()), scroll.worst(), scroll.mean(), scroll.over(16.0));
  scroll.printPhases("scroll");
  delete panel;

  // Through the right column, as the strip opens it.
  giveTheRuntimeItsChatCore();
  bench::rightColumnOpenings(*w.runtime, column);
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  local_time_zone::pinSystemZone();  // as the program starts
  bench::renderOncePerFrameIfAsked();  // RAVOVOD_BENCH_RENDER_ONCE=1: no read-back, one render a frame
  QApplication app(argc, argv);
  if (qEnvironmentVariableIntValue("RAVOVOD_BENCH_IDLE_FIRST") == 1) bench::substituteThemeFontAsTheProgram();
  const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
  run(n > 0 ? n : 300);
  return 0;
}
