#include "core/window/idle_collector.h"

#include <QEvent>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlEngine>

#include "core/utils/clock.h"
#include "core/window/window_runtime.h"

IdleCollector::IdleCollector(WindowRuntime &runtime) : _runtime(runtime), _timer(runtime.clock().createTimer()) {
  _timer->setSingleShot(true);
  connect(_timer.get(), &Timer::timeout, this, &IdleCollector::idle);
  _collect = [this] {
    if (_runtime.hasEngine()) _runtime.engine()->collectGarbage();
  };
}

IdleCollector::~IdleCollector() = default;

void IdleCollector::watch(QObject *flickable) {
  if (!flickable || _watched.contains(flickable)) return;
  _watched.removeAll(nullptr);
  _watched << flickable;
  // Position, extent and the start and end of a hand-made move: whatever moves the list's
  // rows, whether the operator, the list's own positioning or rows going in.
  const QMetaObject *meta = flickable->metaObject();
  const QMetaMethod activity = metaObject()->method(metaObject()->indexOfMethod("noteActivity()"));
  for (const char *name : {"contentY", "contentHeight", "moving"}) {
    const QMetaProperty p = meta->property(meta->indexOfProperty(name));
    if (p.hasNotifySignal()) connect(flickable, p.notifySignal(), this, activity);
  }
  // The wheel reaches the list itself (its rows take none), moved or not.
  flickable->installEventFilter(this);
  noteActivity();
}

void IdleCollector::unwatch(QObject *flickable) {
  if (!flickable) return;
  _watched.removeAll(flickable);
  disconnect(flickable, nullptr, this, nullptr);
  flickable->removeEventFilter(this);
}

bool IdleCollector::eventFilter(QObject *watched, QEvent *event) {
  // The operator's own input: the short wait after an opening ends with it.
  if (event->type() == QEvent::Wheel) {
    _soon = false;
    noteActivity();
  }
  return QObject::eventFilter(watched, event);
}

void IdleCollector::noteActivity() {
  if (_soon && anyMovedByHand()) _soon = false;
  _timer->start(_soon ? kSoonMs : kIdleMs);
}

void IdleCollector::collectSoon() {
  _soon = !anyMovedByHand();
  _timer->start(_soon ? kSoonMs : kIdleMs);
}

bool IdleCollector::anyMovedByHand() const {
  for (const QPointer<QObject> &f : _watched)
    if (f && f->property("moving").toBool()) return true;
  return false;
}

void IdleCollector::idle() {
  _soon = false;
  // A finger resting on a dragged list moves nothing, but the drag goes on.
  if (anyMovedByHand()) {
    _timer->start(kIdleMs);
    return;
  }
  if (_collect) _collect();
}

// A list goes with its watch (they are siblings); its connections and its place in the
// collector go with it, so nothing is undone here, where the window may be half torn down.
IdleCollectWatch::~IdleCollectWatch() = default;

void IdleCollectWatch::setTarget(QObject *target) {
  if (target == _target) return;
  detach();
  _target = target;
  if (_complete) attach();
  emit targetChanged();
}

void IdleCollectWatch::collectSoon() {
  WindowRuntime *runtime = WindowRuntime::fromObject(this);
  if (_target && runtime) runtime->service<IdleCollector>().collectSoon();
}

void IdleCollectWatch::componentComplete() {
  _complete = true;
  attach();
}

void IdleCollectWatch::attach() {
  WindowRuntime *runtime = WindowRuntime::fromObject(this);
  if (_target && runtime) runtime->service<IdleCollector>().watch(_target);
}

void IdleCollectWatch::detach() {
  WindowRuntime *runtime = WindowRuntime::fromObject(this);
  if (IdleCollector *c = runtime ? runtime->find<IdleCollector>() : nullptr) c->unwatch(_target);
}
