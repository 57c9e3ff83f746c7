#pragma once

// The notice lists the notice benchmarks load: workstation notices as the list reply of the
// stand-in, and TikTok notice records of one account.
#include <QString>
#include <boost/json.hpp>

#include "../tests/notice/notice_fixture.h"

namespace bench {

// `count` supervisor and system notices, newest first, 37 minutes apart: every third from a
// supervisor, every fourth unread, every fifth of high priority.
inline boost::json::object workstationNoticeList(qint64 nowMs, int count) {
  namespace bj = boost::json;
  bj::array list;
  for (int i = 0; i < count; ++i) {
    const bool supervisor = i % 3 == 0;
    bj::object o{{"id", QStringLiteral("wn-%1").arg(i).toStdString()},
                 {"type", supervisor ? "supervisor" : "system"},
                 {"title", QStringLiteral("工作台通知 %1").arg(i).toStdString()},
                 {"content", QStringLiteral("第 %1 条：请注意今日排班与账号授权状态，处理完毕后标记已读。").arg(i).toStdString()},
                 {"is_read", i % 4 != 0},
                 {"created_at", nowMs - qint64(i) * 37 * 60'000}};
    if (supervisor) o["sender_name"] = "王主管";
    if (i % 5 == 0) o["priority"] = "high";
    list.push_back(std::move(o));
  }
  return bj::object{{"notifications", std::move(list)}};
}

// `count` comments and likes on account `i`, a minute apart, synchronised into the window's
// notice holder (which keeps the newest 200).
inline void loadTikTokNotices(noticetest::Window &w, const TestClock &clock, int i, int count) {
  for (int k = 0; k < count; ++k)
    w.addRecord(i, QStringLiteral(R"({"account_id":%4,"interaction_id":"b%1","action_type":"%2","actor_user_id":"69%1",
      "actor_nickname":"Nick %1","content":"great video %1","created_at":%3})")
                       .arg(k)
                       .arg(k % 3 ? QStringLiteral("comment") : QStringLiteral("like"))
                       .arg(clock.nowMs() - qint64(k) * 60'000)
                       .arg(w.accountId(i))
                       .toUtf8());
  noticetest::settled(noticetest::run(w.notices().syncAccount(w.account(i), {.force = true})), 60'000);
}

}  // namespace bench
