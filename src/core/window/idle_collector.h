#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class Timer;
class WindowRuntime;

// The script engine collects its garbage all at once, in one frame: a collection in the
// middle of a scroll is a visibly late frame. The window's collector runs that collection
// itself while the window's lists stand still, so that scrolls start with little garbage
// behind them and seldom meet one: it waits until no watched list has moved (dragged,
// flicked, wheeled, positioned by code or grown) for `kIdleMs`, and never collects while
// one is being moved by hand. The operator's wheel or touchpad on a watched list counts as a
// move even where the list cannot go further (at its top, waiting for an older page): the
// fingers are on it, and the next frames are the scroll's. After an opening (collectSoon) the wait is kSoonMs instead: the
// rows the opening made left their garbage behind, and a scroll started in the second after
// would meet the engine's own collection in its first frames.
//
// A long scroll has no still while: the engine collects on its own, in whatever frame its
// heap passes its limit, and that is nearly always a frame in which a list makes rows (their
// bindings are what fills it). So the collector also collects ahead of the engine: it counts
// the rows the watched lists make (new or taken from their reuse pool), and once `dueRows` were
// made since the last collection, it collects at the end of the next frame's layout (the
// window's afterAnimating) in which no watched list made a row, moved or changed its extent
// (so the frame has next to nothing to draw either) and the window's thread had little else to
// do (at most kRoomMs of its CPU since the frame before). The engine's own
// collections are seen by an object of the engine's that nothing refers to, which each
// collection takes; they start the count again too. One that comes before `dueRows` rows
// (rows whose bindings leave more behind) brings `dueRows` down to half the rows it came
// after, unless it came after fewer than kMinDueRows (then it was other garbage: the window's
// start, an opening); each collection ahead takes it an eighth back up, to kDueRows at most.
class IdleCollector : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIdleMs = 800;
  static constexpr int kSoonMs = 100;
  // Rows made between two collections: the engine's heap of a workspace lets some 1,700 go
  // between its own in a long scroll (the limit it collects at less what a collection keeps;
  // measured in the history scroll with this collector held back), the most they grow to; the
  // first stretch after a window opens holds that opening's garbage too (the engine came after
  // some 860 rows), so the count starts lower; and the least it is brought down to.
  static constexpr int kDueRows = 1'200;
  static constexpr int kStartDueRows = 600;
  static constexpr int kMinDueRows = 150;
  // The window thread's CPU time between two frames' layouts that still leaves a frame room for
  // a collection (which takes 6 to 12 ms with the workspace's live set).
  static constexpr double kRoomMs = 4.0;

  explicit IdleCollector(WindowRuntime &runtime);
  ~IdleCollector() override;

  // Follows `flickable` (a Flickable or ListView) until it is destroyed.
  void watch(QObject *flickable);
  void unwatch(QObject *flickable);
  // A list stood up new rows (a conversation opened): the next collection waits for kSoonMs
  // of stillness only. A list the operator moves by hand meanwhile brings back the full wait.
  void collectSoon();
  // Replaces what a collection does (the engine's collectGarbage): for tests.
  void setCollect(std::function<void()> collect) { _collect = std::move(collect); }
  // Replaces the window thread's CPU clock (milliseconds) that measures a frame's room: for tests.
  void setThreadCpuMs(std::function<double()> cpuMs) { _cpuMs = std::move(cpuMs); }
  // Sets the rows due before a collection ahead of the engine's; without `learn` they stay so
  // (nothing is taken from the engine's own collections): for tests.
  void setDueRows(int rows, bool learn) {
    _dueRows = rows;
    _learn = learn;
  }

  // What the collector saw and did: the rows made since the last collection, the rows due
  // before the next, the collections it made ahead of the engine, the engine's own seen.
  int rowsSinceCollection() const { return _rowsSince; }
  int dueRows() const { return _dueRows; }
  int aheadCollections() const { return _ahead; }
  int engineCollections() const { return _engineOwn; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 public slots:
  // Something moved: the collection waits for kIdleMs of stillness from now.
  void noteActivity();

 private slots:
  // A watched list moved, grew or shrank, or was taken by hand or let go.
  void listChanged();
  void rowMade() {
    ++_rowsSince;
    ++_rowsThisFrame;
  }

 private:
  void idle();
  bool anyMovedByHand() const;
  // Runs a collection of the collector's own, and starts counting rows again.
  void collectNow();
  // Rows: a delegate item put into a watched list's content (made), or taken from the list's
  // reuse pool again. followRow answers whether `row` is new to the collector.
  void followRows(QObject *flickable);
  bool followRow(QObject *row, QQmlAttachedPropertiesFunc attached);
  void followWindow(QObject *flickable);
  // The end of a frame's layout in a window of a watched list.
  void frameLaidOut();
  // An object of the engine's, referred to from nowhere: its destruction says that the engine
  // collected.
  void armSentinel();
  void engineCollected();

  // Marks a row item whose showing is counted.
  static constexpr const char *kFollowedRow = "_idleCollectorRow";

  WindowRuntime &_runtime;
  std::unique_ptr<Timer> _timer;
  QList<QPointer<QObject>> _watched;
  QList<QPointer<QObject>> _windows;
  std::function<void()> _collect;
  std::function<double()> _cpuMs;
  QPointer<QObject> _sentinel;
  bool _soon = false;
  bool _closing = false;
  bool _listsChanged = false;
  bool _learn = true;
  int _rowsSince = 0;
  int _rowsThisFrame = 0;
  int _dueRows = kStartDueRows;
  int _ahead = 0;
  int _engineOwn = 0;
  double _lastFrameCpu = -1;
};

// QML side: `IdleCollectWatch { target: list }` puts a list under its window's collector.
class IdleCollectWatch : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QObject *target READ target WRITE setTarget NOTIFY targetChanged FINAL)
 public:
  using QObject::QObject;
  ~IdleCollectWatch() override;

  QObject *target() const { return _target; }
  void setTarget(QObject *target);
  // The target stood up new rows: see IdleCollector::collectSoon.
  Q_INVOKABLE void collectSoon();

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void targetChanged();

 private:
  void attach();
  void detach();

  QPointer<QObject> _target;
  bool _complete = false;
};
