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
// Knobs for the opening: RAVOVOD_BENCH_OPEN_TRACE=1 prints every frame of it (with the rows the
// list shows against those it made; RAVOVOD_BENCH_OPEN_ROWS=1 lists them), RAVOVOD_BENCH_OPEN_ONLY=1
// ends the run after it, RAVOVOD_BENCH_OPEN_ANOTHER_FIRST=1 opens a 40-message conversation before
// (the row types made once already), RAVOVOD_BENCH_INCUBATE=1 gives the engine the window's
// incubation controller as the program does (rows kept ready beyond the view made in slices),
// RAVOVOD_BENCH_WARMED=1 starts the opening once the chat text warm-up's idle steps are over (as
// an operator who opens a conversation seconds after the workspace shows meets them; without it
// the steps, a frame apart, fall into the opening's frames), RAVOVOD_BENCH_OPEN_DUMP_FRAMES=1 gives
// callgrind a profile of each of the opening's frames.
//
// Run: bench_chat_workspace
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QQmlEngine>
#include <QMap>
#include <algorithm>
#include <cstdio>

#include <valgrind/callgrind.h>

#include "../tests/chat_workspace/workspace_fixture.h"
#include "bench_frames.h"
#include "bench_measure.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/local_time_zone.h"
#include "features/chat/message_list/message_rows_ahead.h"
#include "features/chat/workspace/chat_text_warm_up.h"

