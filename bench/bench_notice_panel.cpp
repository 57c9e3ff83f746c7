// The TikTok notice panel's model over a full notice list (the store's cap, 200 notices,
// all of one account) against the real chat core with that account's conversation list
// loaded (the conversations the action state of each card is matched against):
//   - building the panel's models from scratch (cards, type menu, header, composer);
//   - a rebuild after one notice turned read (one card changes: one dataChanged);
//   - the rebuild per filter change (unread only, one type).
// The panel must show in the next frame: a build well under 16 ms.
//
// Run: bench_notice_panel [conversations]      (default 300)
#include <QApplication>
#include <QSignalSpy>
#include <cstdio>

#include "../tests/notice/notice_fixture.h"
#include "bench_measure.h"
#include "features/notices/tiktok_notice_panel_state.h"
#include "core/utils/local_time_zone.h"

namespace {

using bench::perPassMs;

void run(int conversations) {
  TestClock clock;
  noticetest::Window w(clock, 2, false);
  w.signIn();
  w.quiet();
  for (int i = 0; i < 220; ++i)
    w.addRecord(0, QStringLiteral(R"({"account_id":%4,"interaction_id":"b%1","action_type":"%2","actor_user_id":"69%1",
      "actor_nickname":"Nick %1","content":"great video %1","created_at":%3})")
                       .arg(i)
                       .arg(i % 3 ? QStringLiteral("comment") : QStringLiteral("like"))
                       .arg(clock.nowMs() - qint64(i) * 60'000)
                       .arg(w.accountId(0))
                       .toUtf8());
  noticetest::settled(noticetest::run(w.notices().syncAccount(w.account(0), {.force = true})), 60'000);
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
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
  const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
  run(n > 0 ? n : 300);
  return 0;
}
