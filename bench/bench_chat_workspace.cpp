// The chat workspace on screen (offscreen window, software renderer) through the real state
// holders against the stand-in (in-process): an account with 1,000 conversations in the
// list and one conversation whose cache holds 5,000 messages of many heights. Measured:
//   - opening that conversation: time until the list stands at its end and shows, and the
//     slowest frame on the way;
//   - scrolling the whole conversation list (all 1,000 rows) down and back up, 48 px per
//     frame: the slowest and the mean frame, and how many rows were made;
//   - scrolling the whole history from the end to the top, one step per frame: the slowest
//     and the mean frame, and whether the rows are reused (delegates destroyed on the way);
//   - a burst of 100 incoming messages while the operator reads at the end (one arrival per
//     frame): the slowest frame and the time per arrival;
//   - resident memory before the workspace, after opening and at the end.
//
// Run: bench_chat_workspace
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "../tests/chat_workspace/workspace_fixture.h"
#include "bench_frames.h"
#include "bench_measure.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/local_time_zone.h"

namespace {

using workspacetest::Options;
using workspacetest::Workspace;

QList<Message> history(qint64 nowMs, int count) {
  QList<Message> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    MessageFields f;
    f.id = QString::number(7000000000000000000LL + i);
    f.isMe = i % 3 == 1;
    f.senderId = f.isMe ? QStringLiteral("me") : QStringLiteral("peer");
    f.content = QStringLiteral("message %1").arg(i);
    for (int k = 0; k < (i * 7) % 5; ++k) f.content += QStringLiteral(" with a longer second part that wraps");
    f.timestampMs = nowMs - qint64(count - i) * 90'000;
    f.isRead = true;
    out << Message(f);
  }
  return out;
}

