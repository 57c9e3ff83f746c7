#include "core/window/idle_collector.h"

#include <QEvent>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <ctime>
#endif

#include "core/utils/clock.h"
#include "core/window/window_runtime.h"

namespace {

// The CPU time the calling thread has used, in milliseconds.
double threadCpuMs() {
#ifdef Q_OS_WIN
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
  auto ms = [](const FILETIME &t) {
    return double((quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;  // 100 ns units
  };
  return ms(kernel) + ms(user);
#else
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
#endif
}

}  // namespace

IdleCollector::IdleCollector(WindowRuntime &runtime) : _runtime(runtime), _timer(runtime.clock().createTimer()) {
  _timer->setSingleShot(true);
  connect(_timer.get(), &Timer::timeout, this, &IdleCollector::idle);
  _collect = [this] {
    if (_runtime.hasEngine()) _runtime.engine()->collectGarbage();
  };
  _cpuMs = threadCpuMs;
  // The engine's last sweep, as the window goes, takes the sentinel too: no collection of its own.
  connect(&runtime, &WindowRuntime::aboutToTearDown, this, [this] {
    _closing = true;
    if (_sentinel) disconnect(_sentinel, nullptr, this, nullptr);
    _sentinel = nullptr;
  });
}

IdleCollector::~IdleCollector() = default;

void IdleCollector::watch(QObject *flickable) {
  if (!flickable || _watched.contains(flickable)) return;
  _watched.removeAll(nullptr);
  _watched << flickable;
  // Position, extent and the start and end of a hand-made move: whatever moves the list's
  // rows, whether the operator, the list's own positioning or rows going in.
  const QMetaObject *meta = flickable->metaObject();
  const QMetaMethod activity = metaObject()->method(metaObject()->indexOfMethod("listChanged()"));
  for (const char *name : {"contentY", "contentHeight", "moving"}) {
    const QMetaProperty p = meta->property(meta->indexOfProperty(name));
    if (p.hasNotifySignal()) connect(flickable, p.notifySignal(), this, activity);
  }
  // The wheel reaches the list itself (its rows take none), moved or not.
  flickable->installEventFilter(this);
  followRows(flickable);
  followWindow(flickable);
  if (!_sentinel) armSentinel();
  noteActivity();
}

void IdleCollector::followRows(QObject *flickable) {
  auto *content = flickable->property("contentItem").value<QQuickItem *>();
  if (!content) return;
  // The list's attached type (ListView's): its object on a row says when the row is taken from
  // the list's reuse pool for another model row.
  QQmlAttachedPropertiesFunc attached = nullptr;
  for (const QMetaObject *m = flickable->metaObject(); m && !attached; m = m->superClass())
    attached = qmlAttachedPropertiesFunction(flickable, m);
  for (QQuickItem *row : content->childItems()) followRow(row, attached);
  // A row the list makes is put into its content.
  connect(content, &QQuickItem::childrenChanged, this, [this, attached, content = QPointer<QQuickItem>(content)] {
    if (!content) return;
    for (QQuickItem *row : content->childItems())
      if (followRow(row, attached)) rowMade();
  });
}

bool IdleCollector::followRow(QObject *row, QQmlAttachedPropertiesFunc attached) {
  if (row->property(kFollowedRow).isValid()) return false;
  row->setProperty(kFollowedRow, true);
  if (QObject *a = attached ? qmlAttachedPropertiesObject(row, attached, true) : nullptr) {
    const int reused = a->metaObject()->indexOfSignal("reused()");
    if (reused >= 0)
      connect(a, a->metaObject()->method(reused), this, metaObject()->method(metaObject()->indexOfSlot("rowMade()")));
  }
  return true;
}

void IdleCollector::followWindow(QObject *flickable) {
  auto *item = qobject_cast<QQuickItem *>(flickable);
  if (!item) return;
  auto attach = [this](QQuickWindow *window) {
    if (!window || _windows.contains(window)) return;
    _windows.removeAll(nullptr);
    _windows << window;
    connect(window, &QQuickWindow::afterAnimating, this, &IdleCollector::frameLaidOut);
  };
  connect(item, &QQuickItem::windowChanged, this, attach);
  attach(item->window());
}

void IdleCollector::frameLaidOut() {
  const double now = _cpuMs();
  const double spent = _lastFrameCpu < 0 ? kRoomMs + 1 : now - _lastFrameCpu;
  _lastFrameCpu = now;
  const int made = std::exchange(_rowsThisFrame, 0);
  const bool changed = std::exchange(_listsChanged, false);
  if (made > 0 || changed || _rowsSince < _dueRows || spent > kRoomMs) return;
  ++_ahead;
  if (_learn) _dueRows = std::min(kDueRows, _dueRows + _dueRows / 8);
  collectNow();
  // The collection is this frame's work, not the next one's.
  _lastFrameCpu = _cpuMs();
}

void IdleCollector::collectNow() {
  // The sentinel goes with this collection: one made after it waits for the next.
  if (_sentinel) disconnect(_sentinel, nullptr, this, nullptr);
  _sentinel = nullptr;
  if (_collect) _collect();
  _rowsSince = 0;
  armSentinel();
}

void IdleCollector::armSentinel() {
  if (_closing || !_runtime.hasEngine()) return;
  auto *sentinel = new QObject;
  QJSEngine::setObjectOwnership(sentinel, QJSEngine::JavaScriptOwnership);
  // The engine's wrapper of it is let go at once: the next collection finds it unreferenced
  // and deletes the object.
  _runtime.engine()->newQObject(sentinel);
  connect(sentinel, &QObject::destroyed, this, &IdleCollector::engineCollected);
  _sentinel = sentinel;
}

void IdleCollector::engineCollected() {
  _sentinel = nullptr;
  ++_engineOwn;
  // Fewer rows than the least ever due cannot be what filled the heap (the window's start, an
  // opening's own garbage): such a collection starts the count again and teaches nothing.
  if (_learn && _rowsSince >= kMinDueRows && _rowsSince < _dueRows) _dueRows = std::max(kMinDueRows, _rowsSince / 2);
  _rowsSince = 0;
  armSentinel();
}

void IdleCollector::unwatch(QObject *flickable) {
  if (!flickable) return;
  _watched.removeAll(flickable);
  disconnect(flickable, nullptr, this, nullptr);
  if (auto *content = flickable->property("contentItem").value<QQuickItem *>()) disconnect(content, nullptr, this, nullptr);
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

void IdleCollector::listChanged() {
  _listsChanged = true;
  noteActivity();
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
  collectNow();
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
