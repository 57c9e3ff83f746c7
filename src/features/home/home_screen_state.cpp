/*
 * Holds what the home screen shows: the view, the selected account, the two side columns, the AI
 * badge and the translation panel's inputs. componentComplete reads the opening inputs, connects
 * to the session's providers and queues the session start, a coroutine that loads accounts,
 * connects and then arms the notice recovery timer. Selection changes from the user, from account
 * updates and from unbinding all end in the same signals plus syncWindowState, which publishes the
 * account and window title. Asynchronous work may outlive the screen, so it checks the shared
 * _alive flag or a QPointer before touching members again.
 */
#include "features/home/home_screen_state.h"

#include <QGuiApplication>
#include <exception>

#include "core/models/conversation_mapping.h"
#include "core/models/ws_message.h"
#include "core/providers/account_provider.h"
#include "core/providers/app_connectivity_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/update_provider.h"
#include "core/providers/websocket_provider.h"
#include "core/services/api_service.h"
#include "core/services/multi_window_service.h"
#include "core/services/websocket_service.h"
#include "core/providers/theme_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/home/home_rules.h"
#include "features/settings/settings_cloud.h"
#include "main/zir_ada_davov.h"

namespace {

const QString kDashboard = QStringLiteral("dashboard");
const QString kTiktok = QStringLiteral("tiktok");
const QString kStats = QStringLiteral("stats");
const QString kSettings = QStringLiteral("settings");
// These keys must be the same in on() and off(), since unbindHandlers names its registrations by
// them.
const QString kRunHandlerKey = QStringLiteral("home.aiRunUpdated");
const QString kStatusHandlerKey = QStringLiteral("home.aiAccountStatusUpdated");

// Kinds other than strings and integers give an empty text, which can never match in onRunUpdated
// because that returns early when nothing is selected.
QString trimmedText(const json::value *v) {
  if (!v || v->is_null()) return {};
  if (v->is_string()) return json::toQString(v->as_string()).trimmed();
  if (v->is_int64()) return QString::number(v->as_int64());
  if (v->is_uint64()) return QString::number(v->as_uint64());
  return {};
}

}  // namespace

HomeScreenState::HomeScreenState(QObject *parent) : QObject(parent) {}

HomeScreenState::~HomeScreenState() {
  *_alive = false;
  unbindHandlers();
  for (const QMetaObject::Connection &c : std::as_const(_connections)) QObject::disconnect(c);
  _connections.clear();
  _recoveryTimer.reset();
  _badgeTimer.reset();
  _snackTimer.reset();
  // nullopt says that no screen is showing accounts any more, unlike the empty id that
  // syncWindowState passes when a screen has no selection.
  if (_windows) _windows->setShownAccount(std::nullopt);
}

