// The TikTok notice panel's model over a full notice list (the store's cap, 200 notices,
// all of one account) against the real chat core with that account's conversation list
// loaded (the conversations the action state of each card is matched against):
//   - building the panel's models from scratch (cards, type menu, header, composer);
//   - a rebuild after one notice turned read (one card changes: one dataChanged);
//   - the rebuild per filter change (unread only, one type);
//   - the panel on screen (420 x 860, offscreen): its first frame, its second opening's
//     frame (types loaded), a read filter switch with its frame, and scrolling the whole
//     list in 96 px steps, one frame per step.
// The panel must show in the next frame: a build well under 16 ms, and every frame (opening,
// filter switch, scroll) under 16 ms of the GUI thread's CPU.
//
// With RAVOVOD_BENCH_IDLE_FIRST=1 the on-screen part begins with the program's own sequence:
// the theme's font found as the program finds it, the right column in a new window that idles
// until settled (the longest idle frame reported), then the process's first opening of the
// panel; the later phases' "first" frame then finds the types loaded. Without it the first
// frame is the panel made straight after its window shows. RAVOVOD_BENCH_OPEN_AFTER_IDLE=<k>
// opens it after k idle frames, spare made or not; RAVOVOD_BENCH_FIRST_OPENING_ONLY=1 stops
// after that opening.
//
// RAVOVOD_BENCH_ARRIVALS=<k>: after the right column's openings, rounds in which k notices
// arrive while the column's spare waits, then the opening (bench_right_column.h).
//
// Run: bench_notice_panel [conversations]      (default 300)
#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <cstdio>

#include "../tests/notice/notice_fixture.h"
#include "bench_frames.h"
#include "bench_right_column.h"
#include "bench_measure.h"
#include "bench_notice_data.h"
#include "qml_test_util.h"
#include "features/notices/tiktok_notice_panel_state.h"
#include "core/utils/local_time_zone.h"

