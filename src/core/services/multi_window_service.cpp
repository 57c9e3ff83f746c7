/*
 * Carries method calls between the application's windows and keeps the primary window's registry
 * in step with them. An incoming call goes from the host's handler into handleIncoming, which
 * answers from the method table or starts answerAsync for work that has to wait. An outgoing call
 * goes through invoke, which turns answer, refusal and timeout into an Outcome. prepareWindowScope
 * has to run first, because scope() throws until then. The object may be destroyed while a
 * coroutine waits, so code that touches members afterwards checks a QPointer first.
 */
#include "core/services/multi_window_service.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <algorithm>

#include <qcoro/qcorosignal.h>

#include "core/services/scoped_prefs.h"
#include "core/services/token_store.h"
#include "core/services/window_control.h"
#include "core/services/window_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"

namespace {

// Sender and receiver both use these names, so a changed name has to change in every window at
// once.
const QString kRegister = QStringLiteral("window.register");
const QString kStateSync = QStringLiteral("window.state.sync");
const QString kUnregister = QStringLiteral("window.unregister");
const QString kAuthToken = QStringLiteral("auth.token");
const QString kPlayerOpen = QStringLiteral("player.open");
const QString kCommand = QStringLiteral("window.command.execute");

// Gives tr() a translation context outside any QObject; texts are looked up under this context
// name, so renaming it loses their translations.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(ZirAdaDAVov)
};

// The meeting point of a call's answer and its time limit: whichever comes first settles it.
class CallRace : public QObject {
  Q_OBJECT
 public:
  // invoke reads this before it waits, since done may already have been emitted by then.
  bool settled = false;
  bool ok = false;
  bool timedOut = false;
  QVariant value;
  QString error;

  void settle(bool isOk, bool isTimeout, const QVariant &v, const QString &e) {
    // The loser of the race is dropped here, so the stored result never changes and done is
    // emitted at most once.
    if (settled) return;
    settled = true;
    ok = isOk;
    timedOut = isTimeout;
    value = v;
    error = e;
    // Emitted last, so that a waiter resumed by it finds every result field filled in.
    emit done();
  }
 signals:
  void done();
};

}  // namespace

MultiWindowService::MultiWindowService(WindowRuntime &runtime) : QObject(nullptr), _runtime(runtime) {
  registerMethod(QString::fromLatin1(kThemeSyncMethod), [this](const QVariantMap &args) { return onThemeSync(args); });
  registerMethod(QString::fromLatin1(kLocaleSyncMethod),
                 [this](const QVariantMap &args) { return onLocaleSync(args); });
  registerMethod(kRegister, [this](const QVariantMap &args) { return onRegisterRow(args); });
  // A state sync carries a whole row, just as a registration does, so one handler serves both. A
  // child whose row was dropped therefore returns to the registry with its next sync.
  registerMethod(kStateSync, [this](const QVariantMap &args) { return onRegisterRow(args); });
  registerMethod(kUnregister, [this](const QVariantMap &args) { return onUnregister(args); });
  // The window answers calls from its start: a window that is still starting can already
  // follow a theme or language change.
  QPointer<MultiWindowService> self(this);
  // The handler holds a QPointer and still replies when the service is gone, because a caller that
  // set no limit would otherwise wait forever.
  WindowHost::instance().setAsyncCallHandler(
      &runtime, [self](const QString &method, const QVariantMap &args, WindowHost::Reply reply) {
        if (!self) {
          reply(WindowHost::CallResult{false, {}, QStringLiteral("窗口已关闭")});
          return;
        }
        self->handleIncoming(method, args, [reply](Outcome o) {
          reply(WindowHost::CallResult{o.ok, o.value, o.error});
        });
      });
}

// An empty handler replaces ours, so the host keeps no callable made by this object.
MultiWindowService::~MultiWindowService() { WindowHost::instance().setAsyncCallHandler(&_runtime, {}); }

// --- scope -----------------------------------------------------------------------------

