// How the window root makes and feeds each of its state holders. The holders other code
// reaches through the window's runtime are the window's single instances (kept by the
// runtime); the root makes them on first read, feeds them and disposes them with itself.
#include <QLocale>

#include "core/navigation/app_navigator.h"
#include "core/providers/account_provider.h"
#include "core/providers/app_connectivity_provider.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/cs_statistics_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/session_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/system_monitor_provider.h"
#include "core/providers/theme_provider.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/providers/update_provider.h"
#include "core/providers/websocket_provider.h"
#include "core/services/api_service.h"
#include "core/services/http_deadline.h"
#include "core/services/update_service.h"
#include "core/services/window_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"
#include "main/zir_ada_davov.h"

namespace {

// Fits the make step of a binding: the runtime owns the instance and the root gets only its
// address, so the root must not delete it.
template <class T>
QObject *windowInstance(ZirAdaDAVov &root) {
  return &root.runtime().service<T>();
}

// Fits the dispose step of a binding. The cast gives null for a null holder or one of another
// type, and then nothing is done. It calls dispose() without deleting, since the runtime keeps the
// object.
template <class T>
void disposeAs(QObject *holder) {
  if (auto *typed = qobject_cast<T *>(holder)) typed->dispose();
}

// Keeps the chat's open sends for the next start, while the chat is there, for the chat's
// operator or else the window's signed-in one.
QCoro::Task<void> keepOpenSends(QPointer<MessageProvider> messages, QPointer<ZirAdaDAVov> root) {
  // Stays empty when the root is gone, has no Auth holder, or nobody is signed in; the chat then
  // gets an empty id and has to go by its own operator.
  QString signedIn;
  if (auto *auth = root ? root->existingAs<AuthProvider>(ZirAdaDAVov::Auth) : nullptr)
    if (auth->isSignedIn() && auth->user()) signedIn = QString::number(auth->user()->id());
  if (messages) co_await messages->keepUnsentSendsForRestart(signedIn);
}

// The operator session as the update steps see it.
struct AuthView {
  bool signedIn = false;
  // Empty while no user is loaded. It is read apart from signedIn, so code that uses the view must
  // not take one as proof of the other.
  std::optional<qint64> operatorId;
  bool canViewStatistics = false;
};

// A snapshot for one feed step, not a live view. Without an Auth holder the defaults stand: signed
// out, no id, no statistics, so the holders fed from it treat the window as signed out.
AuthView authView(ZirAdaDAVov &root) {
  AuthView view;
  auto *auth = root.existingAs<AuthProvider>(ZirAdaDAVov::Auth);
  if (!auth) return view;
  view.signedIn = auth->isSignedIn();
  if (auth->user()) view.operatorId = auth->user()->id();
  view.canViewStatistics = auth->canViewStatistics();
  return view;
}

}  // namespace

// The typed views QML binds to; a holder that could not be made reads as null.
ThemeProvider *ZirAdaDAVov::themeProvider() { return holderAs<ThemeProvider>(Theme); }
AppLocaleProvider *ZirAdaDAVov::appLocaleProvider() { return holderAs<AppLocaleProvider>(Locale); }
SettingsProvider *ZirAdaDAVov::settingsProvider() { return holderAs<SettingsProvider>(Settings); }
AuthProvider *ZirAdaDAVov::authProvider() { return holderAs<AuthProvider>(Auth); }
AccountProvider *ZirAdaDAVov::accountProvider() { return holderAs<AccountProvider>(Account); }
CSStatisticsProvider *ZirAdaDAVov::statisticsProvider() { return holderAs<CSStatisticsProvider>(Statistics); }
ZazIzoVIProvider *ZirAdaDAVov::dmLineProvider() { return holderAs<ZazIzoVIProvider>(DmLine); }
SessionProvider *ZirAdaDAVov::sessionProvider() { return holderAs<SessionProvider>(Session); }
WebSocketProvider *ZirAdaDAVov::webSocketProvider() { return holderAs<WebSocketProvider>(WebSocket); }
AppConnectivityProvider *ZirAdaDAVov::connectivityProvider() { return holderAs<AppConnectivityProvider>(Connectivity); }
SystemMonitorProvider *ZirAdaDAVov::systemMonitorProvider() { return holderAs<SystemMonitorProvider>(SystemMonitor); }
UpdateProvider *ZirAdaDAVov::updateProvider() { return holderAs<UpdateProvider>(Update); }
MessageProvider *ZirAdaDAVov::messageProvider() { return holderAs<MessageProvider>(Message); }

