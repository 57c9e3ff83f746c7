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
// one is being moved by hand.
class IdleCollector : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIdleMs = 800;

  explicit IdleCollector(WindowRuntime &runtime);
  ~IdleCollector() override;

  // Follows `flickable` (a Flickable or ListView) until it is destroyed.
  void watch(QObject *flickable);
  void unwatch(QObject *flickable);
  // Replaces what a collection does (the engine's collectGarbage): for tests.
  void setCollect(std::function<void()> collect) { _collect = std::move(collect); }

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