bool MultiWindowService::isPrepared() const { return !WindowHost::instance().isScopePending(&_runtime); }
bool MultiWindowService::isRejected() const { return WindowHost::instance().isRejected(&_runtime); }

const AppWindowScope &MultiWindowService::scope() const {
  if (!isPrepared()) throw AppException(notPreparedText());
  return _runtime.scope();
}

// Skips the prepared check of scope(), so it does not throw early but gives whatever id the
// runtime holds at that moment.
QString MultiWindowService::ownId() const { return _runtime.scope().windowId; }

QCoro::Task<AppWindowScope> MultiWindowService::prepareWindowScope(QStringList launchArguments) {
  WindowHost &host = WindowHost::instance();
  const QString id = host.windowIdOf(&_runtime);
  WindowScopeToken token;
  if (id.isEmpty()) {
    // No controller for this engine: the engine's own arguments are all there is.
    qCDebug(lcWindow) << "prepareWindowScope: no controller for this window, reading the launch arguments";
    token = WindowScopeToken::fallbackFromLaunchArguments(launchArguments);
  } else {
    token = WindowScopeToken::fromLaunchArguments(launchArguments, id, host.argumentText(id));
  }
  const AppWindowScope scope = WindowHost::scopeOf(token);
  _runtime.setScope(scope);
  // The runtime gets its scope before it is marked prepared, because from then on scope() hands
  // that value out.
  host.markScopePrepared(&_runtime, token.rejected);
  if (token.rejected) {
    // Its preferences are left alone: it shares nothing with the primary window.
    qCWarning(lcWindow) << "窗口的启动令牌无法读取，不启动该窗口:" << scope.windowId;
    co_return scope;
  }
  QPointer<MultiWindowService> self(this);
  co_await _runtime.service<ScopedPrefs>().initialize(scope);
  co_return scope;
}

// --- calls -----------------------------------------------------------------------------

void MultiWindowService::registerMethod(const QString &method, MethodHandler handler) {
  _methods.insert(method, std::move(handler));
}

// An unknown method and a handler that throws both end as an invalid QVariant, the second with a
// warning in the log. handleIncoming keeps the two apart by replying with different error texts.
QVariant MultiWindowService::handleCall(const QString &method, const QVariantMap &args) {
  auto it = _methods.constFind(method);
  if (it == _methods.constEnd()) return {};
  try {
    return (*it)(args);
  } catch (const std::exception &e) {
    qCWarning(lcWindow) << "窗口间调用失败:" << method << e.what();
    return {};
  }
}

void MultiWindowService::handleIncoming(const QString &method, const QVariantMap &args,
                                        std::function<void(Outcome)> reply) {
  // These methods may have to wait before they can answer. A locale change in the primary belongs
  // here so that its reply follows the relay to the other windows; elsewhere the table's handler
  // answers it at once.
  if (method == kAuthToken || method == kCommand || method == kPlayerOpen ||
      (method == QLatin1String(kLocaleSyncMethod) && _runtime.scope().isPrimary())) {
    runDetached(answerAsync(method, args, std::move(reply)), QStringLiteral("multi_window.") + method);
    return;
  }
  auto it = _methods.constFind(method);
  if (it == _methods.constEnd()) {
    reply(Outcome{false, false, {}, notImplementedText(method)});
    return;
  }
  try {
    reply(Outcome{true, false, (*it)(args), {}});
  } catch (const std::exception &e) {
    reply(Outcome{false, false, {}, exceptionText(e)});
  }
}

