// The message rows of one 5,000-message conversation in a real (offscreen) window with the
// software renderer: the chat pane's delegate (day separator, unread divider, message row)
// over the message list model, every row kind mixed (message_rows_sample: texts of both
// sides, own rows in every delivery status with the failed rows' controls, links, pictures,
// stickers, cards, replies, supervisor marks, hearts and notice cards). Measured:
//   - the first frame at the end of the list, opened as the program's list opens it (no rows
//     made at the history's top; RAVOVOD_BENCH_OPEN_FROM_TOP=1 for the list handed the model
//     at its top first): how many rows were made and the time per row
//     (after the idle frames in which the program opens the text engines of the rows' styles,
//     chat_text_warm_up, and the slowest of those frames; the fonts as the program holds them
//     after its sign-in screen: the theme's family substituted, its start-up lookups made);
//   - scrolling the whole history to the top, 240 px per frame: the slowest and the mean
//     frame, rows made on the way and how many row items the list kept in all (reuse);
//   - 100 status and heart changes at the end, one per frame: the slowest frame and rows
//     made meanwhile (none: a change is a dataChanged for one row).
//
// RAVOVOD_BENCH_SHOT_FIRST=<file.png> saves a picture of the rows of the first frame, and
// RAVOVOD_BENCH_SHOT=<file.png> one of the rows at the end after the changes.
// RAVOVOD_BENCH_OBJECTS=1 prints the objects of each row the first frame made, by kind.
// Under callgrind (`valgrind --tool=callgrind --collect-atstart=no`) only the first frame is
// counted; RAVOVOD_BENCH_FIRST_ONLY=1 ends the run after it.
//
// Run: bench_message_rows [--plain]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cmath>
#include <cstdio>

#include <valgrind/callgrind.h>

#include "bench_fonts.h"
#include "bench_frames.h"
#include "bench_measure.h"
#include "core/providers/messages/message_list_model.h"
#include "core/window/window_runtime.h"
#include "features/chat/message_list/message_rows_ahead.h"
#include "features/chat/message_rows/message_row_state.h"
#include "features/chat/message_rows/message_rows_sample.h"
#include "features/chat/workspace/chat_text_warm_up.h"
#include "qml_test_util.h"
#include "test_clock.h"
#include "core/utils/local_time_zone.h"