WindowRuntime *HomeScreenState::runtime() const {
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

QString HomeScreenState::rightPanelKey() const {
  if (!rightPanelShown()) return {};
  const QString account = _selectedAccountId.trimmed();
  // Panel "translate" gives "right-panel-translate-42" for account 42 and
  // "right-panel-translate-none" without an account, so the key changes with the panel and with
  // the account.
  return QStringLiteral("right-panel-") + _activeRightPanel + u'-' + (account.isEmpty() ? QStringLiteral("none") : account);
}

// The count is kept while the auto-reply panel hides the badge. Whatever opens or closes a panel
// must therefore emit badgeChanged as well, or the badge would stay as it was.
bool HomeScreenState::showAIBadge() const {
  const bool panelOpen = !_rightCollapsed && _activeRightPanel == u"auto-reply";
  return !_selectedAccountId.trimmed().isEmpty() && canUseAutoReply() && !panelOpen && _aiPendingCount > 0;
}

bool HomeScreenState::recoveryTimerActive() const { return _recoveryTimer && _recoveryTimer->isActive(); }
bool HomeScreenState::badgeTimerActive() const { return _badgeTimer && _badgeTimer->isActive(); }

bool HomeScreenState::canViewMessages() const { return _auth && _auth->canViewMessages(); }
bool HomeScreenState::canViewStatistics() const { return _auth && _auth->canViewStatistics(); }
bool HomeScreenState::canUseTranslation() const { return _auth && _auth->canUseTranslation(); }
bool HomeScreenState::canUseAutoReply() const { return _auth && _auth->canUseAutoReply(); }

// ---- start-up -----------------------------------------------------------------------------

void HomeScreenState::componentComplete() {
  // QML sets the declared properties before it calls componentComplete, so the inputs are read
  // here and not in the constructor. The account is taken over without selectAccount's checks; the
  // session start later drops it if the loaded list does not hold it.
  const QString initial = _initialAccountId.trimmed();
  if (!initial.isEmpty()) {
    _selectedAccountId = initial;
    _currentView = kTiktok;
  }
  if (_openNotifications) {
    const QString section = _notificationSection.trimmed().toLower();
    _activeRightPanel = section == u"supervisor" || section == u"system" ? QStringLiteral("workstation-notifications")
                                                                          : QStringLiteral("notifications");
    _rightCollapsed = false;
  }
  // The screen's bindings were made before its inputs were read here: they learn the view,
  // the account and the panel the screen opens with (a jump to a conversation or a notice
  // would otherwise show the dashboard and no panel).
  if (!initial.isEmpty()) emit viewChanged();
  if (_openNotifications) emit layoutChanged();
  WindowRuntime *rt = runtime();
  ZirAdaDAVov *root = rt ? ZirAdaDAVov::of(*rt) : nullptr;
  if (!root) return;  // a screen without a session (previews of single parts)
  _auth = root->authProvider();
  _accounts = root->accountProvider();
  emit permissionsChanged();
  if (_auth) {
    _connections << connect(_auth, &AuthProvider::changed, this, [this] {
      emit permissionsChanged();
      // The badge depends on the auto-reply permission, so a change of rights has to refresh it
      // too.
      emit badgeChanged();
    });
  }
  if (_accounts) {
    // Taking the current revision as the baseline keeps removals from before this screen opened
    // from being handled as new ones.
    _lastBindingRevision = _accounts->bindingRevision();
    _connections << connect(_accounts, &AccountProvider::changed, this, &HomeScreenState::handleAccountsChanged);
  }
  if (MessageProvider *messages = root->messageProvider()) {
    _connections << connect(messages, &MessageProvider::unboundAccountsChanged, this, &HomeScreenState::handleUnbound);
    _connections << connect(messages, &MessageProvider::changed, this, &HomeScreenState::refreshTranslationInputs);
  }
  // The gathered inputs depend on the open panel and the selected account, so the screen listens
  // to its own signals. Any code that changes either must emit layoutChanged or viewChanged to
  // keep the translation panel current.
  _connections << connect(this, &HomeScreenState::layoutChanged, this, &HomeScreenState::refreshTranslationInputs);
  _connections << connect(this, &HomeScreenState::viewChanged, this, &HomeScreenState::refreshTranslationInputs);
  if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    _connections << connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
      // Inactive counts as shown, because a window without focus can still be visible; the other
      // states pause the recovery.
      applicationShown(s == Qt::ApplicationActive || s == Qt::ApplicationInactive);
    });
  }
  WebSocketService &ws = rt->service<WebSocketService>();
  ws.on(kRunUpdated, this, kRunHandlerKey, [this](const WSMessage &m) { onRunUpdated(m); });
  ws.on(kAccountStatusUpdated, this, kStatusHandlerKey, [this](const WSMessage &m) { onAccountStatusUpdated(m); });
  _handlersBound = true;
  if (_autoStart) {
    // After the first frame: the screen is on before the session start's requests go out.
    std::weak_ptr<bool> alive = _alive;
    rt->clock().singleShot(0, this, [this, alive] {
      if (alive.lock() && *alive.lock()) start();
    });
  }
}

// Runs detached, so the caller returns while the start is still waiting on its requests.
void HomeScreenState::start() { runDetached(runSessionStart(), QStringLiteral("home.sessionStart")); }