// The arguments are taken by value because the references handleIncoming received may be gone once
// this coroutine suspends. A std::exception from any branch becomes a failed Outcome, so the
// caller still gets an answer.
QCoro::Task<void> MultiWindowService::answerAsync(QString method, QVariantMap args,
                                                  std::function<void(Outcome)> reply) {
  QPointer<MultiWindowService> self(this);
  try {
    if (method == kAuthToken) {
      const std::optional<QString> token = co_await _runtime.service<TokenStore>().read();
      if (!self) co_return;
      // No stored token is a successful call with an empty text; fetchPrimaryAuthToken on the
      // other side turns that back into no token.
      reply(Outcome{true, false, token.value_or(QString()).trimmed(), {}});
      co_return;
    }
    if (method == kPlayerOpen) {
      emit playerPayloadReceived(args);
      try {
        // A failure to set the limits is ignored: the payload has already been passed on, so the
        // call still answers true.
        _runtime.service<WindowControl>().setSizeLimits(QSize(320, 420), QSize(1200, 900));
      } catch (const std::exception &) {
      }
      reply(Outcome{true, false, true, {}});
      co_return;
    }
    if (method == kCommand) {
      // The reply waits until the command has run, so a slow command can outlast the sender's
      // limit.
      co_await executeCurrentWindowCommand(args.value(QStringLiteral("command")).toString());
      reply(Outcome{true, false, true, {}});
      co_return;
    }
    // app.locale.sync in the primary: follow it, relay it, then answer.
    const QString code = args.value(QStringLiteral("locale_code")).toString().trimmed();
    if (code.isEmpty()) {
      reply(Outcome{true, false, false, {}});
      co_return;
    }
    // Emitted before the relay, so the primary follows the new language without waiting for the
    // other windows.
    emit localeSynced(code);
    co_await relayLocale(code, args.value(QStringLiteral("source_window_id")).toString());
    reply(Outcome{true, false, true, {}});
  } catch (const std::exception &e) {
    reply(Outcome{false, false, {}, exceptionText(e)});
  }
}

// The host's answer and the timer both settle the same race object, which this coroutine owns.
// Their callbacks hold only a QPointer to it. With a limit of 3000, an answer arriving after 3200
// ms finds the race gone and is ignored; the caller already has ok false and timedOut true.
QCoro::Task<MultiWindowService::Outcome> MultiWindowService::invoke(QString targetId, QString method,
                                                                    QVariantMap args, int limitMs) {
  auto race = std::make_unique<CallRace>();
  QPointer<CallRace> guard(race.get());
  WindowHost::instance().call(targetId, method, args, [guard](WindowHost::CallResult result) {
    if (guard) guard->settle(result.ok, false, result.value, result.error);
  });
  std::unique_ptr<Timer> limit;
  if (limitMs > 0) {
    limit = _runtime.clock().createTimer();
    limit->setSingleShot(true);
    QObject::connect(limit.get(), &Timer::timeout, race.get(), [guard, method, limitMs] {
      if (guard) guard->settle(false, true, {}, QStringLiteral("%1 超时 (%2 ms)").arg(method).arg(limitMs));
    });
    limit->start(limitMs);
  }
  // If the answer came before this point, done has already been emitted and waiting for it would
  // never end.
  if (!race->settled) co_await qCoro(race.get(), &CallRace::done);
  if (limit) limit->stop();
  Outcome outcome{race->ok, race->timedOut, race->value, race->error};
  co_return outcome;
}

QCoro::Task<MultiWindowService::Outcome> MultiWindowService::invokePrimary(QString method, QVariantMap args,
                                                                           int limitMs) {
  // The window that opened this one; a window made with a scope of its own (tests, tools)
  // and no source reaches the host's primary window.
  QString target = _runtime.scope().sourceWindowId.trimmed();
  // A primary without a source stays without a target and so never calls itself.
  if (target.isEmpty() && !_runtime.scope().isPrimary()) {
    if (WindowRuntime *primary = WindowHost::instance().primary()) target = WindowHost::instance().windowIdOf(primary);
  }
  // This Outcome has ok false and an empty error, so callers handle it like a call that failed.
  if (target.isEmpty()) co_return Outcome{};  // the primary itself, or a window without a source
  Outcome outcome = co_await invoke(target, std::move(method), std::move(args), limitMs);
  co_return outcome;
}