namespace {

using workspacetest::Options;
using workspacetest::Workspace;

// Message ids from `firstId` on (each conversation its own: rows of one id in two
// conversations would be the same rows to the message model, which keeps them).
QList<Message> history(qint64 nowMs, int count, qint64 firstId = 7000000000000000000LL) {
  QList<Message> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    MessageFields f;
    f.id = QString::number(firstId + i);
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

// RAVOVOD_BENCH_ANIMS=1: the window's running animations by where they stand, after each frame
// that follows the opening and each of the list scroll's first frames (with its tiles).
inline void walkRunning(QObject *o, QMap<QString, int> &out) {
  for (const QMetaObject *m = o->metaObject(); m; m = m->superClass()) {
    if (qstrcmp(m->className(), "QQuickAbstractAnimation") == 0) {
      if (o->property("running").toBool()) {
        QObject *p = o->parent();
        QString where;
        for (QObject *q = p; q && where.size() < 160; q = q->parent())
          where += QString::fromLatin1(q->metaObject()->className()).left(28) + QLatin1Char('/');
        out[QString::fromLatin1(o->metaObject()->className()) + QLatin1String(" in ") + where] += 1;
      }
      break;
    }
  }
  for (QObject *c : o->children()) walkRunning(c, out);
  if (auto *item = qobject_cast<QQuickItem *>(o))
    for (QQuickItem *c : item->childItems())
      if (c->parent() != o) walkRunning(c, out);
}
inline void printRunning(const char *what, QQuickWindow *w) {
  static const bool on = qEnvironmentVariableIsSet("RAVOVOD_BENCH_ANIMS");
  if (!on) return;
  QMap<QString, int> out;
  walkRunning(w, out);
  walkRunning(w->contentItem(), out);
  int total = 0;
  for (int n : out) total += n;
  std::fprintf(stderr, "[anims %s] %d running\n", what, total);
  for (auto it = out.begin(); it != out.end(); ++it) std::fprintf(stderr, "    %d x %s\n", it.value(), qPrintable(it.key()));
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
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_INCUBATE")) bench::incubateLikeTheProgram(qmlEngine(s.item), s.quickWindow);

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

  // The window idles before the operator opens a conversation, as the program's does: frames
  // paced to 16 ms for 2.4 s, in which the one-time work done ahead of a first opening runs (the
  // chat texts' styles, the rows made ahead); RAVOVOD_BENCH_OPEN_NO_IDLE=1 opens at once.
  Stats idle;
  if (!qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPEN_NO_IDLE")) {
    for (int i = 0; i < 150; ++i) {
      QElapsedTimer paced;
      paced.start();
      idle.add(frames.frame([] {}), frames);
      bench::paceFrame(paced);
    }
  }

  // Phase marks on stderr, to line the engine's collection log up with the phases
  // (QT_LOGGING_RULES=qt.qml.gc.allocatorStats=true; bench/gc_phases.py counts them).
  auto phase = [](const char *name) { std::fprintf(stderr, "bench phase: %s\n", name); };
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPEN_ANOTHER_FIRST")) {
    s.mp().mutableState().records.setMessages(served.value(2)->id, history(s.clock.nowMs(), 40, 6000000000000000000LL));
    frames.frame([&] { s.mp().openListConversation(served.value(2)->id); });
    for (int i = 0; i < 40; ++i) frames.frame([&] { s.clock.advance(16); });
  }
  // The message rows the list holds before the opening (pooled ones included): a row in view
  // after it that is one of them was taken from the reuse pool and rebound, the others are new.
  QSet<const QQuickItem *> rowsBefore;
  // The message list, looked up once: a look-up by name walks the window's whole tree, which
  // under callgrind counted as much as a frame of the opening.
  QPointer<QQuickItem> messageList;
  auto list = [&]() -> QQuickItem * {
    if (!messageList) messageList = s.list();
    return messageList;
  };
  // The list's cover (hides it while it is locked), looked up once too.
  QPointer<QQuickItem> listCover;
  auto cover = [&]() -> QQuickItem * {
    if (!listCover)
      if (QQuickItem *l = list()) listCover = qmltest::find<QQuickItem>(l->parentItem(), QStringLiteral("chatMessageListCover"));
    return listCover;
  };
  auto messageRows = [&] {
    QList<QQuickItem *> out;
    if (QQuickItem *l = list())
      for (QQuickItem *r : l->property("contentItem").value<QQuickItem *>()->childItems())
        if (r->objectName().startsWith(QLatin1String("chatMessageRow_"))) out << r;
    return out;
  };
  for (QQuickItem *r : messageRows()) rowsBefore.insert(r);
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_WARMED"))
    s.w.until([] { return chat_text_warm_up::stepsTaken() >= chat_text_warm_up::stepCount(); }, 10'000);
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPEN_TRACE"))
    std::fprintf(stderr,
                 "[before the opening] conversation \"%s\", %d message rows, %d row items in the list; rows made ahead %d "
                 "of %d, then %d of %d steps of the list's own%s\n",
                 qPrintable(s.mp().selectedConversationId()), s.mp().messageModel()->count(), int(rowsBefore.size()),
                 MessageRowsAhead::stepsTaken(qmlEngine(s.item)), MessageRowsAhead::stepCount(),
                 MessageRowsAhead::poolStepsTaken(qmlEngine(s.item)), MessageRowsAhead::poolStepCount(),
                 MessageRowsAhead::done(qmlEngine(s.item)) ? ", ended" : "");
  phase("open");
  Stats open;
  QElapsedTimer openTimer;
  openTimer.start();
  // RAVOVOD_BENCH_OPEN_TRACE=1: every frame of the opening on stderr, with its phases, the
  // list's count and position, the clock's active timers and the list's items.
  static const bool openTrace = qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPEN_TRACE");
  // The message model's signals in each frame: how many dataChanged and how many rows they
  // named, and the rows inserted (what the views behind it handle one signal at a time).
  struct ModelSignals {
    int changes = 0, changedRows = 0, inserts = 0, insertedRows = 0;
  } modelSignals;
  if (openTrace) {
    MessageListModel *m = s.mp().messageModel();
    QObject::connect(m, &QAbstractItemModel::dataChanged, m, [&modelSignals](const QModelIndex &a, const QModelIndex &b) {
      ++modelSignals.changes;
      modelSignals.changedRows += b.row() - a.row() + 1;
    });
    QObject::connect(m, &QAbstractItemModel::rowsInserted, m, [&modelSignals](const QModelIndex &, int first, int last) {
      ++modelSignals.inserts;
      modelSignals.insertedRows += last - first + 1;
    });
  }
  auto traceOpen = [&](const char *what) {
    if (!openTrace) return;
    const bench::FramePhases &p = frames.last;
    std::fprintf(stderr,
                 "    model: %d dataChanged over %d rows, %d inserts of %d rows; lists applied %llu by noted steps, "
                 "%llu by comparing; text warm-up steps taken %d of %d\n",
                 modelSignals.changes, modelSignals.changedRows, modelSignals.inserts, modelSignals.insertedRows,
                 static_cast<unsigned long long>(s.mp().messageModel()->editedApplies()),
                 static_cast<unsigned long long>(s.mp().messageModel()->generalApplies()),
                 chat_text_warm_up::stepsTaken(), chat_text_warm_up::stepCount());
    modelSignals = {};
    QQuickItem *l = list();
    std::fprintf(stderr, "[open %lld %s] %.2f ms = change %.2f, polish %.2f, sync %.2f, render %.2f (CPU %.2f, %ld page faults); count %d, contentY %.0f, locked %d, atYEnd %d, visible %d, opacity %.2f, cover %.2f, timers %d at %.6f; rows %d\n",
                 static_cast<long long>(open.ms.size() - 1), what, open.ms.last(), p.change, p.polish, p.sync, p.render, p.cpu, p.minorFaults + p.majorFaults,
                 l ? l->property("count").toInt() : -1, l ? l->property("contentY").toDouble() : 0.0,
                 int(s.scroll->viewportLocked()), l ? int(l->property("atYEnd").toBool()) : -1, l ? int(l->isVisible()) : -1,
                 l ? l->opacity() : -1.0, cover() && cover()->isVisible() ? cover()->opacity() : 0.0, s.clock.activeTimerCount(), [] { timespec ts{}; clock_gettime(CLOCK_MONOTONIC, &ts); return double(ts.tv_sec) + ts.tv_nsec / 1e9; }(),
                 l ? int(l->property("contentItem").value<QQuickItem *>()->childItems().size()) : -1);
    if (l) {
      const bench::ListCards c = bench::listCards(l);
      std::fprintf(stderr, "    rows shown in the list %d of %d made\n", c.inView, c.made);
      if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPEN_ROWS"))
        for (QQuickItem *r : l->property("contentItem").value<QQuickItem *>()->childItems())
          std::fprintf(stderr, "      %s %s y %.0f h %.0f visible %d\n", r->metaObject()->className(), qPrintable(r->objectName()), r->y(), r->height(), int(r->isVisible()));
    }
  };
  // Under callgrind (`--collect-atstart=no`) only the opening's frames are counted, up to the
  // one that shows the list at its end.
  // RAVOVOD_BENCH_OPEN_DUMP_FRAMES=1 (under callgrind): one profile per frame of the opening
  // (callgrind.out.<pid>.<n>, the first for the click's frame).
  static const bool dumpFrames = qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPEN_DUMP_FRAMES");
  auto dumpFrame = [&] {
    if (dumpFrames) CALLGRIND_DUMP_STATS_AT(qPrintable(QStringLiteral("open frame %1").arg(open.ms.size() - 1)));
  };
  CALLGRIND_TOGGLE_COLLECT;
  open.ms << frames.frame([&] { s.mp().openListConversation(target); });
  dumpFrame();
  traceOpen("click");
  while (openTimer.elapsed() < 10'000) {
    open.ms << frames.frame([&] { s.clock.advance(16); });
    dumpFrame();
    traceOpen("frame");
    QQuickItem *l = list();
    if (l && l->isVisible() && !s.scroll->viewportLocked() && l->property("count").toInt() >= 5000 &&
        l->property("atYEnd").toBool())
      break;
  }
  CALLGRIND_TOGGLE_COLLECT;
  const double openMs = double(openTimer.nsecsElapsed()) / 1e6;
  // The operator's look at the conversation before the list scroll: frames at the program's
  // pace (bench::paceFrame).
  for (int i = 0; i < 15; ++i) {
    QElapsedTimer frameStart;
    frameStart.start();
    open.ms << frames.frame([&] { s.clock.advance(16); });
    bench::paceFrame(frameStart);
    traceOpen("after");
    printRunning("after", s.quickWindow);
  }
  const qint64 openedKb = bench::residentKb();
  // RAVOVOD_BENCH_OPEN_ONLY=1: the run ends after the opening (to repeat or profile it).
  int inViewNew = 0, inViewReused = 0, madeNew = 0;
  if (QQuickItem *l = list()) {
    const double top = l->property("contentY").toDouble(), bottom = top + l->height();
    for (QQuickItem *r : messageRows()) {
      const bool reused = rowsBefore.contains(r);
      if (!reused) ++madeNew;
      if (r->y() < bottom && r->y() + r->height() > top) ++(reused ? inViewReused : inViewNew);
    }
  }
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPEN_ONLY")) {
    std::printf("open: at its end and shown after %.1f ms (%lld frames), slowest frame %.2f ms; rows in view at the end: "
                "%d new, %d reused (%d rows made new in all)\n", openMs,
                static_cast<long long>(open.ms.size()), open.worst(), inViewNew, inViewReused, madeNew);
    if (!idle.ms.isEmpty()) {
      double cpu = 0;
      int cpuOver = 0;
      for (const bench::FramePhases &p : idle.phases) {
        cpu = std::max(cpu, p.cpu);
        if (p.cpu > 16) ++cpuOver;
      }
      std::printf("idle before the opening: %lld frames, slowest %.2f ms, %d over 16 ms; window thread CPU: slowest %.2f ms, "
                  "%d over 16 ms\n",
                  static_cast<long long>(idle.ms.size()), idle.worst(), idle.over(16), cpu, cpuOver);
    }
    std::fflush(stdout);
    std::_Exit(0);
  }
  // RAVOVOD_BENCH_GC_BEFORE_SCROLL=1: the engine collects its garbage before the list scroll.
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_GC_BEFORE_SCROLL")) {
    qmlEngine(s.item)->collectGarbage();
    frames.frame([] {});
  }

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
      if (paneSteps < 14) printRunning("list scroll", s.quickWindow);
      if (paneSteps < 14 && qEnvironmentVariableIsSet("RAVOVOD_BENCH_ANIMS")) {
        int kids = 0, culledLike = 0;
        if (QQuickItem *content = pane->property("contentItem").value<QQuickItem *>())
          for (QQuickItem *row : content->childItems()) {
            if (row->objectName() != QLatin1String("conversationTile")) continue;
            ++kids;
            const double top = row->y() - pane->property("contentY").toDouble();
            if (top < -320 || top > pane->height() + 320) ++culledLike;
          }
        if (paneSteps == 0 || paneSteps == 5 || paneSteps == 6) {
          QString ys;
          if (QQuickItem *content = pane->property("contentItem").value<QQuickItem *>())
            for (QQuickItem *row : content->childItems())
              if (row->objectName() == QLatin1String("conversationTile"))
                {
                QQuickItem *chips = nullptr;
                for (QQuickItem *q : row->findChildren<QQuickItem *>(QStringLiteral("conversationTileGroupChips"))) chips = q;
                ys += QStringLiteral("%1:%2/%3%4 ").arg(row->property("row").toInt()).arg(row->y()).arg(row->height()).arg(chips && chips->isVisible() ? "c" : "");
              }
          std::fprintf(stderr, "    contentY %.0f height %.0f; %s\n", pane->property("contentY").toDouble(), pane->height(), qPrintable(ys));
        }
        std::fprintf(stderr, "    tiles %d (outside view and cache %d), made %d\n", kids, culledLike,
                     paneRoot ? paneRoot->property("createdDelegates").toInt() - paneMadeBefore : -1);
      }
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
  QQuickItem *historyList = list();
  s.scrollBy(300);
  QList<QPointer<QQuickItem>> seen;
  QSet<QQuickItem *> seenRaw;
  phase("history scroll");
  Stats scroll;
  int steps = 0;
  int still = 0;
  while (steps < 20'000 && !historyList->property("atYBeginning").toBool() && still < 3) {
    const double y = historyList->property("contentY").toDouble();
    const double top = historyList->property("originY").toDouble();
    scroll.add(frames.frame([&] { historyList->setProperty("contentY", std::max(top, y - 240)); }), frames);
    still = std::abs(historyList->property("contentY").toDouble() - y) < 1 ? still + 1 : 0;
    ++steps;
    for (QQuickItem *child : historyList->property("contentItem").value<QQuickItem *>()->childItems()) {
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
  const bool atEnd = historyList->property("atYEnd").toBool();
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