QCoro::Task<void> HomeScreenState::runSessionStart() {
  // The screen and the providers can be destroyed during any co_await. The flag is held by a
  // shared copy and the rest by QPointer, and both are tested after each wait before a member is
  // used.
  std::shared_ptr<bool> alive = _alive;
  QPointer<HomeScreenState> self(this);
  WindowRuntime *rt = runtime();
  QPointer<ZirAdaDAVov> root = rt ? ZirAdaDAVov::of(*rt) : nullptr;
  if (!root) co_return;
  QPointer<AccountProvider> accounts = root->accountProvider();
  QPointer<AuthProvider> auth = root->authProvider();
  QPointer<WebSocketProvider> ws = root->webSocketProvider();
  QPointer<MessageProvider> messages = root->messageProvider();
  QPointer<SettingsProvider> settings = root->settingsProvider();

  // 1. The accounts. A failure is only logged; the start goes on.
  try {
    if (accounts) co_await accounts->fetchAccounts();
    // fetchAccounts can also report failure through error() without throwing, so both ways are
    // logged.
    if (accounts && accounts->error()) qCWarning(lcUi).noquote() << "首页加载账号列表失败: " + *accounts->error();
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "首页加载账号列表失败: " + exceptionText(e);
  }
  if (!*alive || !self) co_return;

  // 2. The update check (primary window, once).
  ensureAutoUpdateStarted();

  // 3. With a token: the profile refresh and the realtime connect, not awaited.
  const QString token = auth && auth->token() ? auth->token()->trimmed() : QString();
  if (!token.isEmpty()) {
    // The lambda captures nothing and takes its values as parameters: parameters are copied into
    // the coroutine frame, while captures would die with the lambda when this function ends,
    // possibly before the detached task does.
    auto refresh = [](QPointer<AuthProvider> a) -> QCoro::Task<void> {
      try {
        if (a) co_await a->refreshUserInfo();
      } catch (const std::exception &e) {
        qCWarning(lcUi).noquote() << "启动会话校验失败: " + exceptionText(e);
      }
    };
    auto connectWs = [](QPointer<WebSocketProvider> w, QString t) -> QCoro::Task<void> {
      try {
        if (w) co_await w->connect(t);
      } catch (const std::exception &e) {
        qCWarning(lcUi).noquote() << "首页初始化时补连 WebSocket 失败: " + exceptionText(e);
      }
    };
    runDetached(refresh(auth), QStringLiteral("home.refreshUserInfo"));
    runDetached(connectWs(ws, token), QStringLiteral("home.connectWebSocket"));
  }

  // 4. The chat core and the notice centre; a failure skips the rest of this step.
  try {
    if (messages) {
      co_await messages->connectSession(_selectedAccountId);
      // A vanished screen or message provider ends the whole start here, whereas an exception only
      // leaves this step and still reaches the ones below.
      if (!*alive || !self || !messages) co_return;
      // A local first: GCC 12 destroys a temporary made inside a co_await expression twice.
      const AppSettings current = settings ? settings->settings() : AppSettings();
      QCoro::Task<void> refresh = messages->refreshWithSettings(current);
      co_await std::move(refresh);
      if (!*alive || !self || !messages) co_return;
      messages->recoverOfflineUnreadMessageNotifications();
      // Reached only after a refresh went through. If an exception skipped it, a later
      // applicationShown(true) can still arm the timer once the start is done.
      ensureRecoveryTimer();
    }
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "首页初始化时同步通知中心失败: " + exceptionText(e);
  }
  if (!*alive || !self) co_return;

  // 5 – 7. The window's entry, the selection's validity, the AI badge.
  syncWindowState();
  // Runs after the account fetch, so an opening account that is no longer in the list is cleared
  // here, before the badge is requested for it.
  ensureSelectedAccountStillAvailable();
  scheduleBadgeRefresh(true);
  // Until this is set, applicationShown ignores a repeated "shown" instead of starting the
  // recovery timer ahead of the first refresh.
  _sessionStartDone = true;
  emit timersChanged();
}