QCoro::Task<void> MultiWindowService::initialize(std::function<void()> onRegistryChanged) {
  // A repeated call can still replace the callback, although the rest of the start-up runs once.
  if (onRegistryChanged) _onRegistryChanged = std::move(onRegistryChanged);
  if (_initialized) co_return;
  // May throw, and does so before _initialized is set, so a call made too early can be repeated
  // after prepareWindowScope.
  const AppWindowScope current = scope();
  _initialized = true;
  // Players and rejected windows count as initialised but put no row in the registry.
  if (current.isPlayer() || isRejected()) co_return;
  if (current.isPrimary()) {
    _registry.upsert(defaultCurrentEntry());
    notifyRegistryChanged();
    if (!_followingHost) {
      _followingHost = true;
      QPointer<MultiWindowService> self(this);
      connect(&WindowHost::instance(), &WindowHost::windowsChanged, this, [self] {
        if (self && self->reconcileRegistry()) self->notifyRegistryChanged();
      });
    }
    // The connection above reports later changes only, so the windows that exist already are
    // compared once here.
    if (reconcileRegistry()) notifyRegistryChanged();
    co_return;
  }
  co_await registerWindow();
}

// --- registry --------------------------------------------------------------------------

QString MultiWindowService::defaultWindowTitle() { return Text::tr("Ravovod - 客服工作台"); }

// The row a window starts from before it has reported anything: visible, not focused, activated
// now. Every scope that is not a child gets the primary role, so callers must sort out player
// windows first.
WindowRegistryEntry MultiWindowService::defaultCurrentEntry() const {
  const AppWindowScope &s = _runtime.scope();
  WindowRegistryEntry e;
  e.windowId = s.windowId;
  e.role = s.isChild() ? WindowRole::child : WindowRole::primary;
  e.storageNamespace = s.storageNamespace;
  e.workspaceIndex = s.index;
  e.title = defaultWindowTitle();
  e.visible = true;
  e.focused = false;
  e.lastActivatedAtMs = _runtime.clock().nowMs();
  return e;
}

void MultiWindowService::notifyRegistryChanged() {
  if (_onRegistryChanged) _onRegistryChanged();
  emit registryChanged();
}

// Compares the registry with the host's live windows and answers whether it changed. It does not
// notify by itself; each caller does so on true.
bool MultiWindowService::reconcileRegistry() {
  if (!_runtime.scope().isPrimary()) return false;
  QSet<QString> live;
  for (const QString &id : WindowHost::instance().liveWindowIds()) live.insert(id.trimmed());
  return _registry.reconcile(live, defaultCurrentEntry());
}

QVariant MultiWindowService::onRegisterRow(const QVariantMap &args) {
  // A refusal is an answered call with the value false, not a failed one, so the sender sees ok
  // true.
  if (!_runtime.scope().isPrimary()) return false;
  _registry.upsert(WindowRegistryEntry::fromJson(args, _runtime.clock().nowMs()));
  notifyRegistryChanged();
  return true;
}

QVariant MultiWindowService::onUnregister(const QVariantMap &args) {
  if (!_runtime.scope().isPrimary()) return false;
  const QString id = args.value(QStringLiteral("window_id")).toString().trimmed();
  // An empty or unknown id also answers true, but listeners hear of it only if a row was really
  // removed.
  if (!id.isEmpty() && _registry.remove(id)) notifyRegistryChanged();
  return true;
}

QCoro::Task<void> MultiWindowService::syncRegistryEntry(RowUpdate update) {
  const AppWindowScope current = scope();
  if (current.isPlayer()) co_return;
  const WindowRegistryEntry fallback = defaultCurrentEntry();
  // Fields left out come from the last reported row. If that row has title A and visible true, an
  // update holding only focused true yields title A, visible true, focused true.
  const WindowRegistryEntry base = _currentEntry.value_or(fallback);
  const WindowRegistryEntry row = base.copyWith(
      update.title.value_or(base.title), update.accountId.value_or(base.accountId),
      update.accountName.value_or(base.accountName), update.visible.value_or(base.visible),
      update.focused.value_or(base.focused), update.lastActivatedAtMs.value_or(base.lastActivatedAtMs));
  // Stored before the call below is awaited, so an update made in the meantime builds on this row
  // instead of undoing it.
  _currentEntry = row;
  if (current.isPrimary()) {
    _registry.upsert(row);
    notifyRegistryChanged();
    co_return;
  }
  // The outcome is not looked at. A lost report is made good by the next one, because each sends
  // the complete row.
  co_await invokePrimary(kStateSync, row.toJson(), kCallLimitMs);
}

