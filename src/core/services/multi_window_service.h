#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/window_registry.h"
#include "core/window/app_window_scope.h"

class WindowRuntime;

// The window's one object for everything between windows. It holds the window's scope
// (prepareWindowScope, first thing of every bootstrap), makes and answers the inter-window
// calls, keeps the registry of workspace windows (in the primary window only), opens child
// workspaces and player windows, runs window commands and shuts the application down.
//
// The calls follow a star: the primary addresses every workspace window through its
// registry; any other window addresses only the window that opened it (its scope's source
// window). Every call is queued through the host, carries a copied map, and a remote
// command, `auth.token` and `player.open` wait at most 3 s (on the window's clock). Methods
// this window answers once initialised:
//   window.register / window.state.sync {row}  primary: insert or replace the row → true;
//                                              elsewhere false
//   window.unregister {window_id}              primary: remove the row → true; else false
//   app.theme.sync {theme_mode}                emit themeSynced → true; empty → false
//   app.locale.sync {locale_code}              emit localeSynced (the primary then relays it
//                                              to every other workspace window) → true;
//                                              empty → false
//   auth.token                                 this window's stored token, trimmed, or ""
//   player.open {payload}                      emit playerPayloadReceived, size limits → true
//   window.command.execute {command}           show|focus|hide|close|shutdown_application
//   (any method added with registerMethod())
//   anything else                              fails: "未实现的多窗口方法: " + name
//
// Closing: a window that closes itself sets the pass-through flag
// (requestNativeClosePassThrough), lifts its close prevention and closes; the lifecycle's
// close interception consumes the flag and lets that close through. The primary's shutdown
// closes every child in workspace order (each up to 3 s), leaves the registry and ends the
// process with exit code 0.
class MultiWindowService : public QObject {
  Q_OBJECT
 public:
  static constexpr const char *kThemeSyncMethod = "app.theme.sync";
  static constexpr const char *kLocaleSyncMethod = "app.locale.sync";
  static constexpr int kCallLimitMs = 3000;
  static QString notPreparedText() { return QStringLiteral("MultiWindowService 尚未准备当前窗口作用域"); }
  static QString notImplementedText(const QString &method) {
    return QStringLiteral("未实现的多窗口方法: ") + method;
  }

  using MethodHandler = std::function<QVariant(const QVariantMap &args)>;
  // Shows the floating player window for a payload (account_id, video_id, title, cover_url,
  // author_name, author_unique_id, theme_mode, locale); true when a window was reused or
  // created. May throw.
  using VideoPlayerOpener = std::function<QCoro::Task<bool>(QVariantMap payload)>;

  explicit MultiWindowService(WindowRuntime &runtime);
  ~MultiWindowService() override;

  // --- scope ---------------------------------------------------------------------------
  // Reads the window's scope from its launch arguments and the host's controller (its id
  // and argument text), binds the preference store to it and answers it. A window the host
  // opened whose token cannot be read comes back `rejected` (the bootstrap closes it).
  QCoro::Task<AppWindowScope> prepareWindowScope(QStringList launchArguments);
  bool isPrepared() const;
  // The host opened this window without a readable launch token (see WindowScopeToken).
  bool isRejected() const;
  // The prepared scope; throws AppException(notPreparedText()) before.
  const AppWindowScope &scope() const;
  bool isPrimaryWindow() const { return scope().isPrimary(); }
  bool isChildWindow() const { return scope().isChild(); }
  bool isPlayerWindow() const { return scope().isPlayer(); }

  // --- calls ---------------------------------------------------------------------------
  // Installs the handler of incoming calls and announces the window: the primary starts its
  // registry with its own row and follows the host's list of windows; a child registers
  // with the primary. `onRegistryChanged` (kept when empty) runs after every registry change.
  QCoro::Task<void> initialize(std::function<void()> onRegistryChanged = {});
  bool isInitialized() const { return _initialized; }

  // Adds (or replaces) the handler of an inter-window method for this window.
  void registerMethod(const QString &method, MethodHandler handler);
  // Answers one call of a method that answers at once (registry, theme, locale, registered
  // methods); an invalid QVariant for any other name.
  QVariant handleCall(const QString &method, const QVariantMap &args);

  // --- registry ------------------------------------------------------------------------
  QList<WindowRegistryEntry> registryEntries() const { return _registry.entries(); }
  std::optional<WindowRegistryEntry> currentEntry() const { return _currentEntry; }
  // Reports this window's row; fields left out keep the last reported values.
  struct RowUpdate {
    std::optional<QString> title;
    std::optional<QString> accountId;
    std::optional<QString> accountName;
    std::optional<bool> visible;
    std::optional<bool> focused;
    std::optional<qint64> lastActivatedAtMs;
  };
  QCoro::Task<void> syncRegistryEntry(RowUpdate update);
  // The account the window's home screen shows ("" on its dashboard); none while no home
  // screen has said (the sign-in screen). The window's title and registry row follow it.
  void setShownAccount(std::optional<QString> accountId);
  std::optional<QString> shownAccount() const { return _shownAccount; }
  QCoro::Task<void> registerWindow();
  QCoro::Task<void> unregisterCurrentWindow();
  // "runner"'s title in the window's language.
  static QString defaultWindowTitle();