using FrameClock = bench::FrameClock;
using Stats = bench::FrameStats;

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  qputenv("QT_QUICK_BACKEND", "software");
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
  const qint64 bareKb = bench::residentKb();

  Options o;
  o.conversations = 1000;
  o.messages = 1;
  Workspace s(o);
  // The client lists the first page the backend serves (100 rows); the account's other
  // conversations go into the account's list as later pages would, so that the pane holds
  // all 1,000.
  {
    MessageState &state = s.mp().mutableState();
    const qint64 accountNumber = s.account.toLongLong();
    QList<Conversation> rows;
    for (const devbackend::DemoConversation &c : s.w.demo.conversations(accountNumber))
      rows.append(conversation_mapping::mapToConversation(c.toJson(), s.account, s.mp().mappingContext()));
    ConversationStore::sortConversationsInPlace(rows);
    state.accountConversations.insert(s.account, rows);
    state.conversations = rows;
    s.mp().notifyListeners();
  }
  s.w.until([&] {
    s.mp().conversationModel()->flush();
    return s.mp().conversationModel()->count() >= 1000;
  }, 20'000);
  s.flush();
  const qint64 listedKb = bench::residentKb();
  FrameClock frames(s.quickWindow);

  // The stand-in answers from a thread of its own from here on: on this thread its work (the
  // avatars of rows the list makes, drawn and encoded as PNG) would land in the measured
  // frames, where a real backend costs the workstation nothing.
  QThread standInThread;
  standInThread.setObjectName(QStringLiteral("stand-in"));
  s.w.server.moveToThread(&standInThread);
  standInThread.start();
  // Back to this thread before the window (which owns the stand-in) is destroyed.
  const auto standInBack = qScopeGuard([&] {
    QMetaObject::invokeMethod(
        &s.w.server, [&] { s.w.server.moveToThread(QCoreApplication::instance()->thread()); },
        Qt::BlockingQueuedConnection);
    standInThread.quit();
    standInThread.wait();
  });

  // The 5,000-message conversation: the second of the list, its history in the cache.
  const QList<Conversation> served = s.mp().getFilteredConversationsByAccount(s.account);
  const QString target = served.value(1)->id;
  s.mp().mutableState().records.setMessages(target, history(s.clock.nowMs(), 5000));

  // Phase marks on stderr, to line the engine's collection log up with the phases
  // (QT_LOGGING_RULES=qt.qml.gc.allocatorStats=true; bench/gc_phases.py counts them).
  auto phase = [](const char *name) { std::fprintf(stderr, "bench phase: %s\n", name); };
  phase("open");
  Stats open;
  QElapsedTimer openTimer;
  openTimer.start();
  open.ms << frames.frame([&] { s.mp().openListConversation(target); });
  while (openTimer.elapsed() < 10'000) {
    open.ms << frames.frame([&] { s.clock.advance(16); });
    QQuickItem *l = s.list();
    if (l && l->isVisible() && !s.scroll->viewportLocked() && l->property("count").toInt() >= 5000 &&
        l->property("atYEnd").toBool())
      break;
  }
  const double openMs = double(openTimer.nsecsElapsed()) / 1e6;
  for (int i = 0; i < 15; ++i) open.ms << frames.frame([&] { s.clock.advance(16); });
  const qint64 openedKb = bench::residentKb();

  // Scroll the whole conversation list, top to bottom in 48 px steps (one frame each).
  QQuickItem *pane = s.quick(QStringLiteral("conversationList"));
  QQuickItem *paneRoot = s.quick(QStringLiteral("conversationListPane"));
  const int paneMadeBefore = paneRoot ? paneRoot->property("createdDelegates").toInt() : 0;
  // What the rows at the top of the list draw: the software renderer's work on a frame that
  // moves them follows the number of pieces it places.
  int tiles = 0, tileDrawn = 0, tileClips = 0;
  if (QQuickItem *content = pane ? pane->property("contentItem").value<QQuickItem *>() : nullptr) {
    for (QQuickItem *row : content->childItems()) {
      if (row->objectName() != QLatin1String("conversationTile") || !row->isVisible()) continue;
      ++tiles;
      tileDrawn += bench::countDrawnItems(row);
      tileClips += bench::countClippingItems(row);
    }
  }
  phase("conversation list scroll");
  Stats paneScroll;
  int paneSteps = 0;
  if (pane) {
    while (paneSteps < 20'000 && !pane->property("atYEnd").toBool()) {
      const double y = pane->property("contentY").toDouble();
      paneScroll.add(frames.frame([&] { pane->setProperty("contentY", y + 48); }), frames);
      ++paneSteps;
      if (std::abs(pane->property("contentY").toDouble() - y) < 1) break;
    }
    while (paneSteps < 40'000 && !pane->property("atYBeginning").toBool()) {
      const double y = pane->property("contentY").toDouble();
      paneScroll.add(frames.frame([&] { pane->setProperty("contentY", y - 48); }), frames);
      ++paneSteps;
      if (std::abs(pane->property("contentY").toDouble() - y) < 1) break;
    }
  }
  const int paneMade = paneRoot ? paneRoot->property("createdDelegates").toInt() - paneMadeBefore : -1;

  // Scroll the whole history, one step of 240 px per frame (a brisk wheel). The operator
  // leaves the end by hand first: only the operator's own moves stop the list following it.
  QQuickItem *list = s.list();
  s.scrollBy(300);
  QList<QPointer<QQuickItem>> seen;
  QSet<QQuickItem *> seenRaw;
  phase("history scroll");
  Stats scroll;
  int steps = 0;
  int still = 0;
  while (steps < 20'000 && !list->property("atYBeginning").toBool() && still < 3) {
    const double y = list->property("contentY").toDouble();
    const double top = list->property("originY").toDouble();
    scroll.add(frames.frame([&] { list->setProperty("contentY", std::max(top, y - 240)); }), frames);
    still = std::abs(list->property("contentY").toDouble() - y) < 1 ? still + 1 : 0;
    ++steps;
    for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems()) {
      if (!seenRaw.contains(child)) {
        seenRaw.insert(child);
        seen << QPointer<QQuickItem>(child);
      }
    }
  }
  int destroyed = 0;
  for (const auto &p : seen)
    if (!p) ++destroyed;

  // Back to the end, then 100 arrivals, one per frame.
  for (int i = 0; i < 5; ++i) frames.frame([&] { s.scroll->jumpToLatestPressed(); s.clock.advance(16); });
  phase("burst");
  Stats burst;
  QElapsedTimer burstTimer;
  burstTimer.start();
  for (int i = 0; i < 100; ++i) {
    burst.add(frames.frame([&] {
      QList<Message> list = s.mp().mutableState().records.messages(target);
      MessageFields f;
      f.id = QString::number(8000000000000000000LL + i);
      f.senderId = QStringLiteral("peer");
      f.content = QStringLiteral("incoming %1").arg(i);
      f.timestampMs = s.clock.nowMs();
      list << Message(f);
      s.mp().mutableState().records.setMessages(target, list);
      s.mp().notifyListeners();
      s.clock.advance(16);
    }), frames);
  }
  const double burstMs = double(burstTimer.nsecsElapsed()) / 1e6;
  for (int i = 0; i < 10; ++i) burst.ms << frames.frame([&] { s.clock.advance(16); });
  phase("end");
  const bool atEnd = list->property("atYEnd").toBool();
  const qint64 endKb = bench::residentKb();

  std::printf(
      "conversations listed %d, open conversation %d rows\n"
      "open: at its end and shown after %.1f ms (%lld frames), slowest frame %.2f ms\n"
      "scroll the conversation list down and back up: %d frames of 48 px, slowest %.2f ms, mean %.2f ms, "
      "%d rows made; %d rows in the list at the top, %.1f drawn items and %.1f clipping items a row\n"
      "scroll the whole history: %d frames of 240 px, slowest %.2f ms, mean %.2f ms; "
      "%lld row items seen, %d of them destroyed on the way (the rest reused)\n"
      "burst of 100 incoming at the end: %.2f ms per arrival, slowest frame %.2f ms, still at the end: %s\n"
      "memory (RSS): %.1f MB at start, %.1f MB with 1,000 conversations listed, %.1f MB with the 5,000-row "
      "conversation open, %.1f MB at the end\n",
      s.mp().conversationModel()->count(), s.mp().messageModel()->count(), openMs,
      static_cast<long long>(open.ms.size()), open.worst(), paneSteps, paneScroll.worst(), paneScroll.mean(), paneMade, tiles,
      tiles ? double(tileDrawn) / tiles : 0.0, tiles ? double(tileClips) / tiles : 0.0, steps, scroll.worst(), scroll.mean(),
      static_cast<long long>(seen.size()), destroyed, burstMs / 100, burst.worst(), atEnd ? "yes" : "no",
      bareKb / 1024.0, listedKb / 1024.0, openedKb / 1024.0, endKb / 1024.0);
  paneScroll.printPhases("conversation list scroll");
  scroll.printPhases("history scroll");
  burst.printPhases("burst");
  return 0;
}