// Trimmed before the comparison, so " a1 " after "a1" emits nothing. No account and an empty
// account are different values, and going from one to the other does emit.
void MultiWindowService::setShownAccount(std::optional<QString> accountId) {
  if (accountId) accountId = accountId->trimmed();
  if (accountId == _shownAccount) return;
  _shownAccount = std::move(accountId);
  emit shownAccountChanged();
}

QCoro::Task<void> MultiWindowService::registerWindow() {
  // The primary enters its own row in initialize and a player has none, which leaves only children
  // to register.
  if (!scope().isChild()) co_return;
  // Starts again from the default row, so title and account reported earlier are dropped.
  _currentEntry = defaultCurrentEntry();
  co_await invokePrimary(kRegister, _currentEntry->toJson(), kCallLimitMs);
}

QCoro::Task<void> MultiWindowService::unregisterCurrentWindow() {
  const AppWindowScope current = scope();
  if (current.isPrimary()) {
    if (_registry.remove(current.windowId)) notifyRegistryChanged();
    co_return;
  }
  const QVariantMap args{{QStringLiteral("window_id"), current.windowId}};
  // The outcome is ignored, so a primary that does not answer delays a closing window by 3 s at
  // most but cannot stop it.
  co_await invokePrimary(kUnregister, args, kCallLimitMs);
}

// --- windows ---------------------------------------------------------------------------

QCoro::Task<std::optional<WindowRegistryEntry>> MultiWindowService::createWorkspaceWindow() {
  if (!scope().isPrimary()) co_return std::nullopt;
  // Brings the rows up to date first, since the indexes in use are read from them. With 2 and 4
  // taken, the new child gets 3.
  if (reconcileRegistry()) notifyRegistryChanged();
  QList<int> used;
  for (const WindowRegistryEntry &e : _registry.entries()) used << e.workspaceIndex;
  const std::optional<int> index = WindowRegistry::nextFreeWorkspaceIndex(used);
  if (!index) co_return std::nullopt;
  // The host assigns the id only when it opens the window, so the token carries "pending". The
  // child learns its real id from the host in prepareWindowScope, and our id tells it which window
  // to call back.
  const WindowScopeToken childScope = WindowScopeToken::child(*index, QStringLiteral("pending"), ownId());
  const QString id = WindowHost::instance().openWindow(childScope.encodeArgumentToken(), false);
  WindowRegistryEntry row;
  row.windowId = id;
  row.role = WindowRole::child;
  row.storageNamespace = childScope.storageNamespace;
  row.workspaceIndex = *index;
  row.title = defaultWindowTitle();
  row.visible = true;
  row.focused = false;
  row.lastActivatedAtMs = _runtime.clock().nowMs();
  // The row is entered without waiting for the child to register, so the index is taken at once
  // and a second request cannot choose it again. The child's own registration later replaces this
  // row.
  _registry.upsert(row);
  notifyRegistryChanged();
  co_return row;
}

QCoro::Task<bool> MultiWindowService::openVideoPlayerWindow(QVariantMap payload) {
  // Both ids must hold more than blanks before an opener is asked; with no opener registered the
  // answer is false too.
  if (payload.value(QStringLiteral("video_id")).toString().trimmed().isEmpty() ||
      payload.value(QStringLiteral("account_id")).toString().trimmed().isEmpty())
    co_return false;
  if (!_videoPlayerOpener) co_return false;
  // A copy: the opener may be replaced while the window opens.
  const VideoPlayerOpener opener = _videoPlayerOpener;
  const bool opened = co_await opener(std::move(payload));
  co_return opened;
}