  // --- windows -------------------------------------------------------------------------
  // Primary only: a child at the smallest free index 2..10; none when ten are in use.
  QCoro::Task<std::optional<WindowRegistryEntry>> createWorkspaceWindow();
  // The desktop windows' player: the opener registered here (a later registration replaces
  // the earlier one; an empty function removes it).
  void setVideoPlayerOpener(VideoPlayerOpener opener) { _videoPlayerOpener = std::move(opener); }
  bool hasVideoPlayerOpener() const { return bool(_videoPlayerOpener); }
  // Opens the player window for `payload`: false when its trimmed video_id or account_id is
  // empty. With a registered opener, its answer (its failure reaches the caller); otherwise
  // this window's player is reused (player.open, then shown) or a hidden player window is
  // opened with the payload in its token.
  QCoro::Task<bool> openVideoPlayerWindow(QVariantMap payload);
  // Primary only: runs `command` on the window `windowId` (here or by
  // window.command.execute, at most 3 s; a window that does not answer leaves the registry).
  QCoro::Task<void> executeWindowCommand(QString windowId, QString command);
  QCoro::Task<void> showAll();
  QCoro::Task<void> hideAll();
  QCoro::Task<void> closeAll();
  QCoro::Task<void> shutdownPrimaryApplication();
  QCoro::Task<void> shutdownApplicationFromAnyWindow();
  QCoro::Task<void> requestNativeClosePassThrough(bool leaveRegistry, bool terminateProcessAfterClose = false);
  bool consumeNativeClosePassThrough();
  bool closePassThroughPending() const { return _nativeClosePassThrough; }

  // The operator token of the primary window (of the opening window, for a player window).
  QCoro::Task<std::optional<QString>> fetchPrimaryAuthToken();

  // Sends the trimmed mode to every other live window; an empty text does nothing. Never fails.
  QCoro::Task<void> broadcastThemeChange(const QString &themeMode);
  // From a non-primary window: sends the code to the primary window, which relays it to the
  // other workspace windows. From the primary window: to every other registered window.
  QCoro::Task<void> broadcastLocaleChange(const QString &localeCode);

 signals:
  // A theme mode announced by another window (themeSyncStream).
  void themeSynced(const QString &themeMode);
  // A locale code announced by another window (localeSyncStream).
  void localeSynced(const QString &localeCode);
  // A payload received by player.open (playerPayloadStream).
  void playerPayloadReceived(const QVariantMap &payload);
  // The registry changed (primary only), after the callback given to initialize().
  void registryChanged();
  // setShownAccount() changed what it holds.
  void shownAccountChanged();

 private:
  struct Outcome {
    bool ok = false;
    bool timedOut = false;
    QVariant value;
    QString error;
  };
  // A call through the host; `limitMs` 0 waits without a limit.
  QCoro::Task<Outcome> invoke(QString targetId, QString method, QVariantMap args, int limitMs);
  QCoro::Task<Outcome> invokePrimary(QString method, QVariantMap args, int limitMs);
  void handleIncoming(const QString &method, const QVariantMap &args, std::function<void(Outcome)> reply);
  QCoro::Task<void> answerAsync(QString method, QVariantMap args, std::function<void(Outcome)> reply);
  QCoro::Task<void> executeCurrentWindowCommand(QString command);
  QCoro::Task<void> showAndActivateCurrentWindow();
  QCoro::Task<void> closeCurrentWindowDirectly();
  QCoro::Task<void> forceCloseCurrentPrimaryWindowDirectly();
  QCoro::Task<void> runBatch(const QString &command, bool includeSelf);
  QCoro::Task<void> relayLocale(QString code, QString originWindowId);

  QVariant onThemeSync(const QVariantMap &args);
  QVariant onLocaleSync(const QVariantMap &args);
  QVariant onRegisterRow(const QVariantMap &args);
  QVariant onUnregister(const QVariantMap &args);

  bool reconcileRegistry();
  void notifyRegistryChanged();
  WindowRegistryEntry defaultCurrentEntry() const;
  QString ownId() const;

  WindowRuntime &_runtime;
  QHash<QString, MethodHandler> _methods;
  VideoPlayerOpener _videoPlayerOpener;
  WindowRegistry _registry;
  std::optional<WindowRegistryEntry> _currentEntry;
  std::optional<QString> _shownAccount;
  std::function<void()> _onRegistryChanged;
  bool _initialized = false;
  bool _nativeClosePassThrough = false;
  bool _followingHost = false;
};