namespace {

using bench::perPassMs;

void run(int conversations) {
  TestClock clock;
  noticetest::Window w(clock, 2, false);
  w.signIn();
  w.quiet();
  bench::loadTikTokNotices(w, clock, 0, 220);
  w.quiet();
  for (int i = 0; i < conversations; ++i) w.demo.addConversation(w.accountId(0), QStringLiteral("69%1").arg(i * 2));
  noticetest::settled(noticetest::run(w.messages->loadConversations(w.account(0))), 60'000);

  TikTokNoticePanelState st;
  st.setRuntime(w.runtime.get());
  st.setProperty("autoStart", false);
  st.setAccountId(w.account(0));
  st.bind(&w.notices(), w.messages.get(), w.accounts);
  st.componentComplete();

  // From scratch: a new panel each pass.
  const double buildMs = perPassMs(30, [&] {
    TikTokNoticePanelState fresh;
    fresh.setRuntime(w.runtime.get());
    fresh.setProperty("autoStart", false);
    fresh.setAccountId(w.account(0));
    fresh.bind(&w.notices(), w.messages.get(), w.accounts);
    fresh.componentComplete();
  });
  const int cards = st.notices()->count();

  // One notice turns read: the rows that change (the queued rebuilds of the set-up ran first).
  QCoreApplication::processEvents();
  st.rebuild();
  TikTokNotice first;
  for (const auto &row : st.notices()->rows())
    if (!row.isRead) {
      first = w.notices().find(row.id, row.accountId).value_or(TikTokNotice());
      break;
    }
  QSignalSpy changes(st.notices(), &QAbstractItemModel::dataChanged);
  QSignalSpy inserts(st.notices(), &QAbstractItemModel::rowsInserted);
  QSignalSpy resets(st.notices(), &QAbstractItemModel::modelReset);
  w.notices().markReadLocal(first.id, first.accountId);
  const double oneMs = perPassMs(1, [&] { st.rebuild(); });
  const double steadyMs = perPassMs(50, [&] { st.rebuild(); });

  const double filterMs = perPassMs(20, [&] {
    st.setUnreadOnly(true);
    st.setUnreadOnly(false);
  }) / 2;

  std::printf("notice panel: %d cards, %d conversations of the account\n", cards,
              int(w.messages->getAllConversationsByAccount(w.account(0)).size()));
  std::printf("  build from scratch: %.3f ms\n", buildMs);
  std::printf("  one notice read: rebuild %.3f ms, %lld dataChanged, %lld inserts, %lld resets\n", oneMs,
              static_cast<long long>(changes.size()), static_cast<long long>(inserts.size()),
              static_cast<long long>(resets.size()));
  std::printf("  rebuild with nothing changed: %.3f ms\n", steadyMs);
  std::printf("  read filter switch: %.3f ms\n", filterMs);

  // The column's panels find the chat core in the window's runtime, where the program's
  // window root puts it.
  MessageProvider *messages = w.messages.get();
  auto giveTheRuntimeItsChatCore = [&] {
    if (!w.messages) return;
    w.runtime->provide<MessageProvider>(std::unique_ptr<MessageProvider>(messages));
    (void)w.messages.release();  // the runtime owns it now
  };
  const bench::RightColumnPanel column{QStringLiteral("notifications"), QStringLiteral("tiktokNoticeSpare"),
                                       QStringLiteral("noticeList"), w.account(0)};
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

  // On screen: the panel made the way the home screen's right column makes it.
  auto window = qmltest::createFromText(
      *w.runtime, "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                  "Window { width: 420; height: 860; color: AppTheme.colors.surface\n"
                  "  property Component panel: Component { TikTokNotificationPanel { anchors.fill: parent } } }");
  auto *quick = qobject_cast<QQuickWindow *>(window.get());
  bench::incubateLikeTheProgram(w.runtime->engine(), quick);
  quick->show();
  bench::FrameClock frames(quick);
  frames.frame([] {});
  QQuickItem *panel = nullptr;
  double madeMs = 0;
  auto open = [&] {
    QElapsedTimer made;
    made.start();
    auto *component = window->property("panel").value<QQmlComponent *>();
    panel = qobject_cast<QQuickItem *>(component->beginCreate(qmlContext(window.get())));
    panel->setParentItem(quick->contentItem());
    panel->setProperty("accountId", w.account(0));
    auto *state = qmltest::find<TikTokNoticePanelState>(panel, QStringLiteral("tiktokNoticePanelState"));
    state->setProperty("autoStart", false);
    state->bind(&w.notices(), messages, w.accounts);
    component->completeCreate();
    madeMs = double(made.nsecsElapsed()) / 1e6;
  };
  const double firstMs = frames.frame(open);
  const bench::FramePhases firstFrame = frames.last;
  // Again, with the types loaded (the way the right column opens it after the first time).
  delete panel;
  frames.frame([] {});
  const double secondMs = frames.frame(open);
  const bench::FramePhases second = frames.last;
  // Twenty more openings, for a steadier figure.
  const bench::FrameStats openings = bench::repeatOpenings(frames, [&] { delete panel; }, open);
  const double secondMadeMs = madeMs;
  // The frames after the opening (anything made later shows there).
  auto *state = qmltest::find<TikTokNoticePanelState>(panel, QStringLiteral("tiktokNoticePanelState"));
  auto *list = qmltest::find<QQuickItem>(panel, QStringLiteral("noticeList"));
  auto *cardItems = list->property("contentItem").value<QQuickItem *>();
  const int itemsOpened = bench::countItems(panel);
  const bench::ListCards openedCards = bench::listCards(list);
  bench::FrameStats after;
  for (int i = 0; i < 5; ++i) after.add(frames.frame([] {}), frames);
  const int itemsSettled = bench::countItems(panel);
  const int cardsSettled = int(cardItems->childItems().size());
  bench::FrameStats filter;
  for (int i = 0; i < 5; ++i) {
    filter.add(frames.frame([&] { state->setUnreadOnly(true); }), frames);
    filter.add(frames.frame([&] { state->setUnreadOnly(false); }), frames);
  }
  for (int i = 0; i < 20; ++i) frames.frame([] {});  // the cross-fade ends
  bench::FrameStats scroll;
  const qreal end = list->property("contentHeight").toReal() - list->height();
  for (qreal y = 0; y <= end; y += 96) scroll.add(frames.frame([&] { list->setProperty("contentY", y); }), frames);

  std::printf("  on screen: first frame with the panel %.2f ms (CPU %.2f, its types loaded on the way unless the column "
              "opened first), again %.2f ms "
              "(%d cards)\n",
              firstMs, firstFrame.cpu, secondMs, int(list->property("count").toInt()));
  std::printf("  the second opening's frame: made %.2f ms, polish %.2f, sync %.2f, render %.2f (CPU %.2f)\n",
              secondMadeMs, second.polish, second.sync, second.render, second.cpu);
  openings.printPhases("openings", 0);
  std::printf("  items: %d in the panel after its opening frame, %d after five more (%d cards made)\n", itemsOpened,
              itemsSettled, cardsSettled);
  std::printf("  cards: %d made by the opening frame, %d of them in view\n", openedCards.made, openedCards.inView);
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

  // RAVOVOD_BENCH_ARRIVALS=<k>: k new notices of the account arrive in real time while the
  // spare waits, before each opening of some rounds (see rightColumnArrivals).
  if (const int arrivals = qEnvironmentVariableIntValue("RAVOVOD_BENCH_ARRIVALS"); arrivals > 0) {
    const auto arrive = [&](int n) {
      w.notices().handleNoticeReceived(boost::json::object{
          {"account_id", w.account(0).toStdString()},
          {"interaction_id", QStringLiteral("arrived-%1").arg(n).toStdString()},
          {"action_type", n % 3 ? "comment" : "like"},
          {"actor_user_id", QStringLiteral("68%1").arg(n).toStdString()},
          {"actor_nickname", QStringLiteral("Late %1").arg(n).toStdString()},
          {"content", QStringLiteral("arrived while the panel waited %1").arg(n).toStdString()},
          {"created_at", clock.nowMs() + n}});
    };
    bench::rightColumnArrivals(*w.runtime, column, arrivals, arrive,
                               [&] { clock.advance(TikTokNoticePanelState::kStandbyRebuildMs); });
  }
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