QCoro::Task<void> MultiWindowService::executeWindowCommand(QString windowId, QString command) {
  if (!scope().isPrimary()) co_return;
  const QString id = windowId.trimmed();
  const QString cmd = command.trimmed().toLower();
  if (id.isEmpty() || cmd.isEmpty()) co_return;
  // The primary runs its own command directly instead of calling itself through the host.
  if (id == ownId()) {
    co_await executeCurrentWindowCommand(cmd);
    co_return;
  }
  QPointer<MultiWindowService> self(this);
  const QVariantMap args{{QStringLiteral("command"), cmd}};
  // A child told to close sends window.unregister back here before it replies. That works because
  // this coroutine is suspended, not blocking, while it waits.
  const Outcome outcome = co_await invoke(id, kCommand, args, kCallLimitMs);
  if (!self) co_return;
  // A timeout counts as a failure too, so a window that is merely slow loses its row until it next
  // reports its state.
  if (!outcome.ok) {
    qCDebug(lcWindow) << "window command not delivered, the window leaves the registry:" << id << outcome.error;
    if (_registry.remove(id)) notifyRegistryChanged();
  }
}

// An unknown command does nothing and raises no error, so a remote sender still gets true for it.
QCoro::Task<void> MultiWindowService::executeCurrentWindowCommand(QString command) {
  const QString cmd = command.trimmed().toLower();
  WindowControl &control = _runtime.service<WindowControl>();
  if (cmd == QLatin1String("show") || cmd == QLatin1String("focus")) {
    co_await showAndActivateCurrentWindow();
    RowUpdate update;
    update.visible = true;
    update.focused = true;
    update.lastActivatedAtMs = _runtime.clock().nowMs();
    co_await syncRegistryEntry(update);
  } else if (cmd == QLatin1String("hide")) {
    control.hide();
    // The activation time is left out, so hiding a window keeps the time it was last activated.
    RowUpdate update;
    update.visible = false;
    update.focused = false;
    co_await syncRegistryEntry(update);
  } else if (cmd == QLatin1String("close")) {
    if (_runtime.scope().isPrimary())
      control.close();  // through the close interception and the operator's close action
    else
      co_await closeCurrentWindowDirectly();
  } else if (cmd == QLatin1String("shutdown_application")) {
    co_await shutdownPrimaryApplication();
  }
}

QCoro::Task<void> MultiWindowService::showAndActivateCurrentWindow() {
  WindowControl &control = _runtime.service<WindowControl>();
  // An exception from showing or restoring is ignored so that focus is still tried; one from focus
  // itself reaches the caller.
  try {
    control.show();
    if (control.isMinimized()) control.restore();
  } catch (const std::exception &) {
  }
  control.focus();
  co_return;
}

// The command is held by reference across every wait, so it must live until the batch ends. The
// callers below await the batch in the same expression that makes the text, which keeps it alive.
QCoro::Task<void> MultiWindowService::runBatch(const QString &command, bool includeSelf) {
  if (!scope().isPrimary()) co_return;
  QPointer<MultiWindowService> self(this);
  if (reconcileRegistry()) notifyRegistryChanged();
  const QString own = ownId();
  const QList<WindowRegistryEntry> rows = _registry.entries();  // a copy: calls may change the registry
  for (const WindowRegistryEntry &row : rows) {
    if (!includeSelf && row.windowId == own) continue;
    // Windows are handled one after the other, each with its own limit: three that do not answer
    // hold the batch for about 9 s.
    co_await executeWindowCommand(row.windowId, command);
    if (!self) co_return;
  }
}

QCoro::Task<void> MultiWindowService::showAll() { co_await runBatch(QStringLiteral("show"), true); }
QCoro::Task<void> MultiWindowService::hideAll() { co_await runBatch(QStringLiteral("hide"), true); }
// Closing all windows is the same as ending the application. Outside the primary this does
// nothing, whereas shutdownPrimaryApplication closes the calling window there.
QCoro::Task<void> MultiWindowService::closeAll() {
  if (!scope().isPrimary()) co_return;
  co_await shutdownPrimaryApplication();
}

