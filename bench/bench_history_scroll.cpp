// Scrolling a 10,000-message history to its top in a real window (offscreen, software
// renderer): the chat workspace on the in-process stand-in, one conversation whose history
// the stand-in holds. The conversation opens at its end with the first page (over the
// realtime channel); then the list is scrolled towards older rows with a touchpad, 240 px per
// frame (the list follows at Qt's flick speed, some 2,500 px a second of real time, so the
// quicker the frames the fewer pixels each moves), and the window loads the older pages (over
// HTTP) as it nears the top, as the operator sees it.
// Each frame's wall time and the CPU time of the window's thread are recorded; frames in
// which a page landed are counted apart. Printed: frames, pages, the slowest and mean frame,
// frames over 16 ms (wall and CPU), the page landings, the slowest frames with their phases,
// and the landings apart by whether the list made (or rebound) rows for them: the list makes
// every row put in above the first row it holds made, whatever the distance from the view.
// The stand-in serves its pages on the window's thread: a page's answer is inside the frame
// that ran it (its own cost is printed by bench_history, "the same request made alone").
// The list is handed a page's rows a few per frame (MessageListPacing): a landing is a frame
// in which the message model took a page in, a hand-over one in which the list took rows in
// without one; both are printed apart, and at the top the list's rows are checked against
// the history (every message once, in order).
//
// A frame that runs longer than the window's update interval renders twice in this bench (see
// bench::renderOncePerFrameIfAsked); the renders per frame are counted, and with
// RAVOVOD_BENCH_RENDER_ONCE=1 every frame renders once, as the program's frames do; the opening,
// the frames after it and the operator's drag before the scroll are then rendered frames too.
//
// Run: bench_history_scroll [messages] [rows per hand-over]   (10,000; the list's own)
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJSEngine>
#include <QMap>
#include <QQmlEngine>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "../tests/chat_workspace/workspace_fixture.h"
#include "bench_frames.h"
#include "bench_measure.h"
#include "core/providers/messages/message_list_model.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/local_time_zone.h"
#include "core/window/idle_collector.h"

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  qputenv("QT_QUICK_BACKEND", "software");
  local_time_zone::pinSystemZone();  // as the program starts
  const bool renderOnce = bench::renderOncePerFrameIfAsked();
  QApplication app(argc, argv);
  const int total = argc > 1 ? std::max(200, QString::fromLocal8Bit(argv[1]).toInt()) : 10'000;
  const int rowsPerStep = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;

  workspacetest::Options o;
  o.conversations = 1;
  o.messages = total;
  workspacetest::Workspace s(o);
  const QString target = s.w.demo.conversations(s.account.toLongLong()).first().id;
  s.w.demo.messages(target);  // generated before measuring
  bench::FrameClock frames(s.quickWindow);
  const qint64 startKb = bench::residentKb();

  QElapsedTimer openTimer;
  openTimer.start();
  s.mp().openListConversation(target);
  // Rendered once a frame, the window renders in the bench's frames only: the opening and the
  // frames after it are run as frames here, as the program renders them, or the scroll's first
  // frame would be the first render of all the opening made (its layouts, its scene, every
  // pixel of the window). The frames after it are the operator's look at the conversation
  // before the scroll, at the program's pace (as bench_chat_workspace has them).
  auto opened = [&] {
    QQuickItem *l = s.list();
    return l && l->isVisible() && !s.scroll->viewportLocked() && l->property("count").toInt() > 0 &&
           (l->property("atYEnd").toBool() || std::abs(s.distanceFromEnd()) <= 1.0);
  };
  bool atEnd = false;
  if (renderOnce) {
    while (!atEnd && openTimer.elapsed() < 20'000) {
      frames.frame([&] { s.clock.advance(16); });
      atEnd = opened();
    }
  } else {
    atEnd = s.openedAtEnd();
  }
  if (!atEnd) {
    std::printf("the conversation did not open at its end\n");
    return 1;
  }
  const double openMs = double(openTimer.nsecsElapsed()) / 1e6;
  if (renderOnce)
    for (int i = 0; i < 15; ++i) {
      QElapsedTimer frameStart;
      frameStart.start();
      frames.frame([&] { s.clock.advance(16); });
      bench::paceFrame(frameStart);
    }
  QQuickItem *list = s.list();
  const int firstPage = list->property("count").toInt();
  // The objects each message row item holds: itself, its items and every object they own
  // (handlers, animations, loaders and what they made, components, the row's state). A row
  // has no parent object, and a collection of the script engine walks every object under
  // such a root it holds a wrapper for, so its cost goes with them.
  // The list's content holds its message row items beside its other items.
  auto isMessageRow = [](const QQuickItem *item) {
    return item->objectName().startsWith(QLatin1String("chatMessageRow_"));
  };
  QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
  auto printRowObjects = [&](const char *when) {
    int held = 0;
    qint64 objects = 0, items = 0;
    // Of those, the ones in the list's view, the ones beside it (in its cache above and below,
    // or further off: the list's reuse pool keeps its rows where they stood, undrawn), and the
    // hidden ones.
    int inView = 0, inCache = 0, hidden = 0, farOff = 0;
    // Of the shown ones, the items in the window's scene, and the empty ones among them.
    int shownRows = 0;
    bench::SceneItems scene;
    const double buffer = list->property("cacheBuffer").toDouble();
    const double top = list->property("contentY").toDouble(), bottom = top + list->height();
    for (QQuickItem *child : content->childItems()) {
      if (!isMessageRow(child)) continue;
      ++held;
      objects += 1 + child->findChildren<QObject *>().size();
      items += bench::countItems(child);
      if (child->isVisible()) {
        ++shownRows;
        bench::countSceneItems(child, scene);
      }
      if (!child->isVisible()) ++hidden;
      else if (child->y() + child->height() > top && child->y() < bottom) ++inView;
      else ++inCache;
      if (child->isVisible() && (child->y() + child->height() < top - buffer || child->y() > bottom + buffer)) ++farOff;
    }
    std::printf("row items %s: %d held (made or pooled), %.1f objects each (%.1f of them items)\n", when, held,
                held ? double(objects) / held : 0.0, held ? double(items) / held : 0.0);
    std::printf("  of them in the view %d, in the cache %d (%d of those further than the cache's %.0f px: pooled),"
                " hidden %d (the view %.0f px high)\n", inView, inCache, farOff, buffer, hidden, list->height());
    std::printf("  a shown row: %.1f items in the scene, %.1f of them drawing and holding nothing\n",
                shownRows ? double(scene.shown) / shownRows : 0.0, shownRows ? double(scene.empty) / shownRows : 0.0);
  };
  printRowObjects("after the opening");
  // RAVOVOD_BENCH_ROW_CLASSES=1: what the first two row items are made of, by class, and how
  // many of each carry a script wrapper (which every collection marks).
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_ROW_CLASSES")) {
    int shown = 0;
    for (QQuickItem *child : content->childItems()) {
      if (!isMessageRow(child) || shown++ >= 2) continue;
      QList<QObject *> all = child->findChildren<QObject *>();
      all.prepend(child);
      QMap<QString, QPair<int, int>> byClass;  // class: objects, wrapped
      for (QObject *o : all) {
        auto &count = byClass[QString::fromLatin1(o->metaObject()->className())];
        ++count.first;
        if (qjsEngine(o)) ++count.second;
      }
      std::printf("row item %s: %lld objects\n", qPrintable(child->objectName()), static_cast<long long>(all.size()));
      QStringList emptyOnes;
      bench::SceneItems scene;
      bench::countSceneItems(child, scene, &emptyOnes);
      std::printf("  in the scene %d items, %d of them drawing and holding nothing: %s\n", scene.shown, scene.empty,
                  qPrintable(emptyOnes.join(QStringLiteral(", "))));
      for (auto it = byClass.cbegin(); it != byClass.cend(); ++it)
        std::printf("  %4d (%d wrapped) %s\n", it.value().first, it.value().second, qPrintable(it.key()));
    }
  }
  // RAVOVOD_BENCH_SHOT=<file>: the window after the opening, as a picture.
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_SHOT"))
    s.quickWindow->grabWindow().save(qEnvironmentVariable("RAVOVOD_BENCH_SHOT"));
  // The objects the script engine's collection walks: every object of the window, and those
  // it holds a wrapper for (each marked in every collection); with RAVOVOD_BENCH_WRAPPED=1 also
  // the subtrees that hold most (300 wrapped or more, or RAVOVOD_BENCH_WRAPPED=<n> of them), each
  // after the subtrees within it.
  const bool printSubtrees = qEnvironmentVariableIsSet("RAVOVOD_BENCH_WRAPPED");
  const int wrappedKnob = qEnvironmentVariableIntValue("RAVOVOD_BENCH_WRAPPED");
  const int subtreeWrapped = wrappedKnob > 1 ? wrappedKnob : 300;
  auto printWrappedObjects = [&](const char *when) {
    struct Count {
      qint64 objects = 0, wrapped = 0;
    };
    // (An item whose object parent is not its visual parent is met under both: counted once.)
    QSet<const QObject *> seen;
    std::function<Count(QObject *, int)> walk = [&](QObject *o, int depth) -> Count {
      if (seen.contains(o)) return {};
      seen.insert(o);
      Count c{1, qjsEngine(o) ? 1 : 0};
      QList<QObject *> children = o->children();
      if (auto *item = qobject_cast<QQuickItem *>(o))
        for (QQuickItem *child : item->childItems())
          if (child->parent() != o) children << child;
      for (QObject *child : children) {
        const Count cc = walk(child, depth + 1);
        c.objects += cc.objects;
        c.wrapped += cc.wrapped;
      }
      if (printSubtrees && depth <= 14 && c.wrapped >= subtreeWrapped)
        std::printf("    %*s%s \"%s\": %lld objects, %lld wrapped\n", depth * 2, "", o->metaObject()->className(),
                    qPrintable(o->objectName()), static_cast<long long>(c.objects), static_cast<long long>(c.wrapped));
      return c;
    };
    const Count all = walk(s.quickWindow, 0);
    std::printf("objects of the window %s: %lld, %lld of them with a script wrapper\n", when,
                static_cast<long long>(all.objects), static_cast<long long>(all.wrapped));
  };
  printWrappedObjects("after the opening");
  // The list's rows (read through properties: the same bench runs on a tree without pacing,
  // whose list shows the message model itself).
  QObject *rows = list->property("model").value<QObject *>();
  if (rowsPerStep > 0 && rows) rows->setProperty("rowsPerStep", rowsPerStep);
  const QVariant perStep = rows ? rows->property("rowsPerStep") : QVariant();
  MessageListModel *model = s.mp().messageModel();
  // The operator leaves the end by hand: only the operator's own moves stop the list
  // following it.
  s.scrollBy(300);
  // The drag's moves, drawn (the program draws each; the bench's drag waits in real time).
  if (renderOnce) frames.frame([&] { s.clock.advance(16); });

  // The operator's touchpad: pixel steps of one gesture (only the operator's own moves load
  // older pages).
  auto wheel = [&](int step, Qt::ScrollPhase phase) { s.touchpadStep(list, step, phase); };
  // The message shown by each row item the list holds (made or pooled): a landing that
  // changes an item's message, or adds an item, made a row for it.
  auto rowItems = [&] {
    QHash<const QQuickItem *, QString> shown;
    for (const QQuickItem *child : content->childItems())
      if (isMessageRow(child)) shown.insert(child, child->objectName());
    return shown;
  };
  // Of those, the items that are new (made from the delegate, not taken from the reuse pool).
  int newNow = 0;
  auto rowsMade = [&newNow](const QHash<const QQuickItem *, QString> &before,
                            const QHash<const QQuickItem *, QString> &after) {
    int made = 0;
    newNow = 0;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
      if (before.value(it.key()) != it.value()) ++made;
      if (!before.contains(it.key())) ++newNow;
    }
    return made;
  };
  bench::FrameStats madeRows;  // landings in which the list made rows
  bench::FrameStats madeNone;  // landings in which it made none
  bench::FrameStats handOvers;  // frames in which the list took rows in without a landing
  qint64 rowsMadeInLandings = 0, rowsMadeInHandOvers = 0, rowsHandedOver = 0;
  // Landings in the same frame as a hand-over (the page came while the one before was still
  // being handed over); the first hand-over after each landing, apart from the later ones;
  // the frames with neither over 16 ms of CPU.
  bench::FrameStats landingsWithStep, firstSteps, otherFrames;
  qint64 rowsMadeInFirstSteps = 0;
  bool stepAfterLanding = false;
  // RAVOVOD_BENCH_TRACE=<ms>: each frame of more CPU than that is also written out with what
  // it did (a landing, a hand-over, neither), the rows it made and where the list stood.
  const double traceKindMs =
      qEnvironmentVariableIsSet("RAVOVOD_BENCH_TRACE") ? qEnvironmentVariable("RAVOVOD_BENCH_TRACE").toDouble() : -1;
  auto heldNow = [&] { return rows ? rows->property("heldRows").toInt() : 0; };
  // The window's collector: the collections it made ahead of the engine (in frames that made no
  // rows), and the engine's own that it saw (seen when the engine's deletions run: in the frame
  // of the collection or the next).
  IdleCollector &collector = s.w.runtime->service<IdleCollector>();
  const int aheadAtStart = collector.aheadCollections();
  const int engineAtStart = collector.engineCollections();
  std::printf("the collector before the scroll: %d collections ahead, %d of the engine's own seen, rows due each: %d\n",
              aheadAtStart, engineAtStart, collector.dueRows());
  bench::FrameStats aheadFrames;
  // The frames the engine's own collections were seen in, and the rows the collector had
  // counted when each came.
  QList<QByteArray> engineSeenIn;
  // RAVOVOD_BENCH_DUE_ROWS=<n>: the rows made between two collections ahead, kept so (the
  // engine's own collections do not change it), to compare with the collector's own count.
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_DUE_ROWS"))
    collector.setDueRows(qEnvironmentVariableIntValue("RAVOVOD_BENCH_DUE_ROWS"), false);
  // To compare with other settings of the list's: RAVOVOD_BENCH_CACHE_BUFFER=<px> sets its
  // cache of rows made ahead; RAVOVOD_BENCH_CLIP_ROWS=0 or 1 sets whether its row items clip
  // (set before each frame: a row the list makes within a frame has the QML's clip in it).
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_CACHE_BUFFER"))
    list->setProperty("cacheBuffer", qEnvironmentVariableIntValue("RAVOVOD_BENCH_CACHE_BUFFER"));
  const bool setClip = qEnvironmentVariableIsSet("RAVOVOD_BENCH_CLIP_ROWS");
  const bool clipRows = qEnvironmentVariableIntValue("RAVOVOD_BENCH_CLIP_ROWS") == 1;
  auto clipTheRows = [&] {
    if (!setClip) return;
    for (QQuickItem *child : content->childItems())
      if (child->clip() != clipRows && isMessageRow(child))
        child->setClip(clipRows);
  };
  clipTheRows();
  // How fast the machine ran the window's thread right after each frame of more than 4 ms of
  // CPU (the heavy frames: hand-overs, landings, collections), and after one frame in 1,000
  // (RAVOVOD_BENCH_MACHINE_PACE=<ms> for another threshold).
  frames.probeMachineAbove(qEnvironmentVariableIsSet("RAVOVOD_BENCH_MACHINE_PACE")
                               ? qEnvironmentVariable("RAVOVOD_BENCH_MACHINE_PACE").toDouble()
                               : 4.0);

  wheel(0, Qt::ScrollBegin);
  // Frames by how many times the window rendered in them, and whether it said each render shown.
  qint64 renderedOnce = 0, renderedMore = 0, renderedNone = 0, rendersUnswapped = 0;
  bench::FrameStats all;     // every frame of the scroll
  bench::FrameStats landed;  // frames in which an older page's rows came in
  QElapsedTimer scrollTimer;
  scrollTimer.start();
  // The older pages' requests: from the frame that asked for one to the frame after which the
  // history no longer loads it, in frames, the window clock's time and real time (the request
  // runs on the network's own thread in real time; its time limits run on the window clock).
  // RAVOVOD_BENCH_PAGES=1 writes each out.
  const bool tracePages = qEnvironmentVariableIsSet("RAVOVOD_BENCH_PAGES");
  struct PageWait {
    qint64 frames = 0;
    qint64 clockMs = 0;
    double realMs = 0;
  };
  QList<PageWait> pageWaits;
  int pagesFailed = 0;
  bool pageOnItsWay = false;
  qint64 pageAskedFrame = 0, pageAskedClock = 0;
  QElapsedTimer pageTimer;
  int still = 0;
  // The last frame in which the list took rows in or moved. The list follows the touchpad's
  // steps at Qt's flick speed, at most some 2,500 px a second of real time, however many
  // frames that is: a run of quick frames (0.8 ms each) takes more than 3,000 of them to
  // bring the first page's 6,500 px past, so the wait for a page counts the frames in which
  // the list stands still without rows coming, not the frames since the last rows came.
  qsizetype lastProgress = 0;
  FILE *frameTimes = qEnvironmentVariableIsSet("RAVOVOD_BENCH_FRAME_TIMES")
                         ? std::fopen(qPrintable(qEnvironmentVariable("RAVOVOD_BENCH_FRAME_TIMES")), "w")
                         : nullptr;
  while (scrollTimer.elapsed() < 600'000) {
    const int before = list->property("count").toInt();
    const int modelBefore = model->count();
    const int aheadBefore = collector.aheadCollections();
    const int engineBefore = collector.engineCollections();
    const int rowsSinceBefore = collector.rowsSinceCollection();
    const QHash<const QQuickItem *, QString> itemsBefore = rowItems();
    // Up to the top and no further (a touchpad would pull the list past it); at the top, or
    // where a landing left the list above it, the fingers go on by a pixel a frame, as an
    // operator waiting for the next page does.
    const double contentYBefore = list->property("contentY").toDouble();
    const double room = contentYBefore - list->property("originY").toDouble();
    const int step = room >= 1 ? int(std::min(240.0, std::floor(room))) : 1;
    clipTheRows();
    timespec frameStartedAt{};
    clock_gettime(CLOCK_MONOTONIC, &frameStartedAt);
    const double ms = frames.frame([&] {
      if (step > 0) wheel(step, Qt::ScrollUpdate);
      s.clock.advance(16);
    });
    all.add(ms, frames);
    timespec frameEndedAt{};
    clock_gettime(CLOCK_MONOTONIC, &frameEndedAt);
    {
      const QString conversation = s.mp().selectedConversationId();
      const bool loadingNow = s.mp().isLoadingOlderMessages(conversation);
      if (loadingNow && !pageOnItsWay) {
        pageOnItsWay = true;
        pageAskedFrame = all.ms.size() - 1;
        pageAskedClock = s.clock.nowMs() - 16;
        pageTimer.start();
      } else if (!loadingNow && pageOnItsWay) {
        pageOnItsWay = false;
        const PageWait wait{all.ms.size() - 1 - pageAskedFrame, s.clock.nowMs() - pageAskedClock,
                            double(pageTimer.nsecsElapsed()) / 1e6};
        pageWaits << wait;
        const QString failure = s.mp().getOlderMessagesError(conversation);
        if (!failure.isEmpty()) ++pagesFailed;
        if (tracePages)
          std::fprintf(stderr, "  [page %lld] asked in frame %lld: %lld frames, %lld ms of the window clock, %.1f ms of real time%s%s\n",
                       static_cast<long long>(pageWaits.size()), static_cast<long long>(pageAskedFrame),
                       static_cast<long long>(wait.frames), static_cast<long long>(wait.clockMs), wait.realMs,
                       failure.isEmpty() ? "" : ", failed: ", qPrintable(failure));
      }
    }
    (frames.last.renders == 1 ? renderedOnce : frames.last.renders > 1 ? renderedMore : renderedNone) += 1;
    rendersUnswapped += std::max(0, frames.last.renders - frames.last.swaps);
    const int after = list->property("count").toInt();
    const char *kind = "other";
    int madeNow = 0;
    newNow = 0;
    if (model->count() != modelBefore) {
      landed.add(ms, frames);
      const int made = rowsMade(itemsBefore, rowItems());
      madeNow = made;
      rowsMadeInLandings += made;
      (made > 0 ? madeRows : madeNone).add(ms, frames);
      if (after != before) landingsWithStep.add(ms, frames);
      kind = after != before ? "landing+step" : "landing";
      stepAfterLanding = after == before;
      lastProgress = all.ms.size();
    } else if (after != before) {
      handOvers.add(ms, frames);
      madeNow = rowsMade(itemsBefore, rowItems());
      rowsMadeInHandOvers += madeNow;
      rowsHandedOver += after - before;
      if (std::exchange(stepAfterLanding, false)) {
        firstSteps.add(ms, frames);
        rowsMadeInFirstSteps += madeNow;
        kind = "first step";
      } else {
        kind = "step";
      }
      lastProgress = all.ms.size();
    } else {
      if (frames.last.cpu > 16.0) otherFrames.add(ms, frames);
    }
    const bool aheadNow = collector.aheadCollections() != aheadBefore;
    const bool engineNow = collector.engineCollections() != engineBefore;
    if (aheadNow) aheadFrames.add(ms, frames);
    // RAVOVOD_BENCH_FRAME_TIMES=<file>: when each first hand-over, each frame with a collection
    // ahead and each other frame of more than 5 ms of CPU (neither a landing nor a hand-over)
    // began and ended, on the monotonic clock (a profiler's samples can be told apart by them:
    // perf record -k CLOCK_MONOTONIC).
    const bool heavyOther = std::strcmp(kind, "other") == 0 && frames.last.cpu > 5.0;
    if (frameTimes && (aheadNow || heavyOther || std::strcmp(kind, "first step") == 0))
      std::fprintf(frameTimes, "%s %lld %lld %.3f\n", aheadNow ? "ahead" : heavyOther ? "other" : "first",
                   static_cast<long long>(frameStartedAt.tv_sec) * 1'000'000'000LL + frameStartedAt.tv_nsec,
                   static_cast<long long>(frameEndedAt.tv_sec) * 1'000'000'000LL + frameEndedAt.tv_nsec, frames.last.cpu);
    if (engineNow) engineSeenIn << QByteArray(kind) + " after " + QByteArray::number(rowsSinceBefore) + " rows";
    if ((traceKindMs >= 0 && frames.last.cpu > traceKindMs) || ((aheadNow || engineNow) && traceKindMs >= 0))
      std::fprintf(stderr,
                   "  [frame %lld] %s: CPU %.2f ms (%ld minor faults, %ld preempted, host steal %ld ticks), %d rows made (%d new), %d held, "
                   "list %d of %d, %.0f px from the top, %d renders, machine pace %.2fx%s%s\n",
                   static_cast<long long>(all.ms.size() - 1), kind, frames.last.cpu, frames.last.minorFaults,
                   frames.last.preempted, frames.last.stolenTicks, madeNow, newNow, heldNow(), after,
                   model->count(), list->property("contentY").toDouble() - list->property("originY").toDouble(), frames.last.renders,
                   frames.last.machinePace, aheadNow ? ", collected ahead" : "", engineNow ? ", the engine's own collection seen" : "");
    if (std::abs(list->property("contentY").toDouble() - contentYBefore) > 0.01) lastProgress = all.ms.size();
    if (model->count() == modelBefore && after == before && all.ms.size() - lastProgress > 3'000) {
      // What the history holds for the conversation: a page still on its way, a failure the
      // history row shows (the list asks again only when the operator moves it near the top).
      const QString conversation = s.mp().selectedConversationId();
      std::printf("no page came in 3,000 frames of a list standing still: stopped at %d rows, %.0f px from the top "
                  "(more: %s, loading: %s, may retry: %s, failure: \"%s\")\n",
                  after, list->property("contentY").toDouble() - list->property("originY").toDouble(),
                  s.mp().hasMoreOlderMessages(conversation) ? "yes" : "no",
                  s.mp().isLoadingOlderMessages(conversation) ? "yes" : "no",
                  s.mp().canRetryOlderMessages(conversation) ? "yes" : "no",
                  qPrintable(s.mp().getOlderMessagesError(conversation)));
      break;
    }
    const bool done = after >= total && list->property("atYBeginning").toBool();
    still = done ? still + 1 : 0;
    if (still >= 3) break;
    if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_PROGRESS") && (all.ms.size() % 200 == 0 || after != before))
      std::fprintf(stderr, "frame %lld (%.0f ms): %d rows, contentY %.0f, originY %.0f\n", static_cast<long long>(all.ms.size()),
                   double(scrollTimer.nsecsElapsed()) / 1e6, after, list->property("contentY").toDouble(),
                   list->property("originY").toDouble());
  }
  wheel(0, Qt::ScrollEnd);
  const double scrollMs = double(scrollTimer.nsecsElapsed()) / 1e6;

  std::printf(
      "history of %d messages: opened at its end after %.1f ms with %d rows; scrolled to the top in %.1f s, "
      "%lld frames, %d rows shown at the end, %lld frames in which a page landed\n",
      total, openMs, firstPage, scrollMs / 1000, static_cast<long long>(all.ms.size()),
      list->property("count").toInt(), static_cast<long long>(landed.ms.size()));
  {
    // The pages' waits, the longest and the median of each measure.
    auto longest = [&](auto field) {
      QList<double> v;
      for (const PageWait &w : std::as_const(pageWaits)) v << double(field(w));
      std::sort(v.begin(), v.end());
      return v.isEmpty() ? std::pair<double, double>{0, 0} : std::pair<double, double>{v.last(), v.at(v.size() / 2)};
    };
    const auto f = longest([](const PageWait &w) { return w.frames; });
    const auto c = longest([](const PageWait &w) { return w.clockMs; });
    const auto r = longest([](const PageWait &w) { return w.realMs; });
    std::printf("older page requests: %lld ended (%d failed%s); on their way: at most %.0f frames, %.0f ms of the window "
                "clock, %.1f ms of real time (median %.0f frames, %.0f ms, %.1f ms)\n",
                static_cast<long long>(pageWaits.size()), pagesFailed, pageOnItsWay ? ", one still on its way" : "",
                f.first, c.first, r.first, f.second, c.second, r.second);
  }
  frames.printMachinePaces(4.0);
  std::printf("every frame: slowest %.2f ms, mean %.2f ms\n", all.worst(), all.mean());
  all.printPhases("every frame", 5);
  std::printf("page landings: slowest %.2f ms, mean %.2f ms\n", landed.worst(), landed.mean());
  landed.printPhases("page landing", 3);
  std::printf("landings that made rows: %lld (%.1f rows each on average); that made none: %lld\n",
              static_cast<long long>(madeRows.ms.size()),
              madeRows.ms.isEmpty() ? 0.0 : double(rowsMadeInLandings) / double(madeRows.ms.size()),
              static_cast<long long>(madeNone.ms.size()));
  madeRows.printPhases("landing that made rows", 1);
  madeNone.printPhases("landing that made none", 1);
  std::printf("rows per hand-over: %s; hand-overs: %lld frames, %lld rows (%.1f each), %.1f rows made each; "
              "slowest %.2f ms, mean %.2f ms\n",
              perStep.isValid() ? qPrintable(perStep.toString()) : "none (the list shows the model)",
              static_cast<long long>(handOvers.ms.size()), static_cast<long long>(rowsHandedOver),
              handOvers.ms.isEmpty() ? 0.0 : double(rowsHandedOver) / double(handOvers.ms.size()),
              handOvers.ms.isEmpty() ? 0.0 : double(rowsMadeInHandOvers) / double(handOvers.ms.size()),
              handOvers.worst(), handOvers.mean());
  handOvers.printPhases("hand-over", 1);
  std::printf("landings in a hand-over's frame: %lld; first hand-overs after a landing: %lld (%.1f rows made each); "
              "other frames over 16 ms of CPU: %lld\n",
              static_cast<long long>(landingsWithStep.ms.size()), static_cast<long long>(firstSteps.ms.size()),
              firstSteps.ms.isEmpty() ? 0.0 : double(rowsMadeInFirstSteps) / double(firstSteps.ms.size()),
              static_cast<long long>(otherFrames.ms.size()));
  std::printf("renders: %s; frames rendered once: %lld, twice or more: %lld, not at all: %lld; renders not swapped: %lld\n",
              renderOnce ? "once per frame, as the program (RAVOVOD_BENCH_RENDER_ONCE)"
                         : "the window's own update and the read-back",
              static_cast<long long>(renderedOnce), static_cast<long long>(renderedMore),
              static_cast<long long>(renderedNone), static_cast<long long>(rendersUnswapped));
  {
    QByteArray where;
    for (const QByteArray &k : engineSeenIn) where += (where.isEmpty() ? "" : ", ") + k;
    std::printf("collections in the scroll: %d ahead of the engine (rows due each: %d at the end), the engine's own seen: %d%s%s%s\n",
                collector.aheadCollections() - aheadAtStart, collector.dueRows(),
                collector.engineCollections() - engineAtStart, where.isEmpty() ? "" : " (seen in frames: ",
                where.constData(), where.isEmpty() ? "" : ")");
    aheadFrames.printPhases("frame with a collection ahead", 3);
  }
  landingsWithStep.printPhases("landing in a hand-over", 1);
  firstSteps.printPhases("first hand-over", 1);
  otherFrames.printPhases("other frame over 16 ms", 3);
  // Every message of the history in the list, once and in the model's order.
  {
    const int shown = list->property("count").toInt();
    QSet<QString> seen;
    int outOfPlace = 0;
    for (int i = 0; i < shown; ++i) {
      QVariantMap row;
      QMetaObject::invokeMethod(rows, "get", Q_RETURN_ARG(QVariantMap, row), Q_ARG(int, i));
      const QString id = row.value(QStringLiteral("messageId")).toString();
      seen.insert(id);
      if (i >= model->count() || model->at(i)->id != id) ++outOfPlace;
    }
    std::printf("the list at the top: %d rows, %lld distinct, %d out of the model's order; the model %d rows\n", shown,
                static_cast<long long>(seen.size()), outOfPlace, model->count());
  }
  if (frameTimes) std::fclose(frameTimes);
  printRowObjects("at the top");
  printWrappedObjects("at the top");
  // What a collection of the script engine costs with the whole history shown: the first
  // sweeps the garbage of the scroll's last frames too, the second finds the live set alone.
  {
    QQmlEngine *engine = qmlEngine(list);
    double cpu[2] = {0, 0};
    for (double &c : cpu) {
      const double start = bench::FrameClock::threadCpuMs();
      engine->collectGarbage();
      c = bench::FrameClock::threadCpuMs() - start;
    }
    std::printf("a collection at the top: %.2f ms of CPU, again at once %.2f ms\n", cpu[0], cpu[1]);
    // RAVOVOD_BENCH_TOP_COLLECTIONS=<n>: n more, by their spread (a collection finds the
    // memory it walks in the processor's caches when it follows another; one in the scroll
    // does not), and with RAVOVOD_BENCH_DRAIN_POOL=1 after the list let its reuse pool go.
    if (const int more = qEnvironmentVariableIntValue("RAVOVOD_BENCH_TOP_COLLECTIONS"); more > 0) {
      if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_DRAIN_POOL")) {
        list->setProperty("reuseItems", false);
        list->setProperty("reuseItems", true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        printRowObjects("with the pool drained");
      }
      std::vector<double> each;
      each.reserve(more);
      for (int i = 0; i < more; ++i) {
        const double start = bench::FrameClock::threadCpuMs();
        engine->collectGarbage();
        each.push_back(bench::FrameClock::threadCpuMs() - start);
      }
      std::sort(each.begin(), each.end());
      const auto at = [&](double q) { return bench::quantile(each, q); };
      std::printf("%d more collections at the top: fastest %.2f ms, 10 %% %.2f, quarter %.2f, median %.2f, "
                  "three quarters %.2f, 90 %% %.2f, slowest %.2f\n",
                  more, each.front(), at(0.1), at(0.25), at(0.5), at(0.75), at(0.9), each.back());
    }
  }
  std::printf("memory (RSS): %.1f MB before opening, %.1f MB at the top\n", startKb / 1024.0,
              bench::residentKb() / 1024.0);
  return 0;
}