// Each entry holds the holder's name, the holders it depends on, and the steps that make, feed and
// dispose it; a null step means there is nothing to do. Every feed step below reads only holders
// named in its own dependency list, so a step that starts to read another one needs that list
// extended too.
ZirAdaDAVov::Bindings ZirAdaDAVov::defaultBindings() {
  Bindings b;
  b[Theme] = {holderName(Theme), {}, windowInstance<ThemeProvider>, nullptr, disposeAs<ThemeProvider>, false};
  b[Locale] = {holderName(Locale),
               {},
               [](ZirAdaDAVov &root) -> QObject * {
                 WindowRuntime &rt = root.runtime();
                 // Only the exact code "en" starts in English; every other value, an empty one
                 // included, starts in Chinese (China).
                 const QLocale initial = root.initialLocale() == QLatin1String("en")
                                             ? QLocale(QLocale::English)
                                             : QLocale(QLocale::Chinese, QLocale::China);
                 // Provided before service() is asked for it, so that the holder returned on the
                 // next line is the one made with this starting language.
                 rt.provide(std::make_unique<AppLocaleProvider>(rt, initial));
                 return &rt.service<AppLocaleProvider>();
               },
               nullptr,
               nullptr,
               false};
  // There is neither a feed nor a dispose step here, as with Locale, Session and Update.
  b[Settings] = {holderName(Settings), {}, windowInstance<SettingsProvider>, nullptr, nullptr, false};
  b[Auth] = {holderName(Auth),
             {Settings, Theme, Locale},
             [](ZirAdaDAVov &root) -> QObject * {
               auto *auth = &root.runtime().service<AuthProvider>();
               // The callbacks below are kept by the auth holder and may run after this function
               // has returned, so they hold the runtime and the root through QPointer and check it
               // on each call. The login navigator returns false when the runtime is gone, which
               // tells its caller that no page change took place.
               QPointer<WindowRuntime> rt(&root.runtime());
               // The return to the login page goes through the window's navigator.
               auth->setLoginNavigator([rt] {
                 if (!rt) return false;
                 AppNavigator::of(*rt).replaceAll(QStringLiteral("login"));
                 return true;
               });
               QPointer<ZirAdaDAVov> self(&root);
               // Two steps for the end of a session: the first tells the system monitor that
               // nobody is signed in, the second stops the automatic update check. Both look up
               // what already exists and skip it when it is absent. SystemMonitor is not among
               // Auth's dependencies, and SystemMonitor itself depends on Auth, so listing it here
               // would close a circle.
               auth->setTeardownSteps(
                   [self] {
                     if (!self) return;
                     if (auto *monitor = self->existingAs<SystemMonitorProvider>(SystemMonitor))
                       monitor->syncAuthScope(false);
                   },
                   [rt] {
                     if (!rt) return;
                     if (auto *updates = rt->find<UpdateService>()) updates->stopAutoCheck();
                   });
               return auth;
             },
             [](ZirAdaDAVov &root, QObject *self) {
               auto *auth = qobject_cast<AuthProvider *>(self);
               if (!auth) return;
               // The three pointers are passed on unchecked, so a holder that does not exist
               // arrives as null.
               auth->bindPreferenceProviders(root.existingAs<AppLocaleProvider>(Locale),
                                             root.existingAs<SettingsProvider>(Settings),
                                             root.existingAs<ThemeProvider>(Theme));
             },
             disposeAs<AuthProvider>,
             false};
  b[Account] = {holderName(Account),
                {Auth},
                windowInstance<AccountProvider>,
                [](ZirAdaDAVov &root, QObject *self) {
                  auto *accounts = qobject_cast<AccountProvider *>(self);
                  if (!accounts) return;
                  const AuthView auth = authView(root);
                  // The account holder takes on the current operator before the auth holder is
                  // given a pointer to it below. The link thus runs both ways, though only Account
                  // lists the other as a dependency.
                  accounts->syncAuthScope(auth.operatorId, auth.signedIn);
                  if (auto *authProvider = root.existingAs<AuthProvider>(Auth))
                    authProvider->setAccountProvider(accounts);
                },
                disposeAs<AccountProvider>,
                false};
  b[Statistics] = {holderName(Statistics),
                   {Auth},
                   windowInstance<CSStatisticsProvider>,
                   [](ZirAdaDAVov &root, QObject *self) {
                     const AuthView auth = authView(root);
                     // The right to view statistics goes in along with the operator's id and
                     // sign-in state, so a change of any of the three reaches the holder through
                     // this one call.
                     if (auto *stats = qobject_cast<CSStatisticsProvider *>(self))
                       stats->syncAuthScope(auth.canViewStatistics, auth.operatorId, auth.signedIn);
                   },
                   disposeAs<CSStatisticsProvider>,
                   false};
  b[DmLine] = {holderName(DmLine),
               {Settings, Account},
               windowInstance<ZazIzoVIProvider>,
               [](ZirAdaDAVov &root, QObject *self) {
                 auto *lines = qobject_cast<ZazIzoVIProvider *>(self);
                 if (!lines) return;
                 // Settings is handed over as a plain QObject through existing(), while the
                 // accounts go over as their own type.
                 lines->bindSettingsProvider(root.existing(Settings));
                 lines->bindAccountProvider(root.existingAs<AccountProvider>(Account));
               },
               disposeAs<ZazIzoVIProvider>,
               false};
  b[Session] = {holderName(Session), {}, windowInstance<SessionProvider>, nullptr, nullptr, false};
  b[WebSocket] = {holderName(WebSocket),        {},   windowInstance<WebSocketProvider>, nullptr,
                  disposeAs<WebSocketProvider>, false};
  b[Connectivity] = {holderName(Connectivity),           {},   windowInstance<AppConnectivityProvider>, nullptr,
                     disposeAs<AppConnectivityProvider>, false};
  b[SystemMonitor] = {holderName(SystemMonitor),
                      {Auth},
                      windowInstance<SystemMonitorProvider>,
                      [](ZirAdaDAVov &root, QObject *self) {
                        // The same call that Auth's teardown step makes with false; here it
                        // carries the present sign-in state, so the monitor follows both sign-in
                        // and sign-out.
                        if (auto *monitor = qobject_cast<SystemMonitorProvider *>(self))
                          monitor->syncAuthScope(authView(root).signedIn);
                      },
                      disposeAs<SystemMonitorProvider>,
                      false};
  b[Update] = {holderName(Update), {}, windowInstance<UpdateProvider>, nullptr, nullptr, false};
  b[Message] = {holderName(Message),
                {Settings, Account},
                windowInstance<MessageProvider>,
                [](ZirAdaDAVov &root, QObject *self) {
                  auto *messages = qobject_cast<MessageProvider *>(self);
                  if (!messages) return;
                  const auto *settings = root.existingAs<SettingsProvider>(Settings);
                  // Without a Settings holder the chat gets default AppSettings instead of keeping
                  // the values from an earlier feed.
                  messages->syncNotificationSettings(settings ? settings->settings() : AppSettings());
                  messages->bindAccountProvider(root.existingAs<AccountProvider>(Account));
                  // An exit names the sends still open and keeps them for the next start.
                  QPointer<MessageProvider> held(messages);
                  QPointer<ZirAdaDAVov> owner(&root);
                  // The first callback counts the open sends, 0 once the chat is gone; the second
                  // stores them. The second lambda is not a coroutine itself: it copies its
                  // captures into the parameters of keepOpenSends, which live in the coroutine's
                  // own frame. Were its body to co_await directly, the captures would be lost as
                  // soon as the lambda object was destroyed.
                  root.runtime().service<WindowService>().setOpenSends(
                      {[held] { return held ? held->openSendCount() : 0; },
                       [held, owner] { return keepOpenSends(held, owner); }});
                },
                disposeAs<MessageProvider>,
                false};
  return b;
}

