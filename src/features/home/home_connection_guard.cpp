/*
 * Turns the connectivity state written into it into a delayed cover over the home screen, and runs
 * the two ways out of that cover. setState arms or stops a single-shot timer, and the timer,
 * showNow and setState all change visibility through setVisible, which signals real changes only.
 * retry hands the reconnect to a detached coroutine that reports by toast and then calls back to
 * release the retrying flag.
 */
#include "features/home/home_connection_guard.h"

#include "core/navigation/app_navigator.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "main/zir_ada_davov.h"

namespace {

// The backend came back, but without this operator's session: say so on the way to the
// sign-in page instead of asking to wait for a recovery that already happened.
void showSessionEnded(WindowRuntime &runtime) {
  if (ZirAdaDAVov *root = ZirAdaDAVov::of(runtime)) root->signOut();  // whatever is left of it
  ToastHelper::of(runtime).warning(HomeConnectionGuard::tr("登录已失效，请重新登录"), 4000);
  AppNavigator &navigator = AppNavigator::of(runtime);
  if (navigator.currentScreen() != QLatin1String("login")) navigator.replaceAll(QStringLiteral("login"));
}

// Each object comes in as a QPointer because it may be destroyed while reconnect() is suspended,
// so every later use tests its pointer first. All three exits call done while the guard lives; an
// exit that skipped it would leave the guard retrying for good.
QCoro::Task<void> runRetry(QPointer<HomeConnectionGuard> guard, QPointer<ZirAdaDAVov> root,
                           QPointer<ToastHelper> toasts, std::function<void()> done) {
  bool restored = false;
  try {
    if (root) restored = co_await root->reconnect();
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "手动重连流程失败: " + exceptionText(e);
    if (toasts) toasts->error(HomeConnectionGuard::tr("重试连接失败，请稍后重试"), 4000);
    if (guard) done();
    co_return;
  }
  // A false result is split here: signed out means the session is gone and leads to sign-in, while
  // still signed in falls through to the waiting toast.
  if (!restored && root && !root->isSignedIn()) {
    showSessionEnded(root->runtime());
    if (guard) done();
    co_return;
  }
  if (toasts) {
    if (restored)
      toasts->success(HomeConnectionGuard::tr("连接已恢复"), 2000);
    else
      toasts->warning(HomeConnectionGuard::tr("正在等待服务端完全恢复，请稍后再试"), 4000);
  }
  if (guard) done();
}

}  // namespace

HomeConnectionGuard::HomeConnectionGuard(QObject *parent) : QObject(parent) {}
HomeConnectionGuard::~HomeConnectionGuard() = default;

WindowRuntime *HomeConnectionGuard::runtime() const {
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

bool HomeConnectionGuard::pending() const { return _timer && _timer->isActive(); }

void HomeConnectionGuard::setState(const QString &state) {
  const bool changed = state != _state;
  _state = state;
  if (changed) emit stateChanged();
  if (state == QLatin1String("offline")) {
    // A repeated "offline" must not restart the countdown, or frequent reports would keep the
    // guard from ever showing.
    if (_visible || pending()) return;
    WindowRuntime *rt = runtime();
    if (!rt) return;
    if (!_timer) {
      _timer = rt->clock().createTimer();
      _timer->setSingleShot(true);
      connect(_timer.get(), &Timer::timeout, this, [this] {
        // Read again: only a state that is still offline shows the guard.
        if (_state == QLatin1String("offline"))
          setVisible(true);
        else
          emit guardVisibleChanged();
      });
    }
    _timer->start(kOfflineDelayMs);
    // pending has no signal of its own and notifies through this one, so it is emitted although
    // visibility has not changed yet.
    emit guardVisibleChanged();
    return;
  }
  // Read before stop(), which makes pending() false and would lose the notice that the wait ended.
  const bool wasPending = pending();
  if (_timer) _timer->stop();
  if (_visible)
    setVisible(false);
  else if (wasPending)
    emit guardVisibleChanged();
}

void HomeConnectionGuard::showNow() {
  if (_timer) _timer->stop();
  setVisible(true);
}

void HomeConnectionGuard::setVisible(bool visible) {
  if (visible == _visible) return;
  _visible = visible;
  emit guardVisibleChanged();
}

void HomeConnectionGuard::retry() {
  if (_retrying) return;
  WindowRuntime *rt = runtime();
  if (!rt) return;
  ZirAdaDAVov *root = ZirAdaDAVov::of(*rt);
  if (root && !root->isSignedIn()) {
    showSessionEnded(*rt);
    return;
  }
  // Raised before the coroutine starts, because a QCoro task runs at once up to its first
  // suspension and may call back before runDetached returns.
  _retrying = true;
  emit isRetryingChanged();
  QPointer<HomeConnectionGuard> self(this);
  runDetached(runRetry(self, root, &ToastHelper::of(*rt),
                       [self] {
                         if (!self) return;
                         self->_retrying = false;
                         emit self->isRetryingChanged();
                       }),
              QStringLiteral("home.retryConnection"));
}

void HomeConnectionGuard::backToLogin() {
  WindowRuntime *rt = runtime();
  if (!rt) return;
  if (ZirAdaDAVov *root = ZirAdaDAVov::of(*rt)) root->signOut();
  AppNavigator::of(*rt).replaceAll(QStringLiteral("login"));
}