void HomeScreenState::ensureAutoUpdateStarted() {
  // A call that fails these checks leaves the flag unset, so a later call with a token and a user
  // can still start the update check.
  if (_autoUpdateStarted || !_auth || !_auth->token() || !_auth->user()) return;
  WindowRuntime *rt = runtime();
  if (!rt || !rt->scope().isPrimary()) return;
  _autoUpdateStarted = true;
  std::weak_ptr<bool> alive = _alive;
  QPointer<WindowRuntime> runtimeRef(rt);
  // Deferred to a later turn of the event loop, by which time screen or window may be gone; the
  // lambda therefore goes through the flag and the runtime pointer, not through members.
  rt->clock().singleShot(0, this, [alive, runtimeRef] {
    if (!alive.lock() || !*alive.lock() || !runtimeRef) return;
    if (ZirAdaDAVov *root = ZirAdaDAVov::of(*runtimeRef))
      if (UpdateProvider *updates = root->updateProvider()) updates->startAutoCheck();
  });
}

// ---- notice recovery --------------------------------------------------------------------

void HomeScreenState::ensureRecoveryTimer() {
  // A running timer is left alone, since starting it again would push the next recovery back by a
  // full period.
  if (_recoveryTimer && _recoveryTimer->isActive()) return;
  WindowRuntime *rt = runtime();
  if (!rt) return;
  _recoveryTimer = rt->clock().createTimer();
  _recoveryTimer->setSingleShot(false);
  connect(_recoveryTimer.get(), &Timer::timeout, this,
          [this] { runDetached(recoverNoticesInBackground(), QStringLiteral("home.noticeRecovery")); });
  _recoveryTimer->start(kRecoveryPeriodMs);
  emit timersChanged();
}

void HomeScreenState::pauseRecovery() {
  if (!_recoveryTimer) return;
  // Destroyed rather than stopped: applicationShown takes a null timer as the sign that recovery
  // is paused, and resuming begins a fresh full period.
  _recoveryTimer.reset();
  emit timersChanged();
}

void HomeScreenState::applicationShown(bool shown) {
  // Returns only when the state repeats and the timer already agrees with it: running, or not yet
  // due, while shown, and absent while hidden. A repeated "shown" after the start therefore
  // repairs a missing timer.
  if (shown == _shown && (shown ? recoveryTimerActive() || !_sessionStartDone : !_recoveryTimer)) return;
  _shown = shown;
  if (shown)
    ensureRecoveryTimer();
  else
    pauseRecovery();
}

QCoro::Task<void> HomeScreenState::recoverNoticesInBackground() {
  std::shared_ptr<bool> alive = _alive;
  WindowRuntime *rt = runtime();
  ZirAdaDAVov *root = rt ? ZirAdaDAVov::of(*rt) : nullptr;
  // A tick without a usable token is dropped, as is one while offline below; the timer repeats, so
  // the next period tries again.
  if (!root || !_auth || !_auth->token() || _auth->token()->trimmed().isEmpty()) co_return;
  if (AppConnectivityProvider *c = root->connectivityProvider())
    if (c->property("state").toString() == u"offline") co_return;
  QPointer<MessageProvider> messages = root->messageProvider();
  SettingsProvider *settings = root->settingsProvider();
  if (!messages) co_return;
  try {
    // A local first: GCC 12 destroys a temporary made inside a co_await expression twice.
    const AppSettings current = settings ? settings->settings() : AppSettings();
    QCoro::Task<void> refresh = messages->refreshWithSettings(current);
    co_await std::move(refresh);
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "后台恢复内部通知快照失败: " + exceptionText(e);
  }
}

// ---- views and selection ----------------------------------------------------------------