QCoro::Task<void> MultiWindowService::shutdownPrimaryApplication() {
  if (!scope().isPrimary()) {
    co_await closeCurrentWindowDirectly();
    co_return;
  }
  QPointer<MultiWindowService> self(this);
  // The children go first, because the step after this ends the process and would take them down
  // before they had closed themselves.
  co_await runBatch(QStringLiteral("close"), false);
  if (!self) co_return;
  co_await forceCloseCurrentPrimaryWindowDirectly();
}

QCoro::Task<void> MultiWindowService::shutdownApplicationFromAnyWindow() {
  if (scope().isPrimary()) {
    co_await shutdownPrimaryApplication();
    co_return;
  }
  const QVariantMap args{{QStringLiteral("command"), QStringLiteral("shutdown_application")}};
  // Sent without a limit: the receiver closes the children one by one before it answers, which may
  // take far longer than 3 s, and this window may be among them.
  co_await invokePrimary(kCommand, args, 0);
}

QCoro::Task<void> MultiWindowService::requestNativeClosePassThrough(bool leaveRegistry,
                                                                    bool terminateProcessAfterClose) {
  if (_nativeClosePassThrough) co_return;  // a close of this window is already under way
  // Set before the first wait, so that a second request made during it returns at once.
  _nativeClosePassThrough = true;
  QPointer<MultiWindowService> self(this);
  try {
    // Whichever way the window goes (its own exit, the tray's, the end of the session), the
    // sends still open are kept for the next start first, as the exit dialog promises.
    if (WindowService *service = _runtime.find<WindowService>()) {
      co_await service->keepOpenSends();
      if (!self) co_return;
    }
    if (leaveRegistry) {
      // Has to come before the close, while this window can still make calls.
      co_await unregisterCurrentWindow();
      if (!self) co_return;
    }
    WindowControl &control = _runtime.service<WindowControl>();
    // Prevention must be lifted before close() is called, or the close would be held back.
    control.setClosePrevented(false);
    control.close();
    if (terminateProcessAfterClose) {
      // Ends the whole process, so closing this single window through the host is needed only in
      // the other branch. A rejected window takes that branch whatever role its scope names.
      WindowHost::instance().exitProcess(0);
    } else if (!_runtime.scope().isPrimary() || isRejected()) {
      // Its engine ends; the process and the other windows go on.
      WindowHost::instance().closeWindowLater(&_runtime);
    }
  } catch (...) {
    // Clearing the flag lets the close be requested again after a failure; the exception itself
    // goes on to the caller.
    if (self) _nativeClosePassThrough = false;
    throw;
  }
}

// Reads and clears the flag in one step, so each request lets a single close through and a second
// call answers false.
bool MultiWindowService::consumeNativeClosePassThrough() {
  if (!_nativeClosePassThrough) return false;
  _nativeClosePassThrough = false;
  return true;
}

QCoro::Task<void> MultiWindowService::closeCurrentWindowDirectly() { co_await requestNativeClosePassThrough(true); }

QCoro::Task<void> MultiWindowService::forceCloseCurrentPrimaryWindowDirectly() {
  if (!_runtime.scope().isPrimary()) {
    co_await closeCurrentWindowDirectly();
    co_return;
  }
  if (_registry.remove(ownId())) notifyRegistryChanged();
  // The row was removed just above, hence false for leaving the registry; true ends the process
  // after the close.
  co_await requestNativeClosePassThrough(false, true);
}

QCoro::Task<std::optional<QString>> MultiWindowService::fetchPrimaryAuthToken() {
  if (scope().isPrimary()) {
    const std::optional<QString> stored = co_await _runtime.service<TokenStore>().read();
    const QString token = stored.value_or(QString()).trimmed();
    co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
  }
  const QVariantMap none;
  const Outcome outcome = co_await invokePrimary(kAuthToken, none, kCallLimitMs);
  // A failed call, a timeout and a blank token all end as no token, so the caller cannot tell a
  // signed-out primary from one that did not answer.
  const QString token = outcome.ok ? outcome.value.toString().trimmed() : QString();
  co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
}

