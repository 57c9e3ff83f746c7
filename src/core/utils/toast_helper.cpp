/*
 * Keeps two independent kinds of notice: one timed toast, overwritten by each show(), and a list
 * of loading notices keyed by id. The four public kinds all go through show(), which fills the
 * fields, announces them and starts the single-shot timer; the timeout clears only the showing
 * flag. Loading notices have no timer and leave the list through closeLoading(). QML and C++
 * callers reach the instance through the window's runtime.
 */
#include "core/utils/toast_helper.h"

#include <QPointer>

#include "core/utils/clock.h"
#include "core/window/window_runtime.h"

ToastHelper::ToastHelper(WindowRuntime &runtime) : _runtime(runtime), _timer(runtime.clock().createTimer()) {
  _timer->setSingleShot(true);
  connect(_timer.get(), &Timer::timeout, this, [this] {
    if (!_showing) return;
    // Message and kind stay set, so a view can still read them after the toast stops showing.
    _showing = false;
    emit toastChanged();
  });
}

ToastHelper::~ToastHelper() = default;

ToastHelper *ToastHelper::create(QQmlEngine *qmlEngine, QJSEngine *) {
  WindowRuntime *runtime = WindowRuntime::fromEngine(qmlEngine);
  if (!runtime) return nullptr;
  ToastHelper *helper = &runtime->service<ToastHelper>();
  // Without this the QML engine could take ownership and delete an object the runtime also gives
  // to C++ callers.
  QJSEngine::setObjectOwnership(helper, QJSEngine::CppOwnership);
  return helper;
}

ToastHelper *ToastHelper::of(const QObject *object) {
  WindowRuntime *runtime = qobject_cast<WindowRuntime *>(const_cast<QObject *>(object));
  if (!runtime) runtime = WindowRuntime::fromObject(object);
  return runtime ? &runtime->service<ToastHelper>() : nullptr;
}

ToastHelper &ToastHelper::of(WindowRuntime &runtime) { return runtime.service<ToastHelper>(); }

void ToastHelper::info(const QString &message, int durationMs) { show(QStringLiteral("info"), message, durationMs); }
void ToastHelper::success(const QString &message, int durationMs) {
  show(QStringLiteral("success"), message, durationMs);
}
void ToastHelper::warning(const QString &message, int durationMs) {
  show(QStringLiteral("warning"), message, durationMs);
}
void ToastHelper::error(const QString &message, int durationMs) { show(QStringLiteral("error"), message, durationMs); }

void ToastHelper::show(const QString &kind, const QString &message, int durationMs) {
  // One at a time: the new toast takes the place of whatever still shows, with its own
  // full duration.
  _timer->stop();
  _kind = kind;
  _message = message;
  _durationMs = durationMs > 0 ? durationMs : kDefaultDurationMs;
  _showing = true;
  // Changes even when the same text is shown twice, which lets a binding notice the repeat.
  ++_sequence;
  emit toastChanged();
  _timer->start(_durationMs);
}

std::function<void()> ToastHelper::loading(const QString &message) {
  const int id = showLoading(message);
  // The pointer turns null when the helper is destroyed, so the returned function may outlive it.
  QPointer<ToastHelper> self(this);
  return [self, id] {
    if (self) self->closeLoading(id);
  };
}

int ToastHelper::showLoading(const QString &message) {
  // The counter moves on with each notice, so a late second close cannot remove a newer one.
  const int id = _nextLoadingId++;
  _loading.append({id, message});
  emit loadingChanged();
  return id;
}

void ToastHelper::closeLoading(int id) {
  for (qsizetype i = 0; i < _loading.size(); ++i) {
    if (_loading[i].first != id) continue;
    _loading.removeAt(i);
    emit loadingChanged();
    return;
  }
}

QVariantList ToastHelper::loadingToasts() const {
  QVariantList list;
  for (const auto &[id, message] : _loading)
    list.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("message"), message}});
  return list;
}