void HomeScreenState::navigateTo(const QString &view) {
  // An unknown view name is ignored, leaving the current view and selection as they are.
  if (view != kDashboard && view != kTiktok && view != kStats && view != kSettings) return;
  if (view == kStats && !canViewStatistics()) {
    showPermissionSnack(tr("当前客服账号没有查看统计数据权限"));
    return;
  }
  _currentView = view;
  // The dashboard belongs to no account, so going there drops the selection and its count.
  if (view == kDashboard) {
    _selectedAccountId.clear();
    _aiPendingCount = 0;
    emit badgeChanged();
    emit layoutChanged();  // the panel key names the account
  }
  emit viewChanged();
  syncWindowState();
  // With the selection now empty this sends no request; it stops a refresh that was still waiting
  // for the previous account.
  if (view == kDashboard) scheduleBadgeRefresh(true);
}

void HomeScreenState::selectAccount(const QString &accountId) {
  if (!canViewMessages()) {
    showPermissionSnack(tr("当前客服账号没有查看消息权限"));
    return;
  }
  const QString id = accountId.trimmed();
  if (id.isEmpty()) return;
  const std::optional<Account> account = _accounts ? _accounts->getAccountById(id) : std::nullopt;
  // Checked before the test for the same account below, so choosing the open account again still
  // warns if it has gone offline meanwhile.
  const QString reason = home_rules::accountRefusalReason(account.has_value(), account && account->isLoggedIn,
                                                          account ? account->status : QString());
  if (!reason.isEmpty()) {
    if (WindowRuntime *rt = runtime())
      ToastHelper::of(*rt).warning(
          home_rules::accountRefusalMessage(account ? account->displayName() : QString(), reason), kAccountWarningMs);
    return;
  }
  if (id == _selectedAccountId.trimmed() && _currentView == kTiktok) return;
  _selectedAccountId = id;
  // Zeroed at once, so the previous account's count is not shown for the new one while its own
  // request is under way.
  _aiPendingCount = 0;
  _currentView = kTiktok;
  emit viewChanged();
  emit badgeChanged();
  emit layoutChanged();
  syncWindowState(id);
  scheduleBadgeRefresh(true);
}

void HomeScreenState::syncWindowState(const QString &accountId) {
  const QString id = (accountId.isEmpty() ? _selectedAccountId : accountId).trimmed();
  QString name;
  // An id the account list does not know is still published, but the title then stays the bare
  // product title.
  if (!id.isEmpty() && _accounts)
    if (const std::optional<Account> a = _accounts->getAccountById(id)) name = a->displayName().trimmed();
  QString title = ZirAdaDAVov::productTitle();
  if (!name.isEmpty()) title += QStringLiteral(" - ") + name;
  _windowTitle = title;
  _publishedAccountId = id;
  ++_publications;
  emit windowStateChanged();
  // The registry row other windows and the tray list has one writer, the window's
  // lifecycle: it is told which account this screen shows and writes the row from it.
  if (WindowRuntime *r = runtime()) {
    // Remembered so that the destructor can withdraw the account without looking the service up
    // again.
    _windows = &r->service<MultiWindowService>();
    _windows->setShownAccount(id);
  }
}

void HomeScreenState::handleAccountsChanged() {
  if (!_accounts) return;
  const int revision = _accounts->bindingRevision();
  // The list of removed accounts is read only when the revision has moved. An unchanged revision
  // means that list was dealt with before, and using it again could clear an account that has
  // since come back.
  if (revision != _lastBindingRevision) {
    _lastBindingRevision = revision;
    const QString selected = _selectedAccountId.trimmed();
    if (!selected.isEmpty() && _accounts->lastRemovedAccountIds().contains(selected)) {
      clearSelectedAccountAfterUnbind();
      return;
    }
  }
  ensureSelectedAccountStillAvailable();
}

void HomeScreenState::handleUnbound(const QStringList &accountIds) {
  const QString selected = _selectedAccountId.trimmed();
  // The same removal may also arrive through handleAccountsChanged; whichever comes second finds
  // the selection empty and does nothing.
  if (!selected.isEmpty() && accountIds.contains(selected)) clearSelectedAccountAfterUnbind();
}