// --- theme and locale ------------------------------------------------------------------

QCoro::Task<void> MultiWindowService::broadcastThemeChange(const QString &themeMode) {
  // The trimmed copy is what the loop uses, since the caller's reference may not outlive the first
  // wait.
  const QString mode = themeMode.trimmed();
  if (mode.isEmpty()) co_return;
  const QString self = ownId();
  QPointer<MultiWindowService> guard(this);
  for (const QString &id : WindowHost::instance().liveWindowIds()) {
    if (id == self) continue;
    const QVariantMap args{{QStringLiteral("theme_mode"), mode}};
    // Answers are ignored, so a refusal does not stop the round. There is no limit, so the next
    // window has to wait until this one has answered.
    co_await invoke(id, QString::fromLatin1(kThemeSyncMethod), args, 0);
    if (!guard) co_return;
  }
}

QCoro::Task<void> MultiWindowService::broadcastLocaleChange(const QString &localeCode) {
  const QString code = localeCode.trimmed();
  if (code.isEmpty()) co_return;
  if (!scope().isPrimary()) {
    // Our id goes along so that the primary can leave this window out when it relays the code.
    const QVariantMap args{{QStringLiteral("locale_code"), code}, {QStringLiteral("source_window_id"), ownId()}};
    co_await invokePrimary(QString::fromLatin1(kLocaleSyncMethod), args, kCallLimitMs);
    co_return;
  }
  // An empty origin means that no window but the primary itself is left out as the source.
  co_await relayLocale(code, {});
}

QCoro::Task<void> MultiWindowService::relayLocale(QString code, QString originWindowId) {
  // Every other workspace window, in workspace order, but the one the change came from (it
  // has it already); player windows take their language from their payload. A window that
  // applies a relayed code does not broadcast it again, so nothing loops.
  QPointer<MultiWindowService> guard(this);
  if (reconcileRegistry()) notifyRegistryChanged();
  QList<QPair<int, QString>> targets;
  for (WindowRuntime *window : WindowHost::instance().windows()) {
    const AppWindowScope &s = window->scope();
    if (s.windowId == ownId() || s.isPlayer() || WindowHost::instance().isRejected(window)) continue;
    if (!originWindowId.isEmpty() && s.windowId == originWindowId) continue;
    // Collects ids instead of window pointers, because a window may close while an earlier call is
    // awaited.
    targets.append({s.index, WindowHost::instance().windowIdOf(window)});
  }
  // Pairs sort by index first and by id on a tie, so indexes 3, 2, 5 are called as 2, 3, 5.
  std::sort(targets.begin(), targets.end());
  for (const auto &[index, id] : targets) {
    Q_UNUSED(index);
    const QVariantMap args{{QStringLiteral("locale_code"), code}};
    co_await invoke(id, QString::fromLatin1(kLocaleSyncMethod), args, 0);
    if (!guard) co_return;
  }
}

QVariant MultiWindowService::onThemeSync(const QVariantMap &args) {
  const QString mode = args.value(QStringLiteral("theme_mode")).toString().trimmed();
  if (mode.isEmpty()) return false;
  emit themeSynced(mode);
  return true;
}

QVariant MultiWindowService::onLocaleSync(const QVariantMap &args) {
  const QString code = args.value(QStringLiteral("locale_code")).toString().trimmed();
  if (code.isEmpty()) return false;
  emit localeSynced(code);
  // handleIncoming sends the primary's locale calls to answerAsync, so this branch serves
  // handleCall. That has to return at once, which is why the relay runs detached and true does not
  // mean it has finished.
  if (_runtime.scope().isPrimary())
    runDetached(relayLocale(code, args.value(QStringLiteral("source_window_id")).toString()),
                QStringLiteral("multi_window.locale"));
  return true;
}

#include "multi_window_service.moc"