int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  qputenv("QT_QUICK_BACKEND", "software");
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
  // --plain: one delegate for every row kind (rows of any kind share one reuse pool), to
  // compare with the pane's delegate, which keeps the kinds apart.
  const bool plain = app.arguments().contains(QStringLiteral("--plain"));
  const double themeFontHeight = bench::fontsAsAfterSignIn();

  TestClock clock;
  WindowRuntime runtime(AppWindowScope::primary(), &clock);
  MessageListModel model(clock);
  QList<Message> messages = message_rows_sample::build(5000, clock.nowMs());
  // How the list comes by its rows. The program's list holds its model from the start, and a
  // conversation's rows go into it by the model's batch (a reset): so does this one's.
  // The list has no current row, as the program's has none (a list that chooses one makes the
  // history's first row its current item in the frame that takes the rows).
  // RAVOVOD_BENCH_MODEL_WITH_ROWS=1 (and RAVOVOD_BENCH_OPEN_FROM_TOP=1, below): the list is
  // handed a model that holds the rows already, as this benchmark measured before; a list handed
  // a model chooses its current row whatever it was told, so these ways make that row too.
  const bool fromTop = qEnvironmentVariableIsSet("RAVOVOD_BENCH_OPEN_FROM_TOP");
  const bool modelWithRows = fromTop || qEnvironmentVariableIsSet("RAVOVOD_BENCH_MODEL_WITH_ROWS");
  if (modelWithRows) {
    model.schedule(QStringLiteral("conv-bench"), messages);
    model.flush();
  }
  MessageRowActions actions;
  actions.setModel(&model);

  // The rows made ahead in idle steps, as the program's message list makes them
  // (MessageRowsAhead); RAVOVOD_BENCH_NO_ROWS_AHEAD=1 leaves them out (a library without them).
  const QByteArray rowsAhead = qEnvironmentVariableIsSet("RAVOVOD_BENCH_NO_ROWS_AHEAD")
                                   ? QByteArray()
                                   : QByteArray("  MessageRowsAhead { rowWidth: view.width; host: view }\n");
  std::unique_ptr<QObject> window = qmltest::createFromText(
      runtime,
      QByteArray("import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
      "Window { id: root; width: 900; height: 760; visible: true\n"
      "  property var listModel\n"
      "  property MessageRowActions rowActions\n"
      "  ListView { id: view; objectName: \"rows\"; anchors.fill: parent; reuseItems: true; cacheBuffer: 600; currentIndex: -1\n"
      "    model: root.listModel\n"
      "    delegate: root.plain ? plainRow : chosenRow }\n"
      "  property bool plain: false\n"
      "  ChatMessageRowChooser { id: chosenRow; rowActions: root.rowActions }\n"
      "  Component { id: plainRow; ChatMessageRow { width: ListView.view.width; rowActions: root.rowActions } }\n") +
          rowsAhead + "}",
      {{QStringLiteral("rowActions"), QVariant::fromValue(&actions)},
       {QStringLiteral("plain"), plain},
       {QStringLiteral("listModel"), modelWithRows ? QVariant() : QVariant::fromValue(&model)}});
  if (!window) return 1;
  auto *quick = qobject_cast<QQuickWindow *>(window.get());
  QQuickItem *list = qmltest::find<QQuickItem>(window.get(), QStringLiteral("rows"));
  bench::FrameClock frames(quick);
  // Rows made so far: every row item the list ever held (a destroyed one that comes back
  // is made again). Read after each frame.
  QList<QPointer<QQuickItem>> held;
  QSet<QQuickItem *> heldRaw;
  int madeCount = 0;
  auto made = [&] {
    for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems()) {
      const qsizetype at = heldRaw.contains(child) ? held.indexOf(QPointer<QQuickItem>(child)) : -1;
      if (at >= 0 && held.at(at)) continue;
      heldRaw.insert(child);
      held << QPointer<QQuickItem>(child);
      ++madeCount;
    }
    return madeCount;
  };
  // Let the window show its (empty) first frame before anything is measured.
  frames.frame([] {});

  // The text engines the rows' styles need, opened in idle frames as the program does once a
  // chat workspace is made (chat_text_warm_up), long before the operator opens a
  // conversation; RAVOVOD_BENCH_NO_TEXT_WARM_UP=1 leaves them to the first frame.
  const bool textWarmUp = !qEnvironmentVariableIsSet("RAVOVOD_BENCH_NO_TEXT_WARM_UP");
  // The idle frames are paced to 16 ms of wall time, as the program's window's are, so that
  // each runs the turns of the event loop that fall in its time and no more: the slowest is
  // one warm-up step's own cost. 150 frames (2.4 s), and more until the warm-up and the rows
  // made ahead (MessageRowsAhead, which waits for the warm-up) have ended, should they take
  // longer (a longer warm-up, a slower host): the first frame is measured after both, as the
  // operator's first opening comes long after them.
  bench::FrameStats idle;
  const QQmlEngine *engine = qmlEngine(window.get());
  const auto aheadDone = [&] {
    return chat_text_warm_up::stepsTaken() >= chat_text_warm_up::stepCount() &&
           (rowsAhead.isEmpty() || MessageRowsAhead::done(engine));
  };
  if (textWarmUp) {
    chat_text_warm_up::schedule();
    for (int i = 0; i < 150 || (!aheadDone() && i < 6000); ++i) {
      QElapsedTimer paced;
      paced.start();
      idle.add(frames.frame([&] { clock.advance(16); }), frames);
      bench::paceFrame(paced);
      if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_TRACE"))
        std::fprintf(stderr, "[idle %d] %.2f ms (CPU %.2f)\n", i, idle.ms.last(), frames.last.cpu);
    }
  }
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_TRACE"))
    std::fprintf(stderr, "[idle] %d frames; text warm-up steps %d of %d; rows ahead %s\n", int(idle.ms.size()),
                 chat_text_warm_up::stepsTaken(), chat_text_warm_up::stepCount(),
                 rowsAhead.isEmpty() ? "left out" : MessageRowsAhead::done(engine) ? "ended" : "not ended");
  // RAVOVOD_BENCH_ROWS_WARM=1: the list shows the history's first rows once and lets them go
  // before (the row types made once in this engine): what the first frame costs without the
  // one-time work.
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_ROWS_WARM")) {
    frames.frame([&] {
      if (modelWithRows) {
        window->setProperty("listModel", QVariant::fromValue(&model));
      } else {
        model.schedule(QStringLiteral("conv-bench"), messages);
        model.flush();
      }
    });
    for (int i = 0; i < 20; ++i) frames.frame([&] { clock.advance(16); });
    frames.frame([&] {
      if (modelWithRows) {
        window->setProperty("listModel", QVariant());
      } else {
        model.schedule(QStringLiteral("conv-none"), {});
        model.flush();
      }
    });
    for (int i = 0; i < 5; ++i) frames.frame([&] { clock.advance(16); });
  }
  // The first frame at the end: the rows go in once the window stands, as in the pane.
  // The program's list makes none of the rows at the history's top there, where the jump to
  // the end would let them go at once: its lower display margin is taken in by more than its
  // height and buffer until the jump (MessageListAnchor), which then makes the rows in view at
  // the end, and lays them out once more with their real heights. This frame does the same.
  // RAVOVOD_BENCH_OPEN_FROM_TOP=1: the list handed the model as it is, laying out (and making)
  // the history's first rows before the jump to the end, as this benchmark measured first.
  // The rows are chosen in the turn before (the operator's click), and go in by the model's
  // batch in the frame.
  if (!modelWithRows) model.schedule(QStringLiteral("conv-bench"), messages);
  const int madeBefore = made();
  CALLGRIND_TOGGLE_COLLECT;
  const bool trace = qEnvironmentVariableIsSet("RAVOVOD_BENCH_TRACE");
  int madeAtTop = 0;
  const double firstMs = frames.frame([&] {
    if (!fromTop)
      list->setProperty("displayMarginEnd",
                        -int(std::ceil(list->height())) - list->property("cacheBuffer").toInt() - 1);
    if (modelWithRows)
      window->setProperty("listModel", QVariant::fromValue(&model));
    else
      model.flush();
    // RAVOVOD_BENCH_TRACE=1: how many of the frame's rows the list made at the history's top
    // (where a model given to it shows first) before it went to the end.
    if (trace) madeAtTop = made() - madeBefore;
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    if (!fromTop) {
      list->setProperty("displayMarginEnd", 0);
      QMetaObject::invokeMethod(list, "forceLayout");
      QMetaObject::invokeMethod(list, "positionViewAtEnd");
    }
  });
  CALLGRIND_TOGGLE_COLLECT;
  const int firstMade = made() - madeBefore;
  // RAVOVOD_BENCH_TRACE=1: the first frame's phases, and where it stands on the monotonic clock
  // (to cut a profile to it).
  if (trace) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const bench::FramePhases &p = frames.last;
    std::fprintf(stderr,
                 "[first frame] change %.2f, polish %.2f, sync %.2f, render %.2f (CPU %.2f); rows made at the top %d; ended "
                 "at %.6f\n",
                 p.change, p.polish, p.sync, p.render, p.cpu, madeAtTop, double(ts.tv_sec) + ts.tv_nsec / 1e9);
  }
  // The frames after it (the rows' entry), paced as the program's.
  bench::FrameStats after;
  for (int i = 0; i < 20; ++i) {
    QElapsedTimer paced;
    paced.start();
    after.add(frames.frame([&] { clock.advance(16); }), frames);
    bench::paceFrame(paced);
  }
  const int madeAfter = made() - madeBefore - firstMade;
  // RAVOVOD_BENCH_SHOT_FIRST=<file.png>: a picture of the rows the first frame made, once their
  // entry (300 ms of the animation clock) is over: nothing in it moves, so two trees' pictures
  // compare pixel for pixel.
  if (const QString shot = qEnvironmentVariable("RAVOVOD_BENCH_SHOT_FIRST"); !shot.isEmpty()) {
    QElapsedTimer entry;
    entry.start();
    while (entry.elapsed() < 600) frames.frame([&] { clock.advance(16); });
    quick->grabWindow().save(shot);
  }
  // RAVOVOD_BENCH_OBJECTS=1: the objects each row item of the first frame holds (itself and
  // every object under it: items, handlers, loaders and what they made, components, states),
  // by the row's kind (the model's "rowKind", and whether it repeats its sender).
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_OBJECTS")) {
    const int kindRole = model.roleNames().key("rowKind", -1);
    const int continuesRole = model.roleNames().key("continuesSender", -1);
    QMap<QString, QList<int>> byKind, itemsByKind;
    for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems()) {
      if (!child->objectName().startsWith(QLatin1String("chatMessageRow_"))) continue;
      const QModelIndex at = model.index(child->property("index").toInt(), 0);
      const QString kind = model.data(at, kindRole).toString() +
                           (model.data(at, continuesRole).toBool() ? QStringLiteral(" (repeats its sender)") : QString());
      byKind[kind] << int(1 + child->findChildren<QObject *>().size());
      itemsByKind[kind] << bench::countItems(child);
    }
    // RAVOVOD_BENCH_OBJECTS=tree: the objects of the first row of each kind, by class.
    if (qEnvironmentVariable("RAVOVOD_BENCH_OBJECTS") == QLatin1String("tree")) {
      QSet<QString> shown;
      for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        if (!child->objectName().startsWith(QLatin1String("chatMessageRow_"))) continue;
        const QString kind = model.data(model.index(child->property("index").toInt(), 0), kindRole).toString();
        if (shown.contains(kind)) continue;
        shown.insert(kind);
        QMap<QString, int> classes;
        for (QObject *o : child->findChildren<QObject *>())
          classes[QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName()] += 1;
        std::printf("%s:\n", qPrintable(kind));
        for (auto c = classes.cbegin(); c != classes.cend(); ++c) std::printf("  %3d %s\n", c.value(), qPrintable(c.key()));
      }
    }
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
      QStringList counts, items;
      for (int n : it.value()) counts << QString::number(n);
      for (int n : itemsByKind.value(it.key())) items << QString::number(n);
      std::printf("objects per row, %s: %s (items %s)\n", qPrintable(it.key()), qPrintable(counts.join(u' ')),
                  qPrintable(items.join(u' ')));
    }
  }
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_FIRST_ONLY")) {
    std::printf("first frame at the end: %.2f ms, %d rows made (%.3f ms per row); the 20 frames after: slowest %.2f ms, "
                "%d rows made\n",
                firstMs, firstMade, firstMade > 0 ? firstMs / firstMade : 0.0, after.worst(), madeAfter);
    return 0;
  }

  // A frame with nothing changed: what rendering and reading back the window costs alone.
  bench::FrameStats still;
  for (int i = 0; i < 30; ++i) still.ms << frames.frame([] {});

  // The whole history, 240 px per frame.
  bench::FrameStats scroll;
  const int madeBeforeScroll = made();
  QSet<QQuickItem *> items;
  int steps = 0;
  while (steps < 40'000) {
    const double y = list->property("contentY").toDouble();
    const double top = list->property("originY").toDouble();
    if (y <= top + 1) break;
    scroll.add(frames.frame([&] { list->setProperty("contentY", std::max(top, y - 240)); }), frames);
    ++steps;
    made();
    for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems()) items.insert(child);
  }
  const int scrollMade = made() - madeBeforeScroll;

  // Back at the end: 100 changes to the last rows, one per frame.
  frames.frame([&] { QMetaObject::invokeMethod(list, "positionViewAtEnd"); });
  for (int i = 0; i < 20; ++i) frames.frame([&] { clock.advance(16); });
  bench::FrameStats changes;
  const int madeBeforeChanges = made();
  for (int i = 0; i < 100; ++i) {
    changes.add(frames.frame([&] {
      const int row = 4999 - (i % 12);
      MessageChanges c;
      if (messages[row]->isMe) c.status = MessageStatus(i % 7);
      else c.reactions = QList<MessageReaction>(1 + i % 4, MessageReaction{QStringLiteral("e:love")});
      messages[row] = messages[row].copyWith(c);
      model.schedule(QStringLiteral("conv-bench"), messages);
      clock.advance(MessageListModel::kBatchMs);
    }), frames);
    made();
  }
  const int changeMade = made() - madeBeforeChanges;
  // RAVOVOD_BENCH_SHOT=<file.png>: a picture of the rows at the end, once their animations are
  // over (to compare two trees).
  if (const QString shot = qEnvironmentVariable("RAVOVOD_BENCH_SHOT"); !shot.isEmpty()) {
    for (int i = 0; i < 60; ++i) frames.frame([&] { clock.advance(16); });
    QImage picture = quick->grabWindow();
    for (int i = 0; i < 100 && picture.isNull(); ++i) picture = quick->grabWindow();
    picture.save(shot);
  }

  std::printf(
      "delegate: %s\n"
      "rows: %d messages of mixed kinds\n"
      "theme font found before the window: %.0f px high\n"
      "text engines opened before, in idle frames: %s (slowest idle frame %.2f ms)\n"
      "first frame at the end: %.2f ms, %d rows made (%.3f ms per row)\n"
      "a still frame (render and read back only): mean %.2f ms\n"
      "scroll to the top: %d frames of 240 px, slowest %.2f ms, mean %.2f ms; %d rows made on the way, "
      "%lld row items held in all (the rest reused)\n"
      "100 status / heart changes at the end: slowest frame %.2f ms, mean %.2f ms, %d rows made\n"
      "memory (RSS) at the end: %.1f MB\n",
      plain ? "one for every kind" : "the pane's (kept apart by row kind)", model.count(), themeFontHeight,
      textWarmUp ? "yes" : "no",
      textWarmUp ? idle.worst() : 0.0, firstMs, firstMade, firstMade > 0 ? firstMs / firstMade : 0.0, still.mean(), steps, scroll.worst(),
      scroll.mean(), scrollMade, static_cast<long long>(items.size()), changes.worst(), changes.mean(), changeMade,
      bench::residentKb() / 1024.0);
  if (textWarmUp) idle.printPhases("the warm-up's idle frames", 5);
  scroll.printPhases("scroll");
  changes.printPhases("changes");
  return 0;
}