namespace {

// Whether the backend answers: the runtime configuration within 2 s.
constexpr int kReconnectProbeMs = 2000;

QCoro::Task<bool> probeServiceAvailability(QPointer<ZirAdaDAVov> root) {
  if (!root) co_return false;
  WindowRuntime &runtime = root->runtime();
  try {
    // The configuration itself is thrown away; a reply that arrives in time without an exception
    // is enough to count as available.
    co_await withDeadline(runtime.service<ApiService>().getCSWorkstationRuntimeConfig(), runtime.clock(),
                          kReconnectProbeMs);
    co_return true;
  } catch (const DeadlineExceeded &) {
    // A timeout has its own catch only for its log text; both failures end in false, so the caller
    // can simply try again.
    qCWarning(lcUi).noquote() << "手动重连时 API 探活超时";
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "手动重连时 API 探活失败: " + exceptionText(e);
  }
  co_return false;
}

// After a successful reconnect: the accounts, then the notice centre; failures are logged.
QCoro::Task<void> synchronizeAfterManualReconnect(QPointer<ZirAdaDAVov> root) {
  if (!root) co_return;
  if (auto *accounts = root->holderAs<AccountProvider>(ZirAdaDAVov::Account)) {
    co_await accounts->fetchAccounts();
    // The window may have closed during the fetch, and `accounts` is a raw pointer, so the root is
    // checked before it is used again.
    if (!root) co_return;
    // A failed fetch is read from the provider's error() and only logged; the notice centre is
    // still refreshed after it.
    if (accounts->error()) qCWarning(lcUi).noquote() << "手动重连后刷新账号列表失败: " + *accounts->error();
  }
  try {
    auto *messages = root->holderAs<MessageProvider>(ZirAdaDAVov::Message);
    auto *settings = root->holderAs<SettingsProvider>(ZirAdaDAVov::Settings);
    // A local first: GCC 12 destroys a temporary made inside a co_await expression twice.
    const AppSettings current = settings ? settings->settings() : AppSettings();
    if (messages) {
      QCoro::Task<void> refresh = messages->refreshWithSettings(current);
      co_await std::move(refresh);
    }
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "手动重连后同步通知中心失败: " + exceptionText(e);
  }
}

QCoro::Task<bool> manualReconnect(QPointer<ZirAdaDAVov> root) {
  // Up to three attempts: the first forces the realtime channel to reconnect, the next
  // two wait 900 ms and 1800 ms and connect it only when it is not connected. Each ends
  // with a probe of the backend; the first answer ends the attempts.
  static constexpr int kWaitsMs[] = {600, 900, 1800};
  // The waits come before the probes. When all three probes run into their 2 s limit, the whole
  // takes about 600 + 2000 + 900 + 2000 + 1800 + 2000 = 9300 ms before it returns false.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!root) co_return false;
    auto *ws = root->holderAs<WebSocketProvider>(ZirAdaDAVov::WebSocket);
    if (!ws) co_return false;
    if (attempt == 0) {
      ws->forceReconnectWithStoredToken();
      co_await root->runtime().clock().sleep(kWaitsMs[0]);
    } else {
      co_await root->runtime().clock().sleep(kWaitsMs[attempt]);
      // The sleep may outlast the window, and `ws` is a raw pointer, so the root is checked again
      // before the channel is touched.
      if (!root) co_return false;
      // A channel that is still connecting is left to finish, so that a later attempt doesn't
      // start a second connection over the first.
      if (!ws->isConnected() && ws->connectionStateName() != QLatin1String("connecting")) ws->connectWithStoredToken();
    }
    if (!root) co_return false;
    const bool available = co_await probeServiceAvailability(root);
    if (!root) co_return false;
    // Only the backend's answer decides the result, not the channel's state: true can be returned
    // while the realtime channel is still connecting. The caller gets it after the accounts and
    // notices have been refreshed.
    if (available) {
      co_await synchronizeAfterManualReconnect(root);
      co_return true;
    }
  }
  co_return false;
}

}  // namespace