void HomeScreenState::ensureSelectedAccountStillAvailable() {
  const QString selected = _selectedAccountId.trimmed();
  if (selected.isEmpty() || !_accounts) return;
  // Only a loaded list can say an account is gone.
  if (_accounts->isLoading() && _accounts->accountCount() == 0) return;
  for (const Account &a : _accounts->storeAccounts())
    if (a.id.trimmed() == selected) return;
  clearSelectedAccountAfterUnbind();
}

void HomeScreenState::clearSelectedAccountAfterUnbind() {
  _selectedAccountId.clear();
  _aiPendingCount = 0;
  // Only these two panels close with the account; any other open panel stays and gets a new key
  // through layoutChanged.
  if (_activeRightPanel == u"quick-reply" || _activeRightPanel == u"auto-reply") {
    _activeRightPanel.clear();
    _rightCollapsed = true;
  }
  emit viewChanged();
  emit badgeChanged();
  emit layoutChanged();
  syncWindowState();
}

// ---- sidebar and right panel ------------------------------------------------------------

void HomeScreenState::setAvailableWidth(double width) {
  const bool narrow = home_rules::sidebarFoldsItself(width);
  // Only crossing the threshold acts. Going from 1200 to 1100 folds the sidebar, but 1100 to 1000
  // does nothing, so a sidebar reopened by hand in a narrow window stays open.
  if (narrow == _narrow) return;
  _narrow = narrow;
  if (narrow && !_leftCollapsed) {
    _leftCollapsed = true;
    _foldedForWidth = true;
    emit layoutChanged();
  } else if (!narrow && _foldedForWidth) {
    _foldedForWidth = false;
    // Reopens only a fold made for width, and only while the right panel is closed, because an
    // open sidebar would take that panel's room.
    if (_leftCollapsed && _rightCollapsed) {
      _leftCollapsed = false;
      emit layoutChanged();
    }
  }
}

void HomeScreenState::toggleLeftCollapse() {
  // A toggle by hand takes over from the automatic fold, so widening the window later does not
  // undo the user's choice.
  _foldedForWidth = false;
  _leftCollapsed = !_leftCollapsed;
  // Opening the sidebar closes the right panel; the two other methods that open the panel fold the
  // sidebar in return.
  if (!_leftCollapsed && !_rightCollapsed) {
    _rightCollapsed = true;
    _activeRightPanel.clear();
    emit badgeChanged();
  }
  emit layoutChanged();
}

void HomeScreenState::toggleRightCollapse() {
  _rightCollapsed = !_rightCollapsed;
  if (!_rightCollapsed && !_leftCollapsed) _leftCollapsed = true;
  // The panel id is cleared on closing, so opening again through this toggle does not bring the
  // former panel back.
  if (_rightCollapsed) _activeRightPanel.clear();
  emit layoutChanged();
  emit badgeChanged();
}

void HomeScreenState::switchRightPanel(const QString &panelId) {
  if (panelId == u"translate" && !canUseTranslation()) {
    showPermissionSnack(tr("当前客服账号没有使用翻译权限"));
    return;
  }
  if (panelId == u"auto-reply" && !canUseAutoReply()) {
    showPermissionSnack(tr("当前客服账号没有使用自动回复权限"));
    return;
  }
  if (home_rules::rightPanelTitle(panelId).isEmpty()) return;
  // Choosing the panel that is already open closes it.
  if (panelId == _activeRightPanel && !_rightCollapsed) {
    _rightCollapsed = true;
    _activeRightPanel.clear();
  } else {
    _activeRightPanel = panelId;
    _rightCollapsed = false;
    _leftCollapsed = true;
    // The fold now belongs to the open panel, so widening the window must not reverse it.
    _foldedForWidth = false;
  }
  emit layoutChanged();
  emit badgeChanged();
}

int HomeScreenState::rightPanelWidth(double windowWidth) const {
  return home_rules::rightPanelWidth(windowWidth, _leftCollapsed);
}

int HomeScreenState::openingRightPanelWidth(double windowWidth) const {
  // Opening a panel folds the sidebar, so the width is worked out for that target: at 1100 wide
  // this gives 320, where the still open sidebar would give 232.
  return home_rules::rightPanelWidth(windowWidth, true);
}

