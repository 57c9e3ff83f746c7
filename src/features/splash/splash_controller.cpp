/*
 * Waits for two things, the minimum show time and the end of the session restore, and emits
 * navigate when the later of them is done. start has to come first, since startRestore does
 * nothing while the splash is not shown. The restore runs as a detached coroutine against a time
 * limit, and both report to finishRestore, where the first one counts.
 */
#include "features/splash/splash_controller.h"

#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"
#include "main/zir_ada_davov.h"

namespace {

// Both pointers are weak because either object may be destroyed while the restore is suspended. A
// caught exception is logged and then finishes like a success, so a failed restore never keeps the
// splash up until the limit.
QCoro::Task<void> runRestore(QPointer<ZirAdaDAVov> root, QPointer<SplashController> splash,
                             std::function<void(bool)> finish) {
  try {
    if (root) co_await root->restoreSession();
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "认证恢复失败，继续显示登录入口: " + exceptionText(e);
  }
  if (splash) finish(false);
}

}  // namespace

SplashController::SplashController(QObject *parent) : QObject(parent) {}
SplashController::~SplashController() = default;

// A null result is not final: the next call looks again.
WindowRuntime *SplashController::runtime() const {
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

void SplashController::setHold(bool hold) {
  if (hold == _hold) return;
  _hold = hold;
  emit holdChanged();
}

void SplashController::start() {
  WindowRuntime *rt = runtime();
  if (!rt || _shown || _navigated) return;
  _shown = true;
  _navigationTimer = rt->clock().createTimer();
  _navigationTimer->setSingleShot(true);
  connect(_navigationTimer.get(), &Timer::timeout, this, &SplashController::onNavigationTimer);
  _navigationTimer->start(kMinimumShowMs);
}

// A running restore goes on, but navigateNow emits nothing while _shown is false.
void SplashController::stop() {
  _shown = false;
  if (_navigationTimer) _navigationTimer->stop();
}

void SplashController::startRestore() {
  WindowRuntime *rt = runtime();
  if (!rt || _restoreStarted || !_shown) return;
  _restoreStarted = true;
  ++_restoreRuns;
  emit stateChanged();
  _restoreLimit = rt->clock().createTimer();
  _restoreLimit->setSingleShot(true);
  connect(_restoreLimit.get(), &Timer::timeout, this, [this] { finishRestore(true); });
  _restoreLimit->start(kRestoreLimitMs);
  QPointer<SplashController> self(this);
  runDetached(runRestore(ZirAdaDAVov::of(*rt), self,
                         [self](bool timedOut) {
                           if (self) self->finishRestore(timedOut);
                         }),
              QStringLiteral("splash.restore"));
}

// After a timeout the restore may still complete; its late call returns at the first test. A
// restore done at 300 ms waits for the 900 ms timer, while one done at 2000 ms navigates from
// here.
void SplashController::finishRestore(bool timedOut) {
  if (_restoreDone) return;
  _restoreDone = true;
  if (_restoreLimit) _restoreLimit->stop();
  if (timedOut) qCWarning(lcAuth).noquote() << "认证恢复超时，跳过剩余启动任务并继续进入应用";
  emit stateChanged();
  if (_navigationDue) navigateNow();
}

void SplashController::onNavigationTimer() {
  if (!_shown) return;
  startRestore();  // covers a timer that fires before the first frame's step
  _navigationDue = true;
  if (_restoreDone) navigateNow();
}

void SplashController::navigateNow() {
  if (!_shown || _hold || _navigated) return;
  WindowRuntime *rt = runtime();
  ZirAdaDAVov *root = rt ? ZirAdaDAVov::of(*rt) : nullptr;
  _navigated = true;
  emit navigate(root && root->isSignedIn() ? QStringLiteral("home") : QStringLiteral("login"));
}
