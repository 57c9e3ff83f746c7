/*
 * Adds up two sources: the dialog count copied from DialogHelper and the owners that report
 * themselves through setOpen. A change in either emits `changed`, followed by `opened` when
 * something appeared. The loading display emits both signals but is not part of openCount.
 */
#include "core/utils/overlay_tracker.h"

#include <QJSEngine>
#include <QQmlEngine>

#include "core/utils/dialog_helper.h"
#include "core/window/window_runtime.h"

OverlayTracker::OverlayTracker(WindowRuntime &runtime) {
  DialogHelper *dialogs = &DialogHelper::of(runtime);
  connect(dialogs, &DialogHelper::dialogsChanged, this, [this, dialogs] {
    const int count = int(dialogs->dialogs().size());
    const bool more = count > _dialogs;
    // Stored before the signals go out, so a slot that reads openCount sees the new number.
    _dialogs = count;
    emit changed();
    if (more) emit opened();
  });
  connect(dialogs, &DialogHelper::loadingChanged, this, [this, dialogs] {
    emit changed();
    if (dialogs->loadingVisible()) emit opened();
  });
}

OverlayTracker *OverlayTracker::create(QQmlEngine *qmlEngine, QJSEngine *) {
  WindowRuntime *runtime = WindowRuntime::fromEngine(qmlEngine);
  if (!runtime) return nullptr;
  OverlayTracker *tracker = &runtime->service<OverlayTracker>();
  // The runtime hands this same instance to C++ callers through of(), so the QML engine must not
  // delete it.
  QJSEngine::setObjectOwnership(tracker, QJSEngine::CppOwnership);
  return tracker;
}

OverlayTracker &OverlayTracker::of(WindowRuntime &runtime) { return runtime.service<OverlayTracker>(); }

void OverlayTracker::prune() { _owners.removeAll(QPointer<QObject>()); }

int OverlayTracker::openCount() const {
  int n = _dialogs;
  for (const auto &owner : _owners)
    if (owner) ++n;
  return n;
}

void OverlayTracker::setOpen(QObject *owner, bool open) {
  if (!owner) return;
  prune();
  const bool known = _owners.contains(owner);
  if (open == known) return;
  if (open) {
    _owners.append(owner);
    // QPointers to the owner are already null when destroyed() fires, so prune() drops its entry.
    connect(owner, &QObject::destroyed, this, [this] {
      prune();
      emit changed();
    });
  } else {
    _owners.removeAll(owner);
    // Without this, an owner opened and closed repeatedly would gather one more connection each
    // time.
    disconnect(owner, &QObject::destroyed, this, nullptr);
  }
  emit changed();
  if (open) emit opened();
}