QVariantMap HomeScreenState::contactCardEntry(const QString &accountId, const QString &conversationId,
                                              const QVariantMap &status, const QString &, const QString &, bool) const {
  const bool has = !conversationId.trimmed().isEmpty();
  const home_rules::ContactCardEntry e = home_rules::contactCardEntry(
      has, has && home_rules::isNoticeConversation(accountId, conversationId), status.value("kind").toString(),
      status.value("exists").toBool(), status.value("canView").toBool(),
      !_rightCollapsed && _activeRightPanel == u"contact-card");
  return {{QStringLiteral("enabled"), e.enabled}, {QStringLiteral("attention"), e.attention},
          {QStringLiteral("tooltip"), e.tooltip}};
}

QString HomeScreenState::badgeText(int count) const { return home_rules::badgeText(count); }

void HomeScreenState::openSystemSettings() {
  // The missing permission is only announced; the settings sheet is requested either way.
  if (!canUseTranslation()) showPermissionSnack(tr("当前账号未开通翻译权限，设置中会隐藏翻译相关能力"));
  emit settingsSheetRequested();
}

void HomeScreenState::showPermissionSnack(const QString &message) {
  _snackText = message;
  // Grows with each call, so two snacks with the same text can still be told apart.
  ++_snackSerial;
  emit snackChanged();
  WindowRuntime *rt = runtime();
  if (!rt) return;
  if (!_snackTimer) {
    _snackTimer = rt->clock().createTimer();
    _snackTimer->setSingleShot(true);
    connect(_snackTimer.get(), &Timer::timeout, this, [this] {
      _snackText.clear();
      emit snackChanged();
    });
  }
  // Starting a running timer begins its time again, so a new message gets its full display time
  // instead of the rest of the former one's.
  _snackTimer->start(kSnackMs);
}

// ---- AI auto-reply badge ----------------------------------------------------------------

void HomeScreenState::scheduleBadgeRefresh(bool immediate) {
  // Each call replaces the waiting one, so a burst of events leads to a single request once the
  // debounce time has passed after the last.
  if (_badgeTimer) _badgeTimer->stop();
  if (_selectedAccountId.trimmed().isEmpty() || !canUseAutoReply()) {
    setAIPendingCount(0);
    return;
  }
  WindowRuntime *rt = runtime();
  if (!rt) return;
  if (!_badgeTimer) {
    _badgeTimer = rt->clock().createTimer();
    _badgeTimer->setSingleShot(true);
    connect(_badgeTimer.get(), &Timer::timeout, this,
            [this] { runDetached(refreshBadge(), QStringLiteral("home.aiBadgeRefresh")); });
  }
  // Even an immediate refresh goes through the timer, with 0 ms, so several calls within one
  // event-loop turn still send one request.
  _badgeTimer->start(immediate ? 0 : kBadgeDebounceMs);
}

QCoro::Task<void> HomeScreenState::refreshBadge() {
  const QString account = _selectedAccountId.trimmed();
  if (account.isEmpty() || !canUseAutoReply()) {
    setAIPendingCount(0);
    co_return;
  }
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  std::shared_ptr<bool> alive = _alive;
  QPointer<HomeScreenState> self(this);
  // Numbers the request so that only the newest reply counts: with 4 and 5 under way, reply 4 no
  // longer equals the counter and is dropped. The account comparison alone would miss a switch
  // from one account to another and back.
  const quint64 revision = ++_badgeRevision;
  try {
    const json::object reply = co_await rt->service<ApiService>().getCSAIAutoReplyRuntimeSummary(account);
    if (!*alive || !self || revision != _badgeRevision || _selectedAccountId.trimmed() != account) co_return;
    setAIPendingCount(home_rules::pendingReviewCount(json::find(reply, "current_account")));
  } catch (const std::exception &e) {
    // A failed refresh keeps the last known count.
    qCWarning(lcUi).noquote() << "刷新 AI 自动回复待审角标失败: " + exceptionText(e);
  }
}

