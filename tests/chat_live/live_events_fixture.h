#pragma once

// The live chat's realtime suites: a signed-in window on the stand-in with the first account
// open (see livechat::Chat), plus pushing an event and waiting until its handler ran, and
// counting the requests the reloads make. Time runs on the TestClock; frames are real.
#include <QSignalSpy>
#include <QTest>

#include "../chat_writes/live_chat_fixture.h"
#include "core/providers/messages/history_loader.h"
#include "core/providers/messages/notice_store.h"
#include "core/providers/messages/write_queue.h"

namespace liveevents {

using chatstore::run;
using chatstore::settled;

inline const QString kListFrame = QStringLiteral("cs_chat_get_conversations");
inline const QString kHistoryFrame = QStringLiteral("cs_chat_get_messages");

struct Live : livechat::Chat {
  using livechat::Chat::Chat;

  // Pushes one event and waits until the provider's handler `handler` took it; an event
  // that waits in the realtime batch (typing, summaries, deletions, reactions, messages) is
  // then applied by letting the batch run.
  bool push(const QString &type, const boost::json::object &payload, const QString &handler) {
    const int before = live().calls().filter(handler + QLatin1Char(' ')).size();
    if (w.server.pushEvent(type, payload) != 1) return false;
    if (!w.until([&] { return live().calls().filter(handler + QLatin1Char(' ')).size() > before; })) return false;
    live().runPendingChatEvents();
    return true;
  }
  // Waits until `done` holds, applying what reaches the realtime batch meanwhile at once
  // (as push() does) instead of waiting for the batch's time.
  template <class F>
  bool settle(F done) {
    return w.until([&] {
      live().runPendingChatEvents();
      return done();
    });
  }
  int listFrames() const { return w.frames(kListFrame); }
  int historyFrames() const { return w.frames(kHistoryFrame); }
  QStringList calls(const QString &prefix) { return live().calls().filter(prefix); }
  QString secondAccount() { return QString::number(w.demo.accounts().at(1).id); }
};

}  // namespace liveevents
