#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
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
class IdleCollector : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIdleMs = 800;
  static constexpr int kSoonMs = 100;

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

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 public slots:
  // Something moved: the collection waits for kIdleMs of stillness from now.
  void noteActivity();

 private:
  void idle();
  bool anyMovedByHand() const;

  WindowRuntime &_runtime;
  std::unique_ptr<Timer> _timer;
  QList<QPointer<QObject>> _watched;
  std::function<void()> _collect;
  bool _soon = false;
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