void HomeScreenState::setAIPendingCount(qint64 count) {
  // Clamped before narrowing, so a count of 3,000,000,000 becomes INT_MAX instead of wrapping to a
  // negative number.
  const int next = int(std::clamp<qint64>(count, 0, INT_MAX));
  if (next == _aiPendingCount) return;
  _aiPendingCount = next;
  emit badgeChanged();
}

void HomeScreenState::onRunUpdated(const WSMessage &message) {
  const QString selected = _selectedAccountId.trimmed();
  if (selected.isEmpty()) return;
  const json::object *run = json::asObject(json::find(message.payloadObject(), "run"));
  if (!run || trimmedText(json::find(*run, "tiktok_account_id")) != selected) return;
  // No count is read from a run event, so it only asks for a debounced refresh.
  scheduleBadgeRefresh(false);
}

void HomeScreenState::onAccountStatusUpdated(const WSMessage &message) {
  const QString selected = _selectedAccountId.trimmed();
  if (selected.isEmpty()) return;
  const json::object &payload = message.payloadObject();
  if (home_rules::statusEventAccountId(payload) != selected) return;
  const json::object *summary = json::asObject(json::find(payload, "account_summary"));
  // Without a summary the event gives no count and the backend is asked; otherwise the count below
  // is taken straight from the event and saves the request.
  if (!summary || summary->empty()) {
    scheduleBadgeRefresh(false);
    return;
  }
  setAIPendingCount(home_rules::pendingReviewCount(json::find(payload, "account_summary")));
}

void HomeScreenState::unbindHandlers() {
  if (!_handlersBound) return;
  _handlersBound = false;
  if (WindowRuntime *rt = runtime()) {
    // Uses find, which looks for an existing service, so that tearing the screen down does not
    // bring one into being.
    if (WebSocketService *ws = rt->find<WebSocketService>()) {
      ws->off(kRunUpdated, this, kRunHandlerKey);
      ws->off(kAccountStatusUpdated, this, kStatusHandlerKey);
    }
  }
}

// ---- translation panel inputs ----------------------------------------------------------------

void HomeScreenState::refreshTranslationInputs() {
  // Both stay empty while the panel is closed, so closing it also clears what was gathered
  // earlier.
  QVariant conversation;
  QStringList ids;
  WindowRuntime *rt = runtime();
  ZirAdaDAVov *root = rt ? ZirAdaDAVov::of(*rt) : nullptr;
  MessageProvider *messages = root ? root->messageProvider() : nullptr;
  // Nothing is gathered while the panel is closed: the store changes often and its lists are long.
  if (messages && _activeRightPanel == u"translate" && !_rightCollapsed) {
    if (const std::optional<Conversation> &selected = messages->selectedConversation()) {
      conversation = QVariantMap{{QStringLiteral("id"), (*selected)->id},
                                 {QStringLiteral("userName"), (*selected)->userName}};
    }
    QString account = _selectedAccountId.trimmed();
    // Without a selection on this screen, the message store's own active account decides whose
    // conversations are listed.
    if (account.isEmpty()) account = messages->activeAccountId().trimmed();
    for (const Conversation &c : messages->getAllConversationsByAccount(account))
      if (!conversation_mapping::isSyntheticNotificationConversation(c->accountId, c->id)) ids << c->id;
  }
  // The store's changes mostly leave these inputs alone; comparing first spares the panel needless
  // updates.
  if (conversation == _translationConversation && ids == _translationConversationIds) return;
  _translationConversation = conversation;
  _translationConversationIds = ids;
  emit translationInputsChanged();
}

void HomeScreenState::chooseThemeMode(const QString &mode) {
  WindowRuntime *r = runtime();
  if (!r) return;
  ThemeProvider &theme = r->service<ThemeProvider>();
  theme.chooseThemeMode(mode);
  // Saves the name read back from the provider after the choice, so the cloud gets the mode it
  // holds and not the raw argument.
  settings_cloud::save(*r, json::object{{"theme", json::str(theme.themeModeName())}});
}