// The session actions as functions on the root, which each receives by reference. The coroutine
// lambdas capture nothing, and should stay so: a capture lives in the lambda object and not in the
// coroutine's frame, so it could be gone after the first suspension.
ZirAdaDAVov::SessionHooks ZirAdaDAVov::defaultSessionHooks() {
  SessionHooks hooks;
  hooks.restore = [](ZirAdaDAVov &root) -> QCoro::Task<void> {
    // The chat holder is fetched before the session is restored, because init() takes it as its
    // argument; it may be null if it could not be made.
    auto *messages = root.holderAs<MessageProvider>(Message);
    if (auto *auth = root.holderAs<AuthProvider>(Auth)) co_await auth->init(messages);
  };
  hooks.signedIn = [](ZirAdaDAVov &root) { return authView(root).signedIn; };
  hooks.signOut = [](ZirAdaDAVov &root) -> QCoro::Task<void> {
    if (auto *auth = root.holderAs<AuthProvider>(Auth)) co_await auth->logout();
  };
  hooks.reconnect = [](ZirAdaDAVov &root) -> QCoro::Task<bool> {
    // The reference becomes a QPointer before the first wait, which is what lets every later step
    // notice that the root has been destroyed.
    co_return co_await manualReconnect(QPointer<ZirAdaDAVov>(&root));
  };
  return hooks;
}

ZirAdaDAVov::ShellHooks ZirAdaDAVov::defaultShellHooks() {
  ShellHooks hooks;
  hooks.isEnglish = [](ZirAdaDAVov &root) {
    auto *locale = root.existingAs<AppLocaleProvider>(Locale);
    // Before the Locale holder exists the answer comes from the root's starting locale, by the
    // same "en" test that the Locale binding uses, so both agree on the language.
    return locale ? locale->isEnglish() : root.initialLocale() == QLatin1String("en");
  };
  hooks.themeMode = [](ZirAdaDAVov &root) {
    auto *theme = root.existingAs<ThemeProvider>(Theme);
    // Until there is a Theme holder the mode reads as "system".
    return theme ? theme->themeModeName() : QStringLiteral("system");
  };
  return hooks;
}
