// How the window root makes and feeds each of its state holders. Each slot names the class
// that holds that state; a slot whose holder is not part of the build yet makes nothing,
// and the root stands in with an empty object so screens keep working.
#include "core/providers/app_connectivity_provider.h"
#include "core/providers/cs_statistics_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/session_provider.h"
#include "core/providers/system_monitor_provider.h"
#include "core/providers/update_provider.h"
#include "main/zir_ada_davov.h"

namespace {

template <class T>
QObject *make(WindowRuntime &runtime) {
  return new T(runtime);
}

// The operator session as the update steps see it.
struct AuthView {
  bool signedIn = false;
  std::optional<qint64> operatorId;
  bool canViewStatistics = false;
};

AuthView authView(ZirAdaDAVov &) { return {}; }

bool notificationsEnabled(ZirAdaDAVov &) { return true; }

}  // namespace

ZirAdaDAVov::Bindings ZirAdaDAVov::defaultBindings() {
  Bindings b;
  b[Theme] = {holderName(Theme), {}, nullptr, nullptr, nullptr};
  b[Locale] = {holderName(Locale), {}, nullptr, nullptr, nullptr};
  b[Settings] = {holderName(Settings), {}, nullptr, nullptr, nullptr};
  b[Auth] = {holderName(Auth), {Settings, Theme, Locale}, nullptr, [](ZirAdaDAVov &, QObject *) {}, nullptr};
  b[Account] = {holderName(Account), {Auth}, nullptr, [](ZirAdaDAVov &, QObject *) {}, nullptr};
  b[Statistics] = {holderName(Statistics),
                   {Auth},
                   make<CSStatisticsProvider>,
                   [](ZirAdaDAVov &root, QObject *self) {
                     const AuthView auth = authView(root);
                     if (auto *stats = qobject_cast<CSStatisticsProvider *>(self))
                       stats->syncAuthScope(auth.canViewStatistics, auth.operatorId, auth.signedIn);
                   },
                   [](QObject *self) {
                     if (auto *stats = qobject_cast<CSStatisticsProvider *>(self)) stats->dispose();
                   }};
  b[DmLine] = {holderName(DmLine), {Settings, Account}, nullptr, [](ZirAdaDAVov &, QObject *) {}, nullptr};
  b[Session] = {holderName(Session), {}, make<SessionProvider>, nullptr, nullptr};
  b[WebSocket] = {holderName(WebSocket), {}, nullptr, nullptr, nullptr};
  b[Connectivity] = {holderName(Connectivity), {}, make<AppConnectivityProvider>, nullptr, [](QObject *self) {
                       if (auto *p = qobject_cast<AppConnectivityProvider *>(self)) p->dispose();
                     }};
  b[SystemMonitor] = {holderName(SystemMonitor),
                      {Auth},
                      make<SystemMonitorProvider>,
                      [](ZirAdaDAVov &root, QObject *self) {
                        if (auto *monitor = qobject_cast<SystemMonitorProvider *>(self))
                          monitor->syncAuthScope(authView(root).signedIn);
                      },
                      nullptr};
  b[Update] = {holderName(Update), {}, make<UpdateProvider>, nullptr, nullptr};
  b[Message] = {holderName(Message),
                {Settings, Account},
                make<MessageProvider>,
                [](ZirAdaDAVov &root, QObject *self) {
                  auto *messages = qobject_cast<MessageProvider *>(self);
                  if (!messages) return;
                  messages->syncNotificationSettings(notificationsEnabled(root));
                  messages->bindAccountProvider(root.existing(Account), false);
                },
                nullptr};
  return b;
}

ZirAdaDAVov::SessionHooks ZirAdaDAVov::defaultSessionHooks() {
  SessionHooks hooks;
  hooks.restore = [](ZirAdaDAVov &) -> QCoro::Task<void> { co_return; };
  hooks.signedIn = [](ZirAdaDAVov &root) { return authView(root).signedIn; };
  hooks.signOut = [](ZirAdaDAVov &) -> QCoro::Task<void> { co_return; };
  hooks.reconnect = [](ZirAdaDAVov &) -> QCoro::Task<bool> { co_return false; };
  return hooks;
}

ZirAdaDAVov::ShellHooks ZirAdaDAVov::defaultShellHooks() {
  ShellHooks hooks;
  hooks.isEnglish = [](ZirAdaDAVov &root) { return root.initialLocale() == QLatin1String("en"); };
  hooks.themeMode = [](ZirAdaDAVov &) { return QStringLiteral("system"); };
  return hooks;
}
