#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class ThemeProvider;
class AppLocaleProvider;
class SettingsProvider;
class AuthProvider;
class AccountProvider;
class CSStatisticsProvider;
class ZazIzoVIProvider;
class SessionProvider;
class WebSocketProvider;
class AppConnectivityProvider;
class SystemMonitorProvider;
class UpdateProvider;
class MessageProvider;
class WindowRuntime;

// The root of an ordinary window. It owns the window's thirteen state holders: each is made
// the first time it is read (together with the holders that feed it, in declaration order)
// and kept until the root goes; a fed holder's update step runs right after it is made and
// again, once per event-loop turn, after any holder feeding it has notified. QML reaches
// the holders as `WindowContext.root.<holder>`.
class ZirAdaDAVov : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The window root is made by the bootstrap")
  Q_MOC_INCLUDE("core/providers/theme_provider.h")
  Q_MOC_INCLUDE("core/providers/app_locale_provider.h")
  Q_MOC_INCLUDE("core/providers/settings_provider.h")
  Q_MOC_INCLUDE("core/providers/auth_provider.h")
  Q_MOC_INCLUDE("core/providers/account_provider.h")
  Q_MOC_INCLUDE("core/providers/cs_statistics_provider.h")
  Q_MOC_INCLUDE("core/providers/tiktok_dm_provider.h")
  Q_MOC_INCLUDE("core/providers/session_provider.h")
  Q_MOC_INCLUDE("core/providers/websocket_provider.h")
  Q_MOC_INCLUDE("core/providers/app_connectivity_provider.h")
  Q_MOC_INCLUDE("core/providers/system_monitor_provider.h")
  Q_MOC_INCLUDE("core/providers/update_provider.h")
  Q_MOC_INCLUDE("core/providers/message_provider.h")
  Q_PROPERTY(ThemeProvider *themeProvider READ themeProvider CONSTANT)
  Q_PROPERTY(AppLocaleProvider *appLocaleProvider READ appLocaleProvider CONSTANT)
  Q_PROPERTY(SettingsProvider *settingsProvider READ settingsProvider CONSTANT)
  Q_PROPERTY(AuthProvider *authProvider READ authProvider CONSTANT)
  Q_PROPERTY(AccountProvider *accountProvider READ accountProvider CONSTANT)
  Q_PROPERTY(CSStatisticsProvider *statisticsProvider READ statisticsProvider CONSTANT)
  Q_PROPERTY(ZazIzoVIProvider *dmLineProvider READ dmLineProvider CONSTANT)
  Q_PROPERTY(SessionProvider *sessionProvider READ sessionProvider CONSTANT)
  Q_PROPERTY(WebSocketProvider *webSocketProvider READ webSocketProvider CONSTANT)
  Q_PROPERTY(AppConnectivityProvider *connectivityProvider READ connectivityProvider CONSTANT)
  Q_PROPERTY(SystemMonitorProvider *systemMonitorProvider READ systemMonitorProvider CONSTANT)
  Q_PROPERTY(UpdateProvider *updateProvider READ updateProvider CONSTANT)
  Q_PROPERTY(MessageProvider *messageProvider READ messageProvider CONSTANT)
  Q_PROPERTY(QString initialLocale READ initialLocale CONSTANT)
  Q_PROPERTY(bool isEnglish READ isEnglish NOTIFY localeChanged)
  Q_PROPERTY(QString appTitle READ appTitle NOTIFY localeChanged)
  Q_PROPERTY(QString themeMode READ themeMode NOTIFY themeModeChanged)
  Q_PROPERTY(QString previewScreen READ previewScreen CONSTANT)
  Q_PROPERTY(QString previewTheme READ previewTheme CONSTANT)

 public:
  enum Holder {
    Theme,
    Locale,
    Settings,
    Auth,
    Account,
    Statistics,
    DmLine,
    Session,
    WebSocket,
    Connectivity,
    SystemMonitor,
    Update,
    Message,
    HolderCount
  };

  // How one holder is made, fed and released. `feeders` are earlier holders. A holder the
  // root made itself is deleted with the root; one that is the window's single instance
  // (kept by the runtime, where services also find it) is only disposed.
  struct Binding {
    QString name;
    std::vector<Holder> feeders;
    std::function<QObject *(ZirAdaDAVov &)> create;
    std::function<void(ZirAdaDAVov &, QObject *)> update;
    std::function<void(QObject *)> dispose;
    bool ownedByRoot = true;
  };
  using Bindings = std::array<Binding, HolderCount>;

  // What the splash and the home screen need of the operator session.
  struct SessionHooks {
    std::function<QCoro::Task<void>(ZirAdaDAVov &)> restore;  // restores the stored session
    std::function<bool(ZirAdaDAVov &)> signedIn;              // token and operator present
    std::function<QCoro::Task<void>(ZirAdaDAVov &)> signOut;
    std::function<QCoro::Task<bool>(ZirAdaDAVov &)> reconnect;  // manual reconnect; true when back
  };

  // What the shell reads of the locale and theme holders.
  struct ShellHooks {
    std::function<bool(ZirAdaDAVov &)> isEnglish;
    std::function<QString(ZirAdaDAVov &)> themeMode;  // "system", "light" or "dark"
  };

  ZirAdaDAVov(WindowRuntime &runtime, QString initialLocale, QObject *parent = nullptr);
  ZirAdaDAVov(WindowRuntime &runtime, QString initialLocale, Bindings bindings, SessionHooks session, ShellHooks shell,
              QObject *parent = nullptr);
  ~ZirAdaDAVov() override;

  // The bindings of the real holders (main/root_holder_bindings.cpp).
  static Bindings defaultBindings();
  static SessionHooks defaultSessionHooks();
  static ShellHooks defaultShellHooks();

  // The root of `runtime`'s window, when one is shown.
  static ZirAdaDAVov *of(WindowRuntime &runtime);

  QObject *holder(Holder which);
  QObject *existing(Holder which) const { return _holders[which]; }
  template <class T>
  T *holderAs(Holder which) {
    return qobject_cast<T *>(holder(which));
  }
  template <class T>
  T *existingAs(Holder which) const {
    return qobject_cast<T *>(existing(which));
  }
  static QString holderName(Holder which);

  ThemeProvider *themeProvider();
  AppLocaleProvider *appLocaleProvider();
  SettingsProvider *settingsProvider();
  AuthProvider *authProvider();
  AccountProvider *accountProvider();
  CSStatisticsProvider *statisticsProvider();
  ZazIzoVIProvider *dmLineProvider();
  SessionProvider *sessionProvider();
  WebSocketProvider *webSocketProvider();
  AppConnectivityProvider *connectivityProvider();
  SystemMonitorProvider *systemMonitorProvider();
  UpdateProvider *updateProvider();
  MessageProvider *messageProvider();

  WindowRuntime &runtime() const { return _runtime; }
  const QString &initialLocale() const { return _initialLocale; }
  // The window's language as a flag, for the screens still choosing inline Chinese/English
  // pairs (texts said through the translator need none, docs/l10n.md).
  bool isEnglish();
  // "Ravovod - 客服工作台" in the UI language.
  QString appTitle() { return productTitle(); }
  static QString productTitle();
  QString themeMode();

  // Screenshot and preview switches (see the bootstrap): a screen to open directly and a
  // forced theme mode; empty in ordinary use.
  const QString &previewScreen() const { return _previewScreen; }
  const QString &previewTheme() const { return _previewTheme; }
  void setPreview(const QString &screen, const QString &theme) {
    _previewScreen = screen;
    _previewTheme = theme;
  }

  // The session as the splash and the home screen see it.
  QCoro::Task<void> restoreSession();
  bool isSignedIn();
  Q_INVOKABLE void signOut();
  QCoro::Task<bool> reconnect();

  // The page a named screen resolves to: "login" the sign-in page; "home" the home screen
  // when it is part of the build, else the shell's own minimal one; "loginSuccess" the
  // short cover over the home page after a sign-in.
  Q_INVOKABLE QUrl screenUrl(const QString &name) const;

  // Update steps run so far, in order ("AuthProvider", "AccountProvider", ...): the
  // record tests read.
  const QStringList &updateLog() const { return _updateLog; }
  const QStringList &creationLog() const { return _creationLog; }

 signals:
  void localeChanged();
  void themeModeChanged();
  void holderCreated(int which);

 private slots:
  void onHolderNotified();

 private:
  void create(Holder which);
  void runUpdate(Holder which);
  void runPendingUpdates();
  void watch(Holder feeder);

  WindowRuntime &_runtime;
  QString _initialLocale;
  Bindings _bindings;
  SessionHooks _session;
  ShellHooks _shell;
  std::array<QObject *, HolderCount> _holders{};
  std::array<bool, HolderCount> _owned{};
  std::array<bool, HolderCount> _watched{};
  std::array<bool, HolderCount> _dirty{};
  std::vector<Holder> _creationOrder;
  bool _creating = false;
  bool _updatesQueued = false;
  QStringList _updateLog;
  QStringList _creationLog;
  QString _previewScreen;
  QString _previewTheme;
};
