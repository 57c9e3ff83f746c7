#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/app_connectivity.h"
#include "core/models/cs_account_permissions.h"
#include "core/models/user_info.h"

class AccountProvider;
class ApiService;
class CoalescedRun;
class AppLocaleProvider;
class MessageProvider;
class SettingsProvider;
class ThemeProvider;
class ScopedPrefs;
class TokenStore;
class WindowRuntime;
struct WSMessage;

// What the session asks of the window's settings, locale and theme holders. The root
// fills it from the real holders (bindPreferenceProviders); every member may be empty.
struct AuthPreferenceLinks {
  // SettingsProvider::applyCloudPreferences(map), awaited.
  std::function<QCoro::Task<void>(json::object)> applyCloudPreferences;
  // AppLocaleProvider::setLocaleByCode("en" | "zh-CN"), awaited.
  std::function<QCoro::Task<void>(QString)> setLocaleByCode;
  // ThemeProvider::setThemeMode("light" | "dark" | "system"), awaited.
  std::function<QCoro::Task<void>(QString)> setThemeMode;
  // SettingsProvider::clearSensitiveLocalCredentials(), awaited.
  std::function<QCoro::Task<void>()> clearSensitiveLocalCredentials;

  // Links to the window's real holders (each may be null); they are only referenced.
  static AuthPreferenceLinks of(AppLocaleProvider *locale, SettingsProvider *settings, ThemeProvider *theme);
};

// The operator session of one window: restores it at start, signs in with a solved
// captcha, keeps the token and the operator's profile, applies the operator's cloud
// preferences, refreshes the profile and signs out with an ordered teardown. Every screen
// asks it whether the window is signed in and what the permission flags allow. It also
// reacts to the backend's session events and to refused credentials reported on the
// window's connectivity stream (forced sign-out or a quiet profile refresh).
//
// The token never leaves C++: QML sees the profile and the flags only.
class AuthProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("AuthProvider belongs to the window root")
  Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)
  Q_PROPERTY(bool isLoggingOut READ isLoggingOut NOTIFY changed)
  Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
  Q_PROPERTY(QVariantMap user READ userMap NOTIFY changed)
  Q_PROPERTY(qint64 userId READ userId NOTIFY changed)
  Q_PROPERTY(QString username READ username NOTIFY changed)
  Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
  Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
  Q_PROPERTY(QString role READ role NOTIFY changed)
  Q_PROPERTY(bool isSupervisor READ isSupervisor NOTIFY changed)
  Q_PROPERTY(QVariantMap permissions READ permissionsMap NOTIFY changed)
  Q_PROPERTY(bool canViewMessages READ canViewMessages NOTIFY changed)
  Q_PROPERTY(bool canSendMessages READ canSendMessages NOTIFY changed)
  Q_PROPERTY(bool canDeleteDMMessages READ canDeleteDMMessages NOTIFY changed)
  Q_PROPERTY(bool canDeleteDMConversations READ canDeleteDMConversations NOTIFY changed)
  Q_PROPERTY(bool canAddConversations READ canAddConversations NOTIFY changed)
  Q_PROPERTY(bool canViewAccountInfo READ canViewAccountInfo NOTIFY changed)
  Q_PROPERTY(bool canEditAccountInfo READ canEditAccountInfo NOTIFY changed)
  Q_PROPERTY(bool canUpdateAccountProfile READ canUpdateAccountProfile NOTIFY changed)
  Q_PROPERTY(bool canViewStatistics READ canViewStatistics NOTIFY changed)
  Q_PROPERTY(bool canManageQuickReplies READ canManageQuickReplies NOTIFY changed)
  Q_PROPERTY(bool canUseTranslation READ canUseTranslation NOTIFY changed)
  Q_PROPERTY(bool canUseAutoReply READ canUseAutoReply NOTIFY changed)

 public:
  static constexpr int kExpiryMarginMs = 30'000;
  static constexpr int kPushUnregisterLimitMs = 3'000;
  static constexpr int kLoginNavigationTries = 10;
  static constexpr int kFrameMs = 16;
  static inline const QString kUserInfoKey = QStringLiteral("user_info");
  static inline const QString kRememberedUsernameKey = QStringLiteral("cs_login_remembered_username");
  // The session-event types this holder handles, in registration order.
  static const QStringList &sessionEventTypes();
  // The window keys removed at sign-out besides the token and the profile.
  static const QStringList &signOutRemovedKeys();

  explicit AuthProvider(WindowRuntime &runtime, QObject *parent = nullptr);
  ~AuthProvider() override;

  // --- state -----------------------------------------------------------------------------
  const std::optional<UserInfo> &user() const { return _user; }
  const std::optional<QString> &token() const { return _token; }
  bool isSignedIn() const { return _token.has_value() && _user.has_value(); }
  bool isLoggingOut() const { return _isLoggingOut; }
  bool isHandlingAuthInvalid() const { return _handlingAuthInvalid; }
  bool isDisposed() const { return _disposed; }

  // --- links to the window's other holders -------------------------------------------------
  void bindPreferenceProviders(AuthPreferenceLinks links);
  void bindPreferenceProviders(AppLocaleProvider *locale, SettingsProvider *settings, ThemeProvider *theme);
  // The window's account store; its clearAccounts() runs at sign-out.
  void setAccountProvider(AccountProvider *accountProvider);
  // The same step given directly (tests, or a store of another shape).
  void setAccountStoreClearer(std::function<void()> clearAccounts) { _clearAccounts = std::move(clearAccounts); }
  // The stop steps of sign-out whose services live elsewhere (system monitor, update
  // checks). Empty steps are skipped.
  void setTeardownSteps(std::function<void()> stopSystemMonitor, std::function<void()> stopUpdateChecks);
  // Shows the login screen with nothing below it; false while the navigator is not ready.
  // Without one the holder emits loginScreenRequested() and counts it as shown when
  // anybody listens.
  void setLoginNavigator(std::function<bool()> navigator) { _loginNavigator = std::move(navigator); }

  // --- operations --------------------------------------------------------------------------
  // Restores the session at window start. Never fails.
  QCoro::Task<void> init(MessageProvider *messageProvider);
  // Hands the chat core over (init does so too); an operator already signed in is named to
  // it at once, so that what the chat keeps per operator has its owner.
  void bindMessageProvider(MessageProvider *messageProvider);
  // Signs in; fails with the failing step's error (texts as the login screen reads them).
  QCoro::Task<void> login(QString username, QString password, QString captchaToken);
  // Signs this window out. Never fails; does not navigate.
  QCoro::Task<void> logout();
  // Reloads the profile; fails with the REST client's error.
  QCoro::Task<void> refreshUserInfo();
  // Saves operator preferences chosen on this machine to the cloud profile (keys of the
  // profile's settings: "language", "theme", "notification_sound", "auto_translate",
  // "default_reply_language"), one write at a time in the order asked, and keeps them in the
  // profile held and stored here, so the next start applies what was chosen. Signed out it
  // does nothing. Fails with the REST client's error (the profile held is then unchanged).
  QCoro::Task<void> saveCloudPreferences(json::object preferences);
  // QML: sign-out without waiting (the caller shows the login screen itself).
  Q_INVOKABLE void signOut();
  // QML: a refresh without waiting; a failure is logged.
  Q_INVOKABLE void refresh();
  // Cancels the listeners and removes the realtime handlers.
  void dispose();

  // --- permission getters (all false without a profile) -------------------------------------
  CSAccountPermissions permissions() const;
  bool canViewMessages() const { return permissions().canViewMessages; }
  bool canSendMessages() const { return permissions().canSendMessages; }
  bool canDeleteDMMessages() const { return permissions().canDeleteDMMessages; }
  bool canDeleteDMConversations() const { return permissions().canDeleteDMConversations; }
  bool canAddConversations() const { return permissions().canAddConversations; }
  bool canViewAccountInfo() const { return permissions().canViewAccountInfo; }
  bool canEditAccountInfo() const { return permissions().canEditAccountInfo; }
  bool canUpdateAccountProfile() const { return permissions().canUpdateAccountProfile; }
  bool canViewStatistics() const { return permissions().canViewStatistics; }
  bool canManageQuickReplies() const { return permissions().canManageQuickReplies; }
  bool canUseTranslation() const { return permissions().canUseTranslation; }
  bool canUseAutoReply() const { return permissions().canUseAutoReply; }

  bool hasUser() const { return _user.has_value(); }
  QVariantMap userMap() const { return _user ? _user->toVariantMap() : QVariantMap(); }
  qint64 userId() const { return _user ? _user->id() : 0; }
  QString username() const { return _user ? _user->username() : QString(); }
  QString displayName() const { return _user ? _user->displayName() : QString(); }
  QString avatar() const { return _user ? _user->avatar().value_or(QString()) : QString(); }
  QString role() const { return _user ? _user->role().value_or(QString()) : QString(); }
  bool isSupervisor() const { return _user && _user->isSupervisor(); }
  QVariantMap permissionsMap() const { return permissions().toVariantMap(); }

  // --- pure rules (exposed for tests) -------------------------------------------------------
  // Expired or about to expire (exp before now + 30 s); anything unreadable counts as valid.
  static bool isTokenExpired(const QString &token, qint64 nowMs);
  // "en", "zh-CN" or none, from a cloud "language" value.
  static std::optional<QString> cloudLocaleCode(const json::value *language);
  // "light", "dark", "system" or none, from a cloud "theme" value.
  static std::optional<QString> cloudThemeMode(const json::value *theme);
  // Whether a session event concerns the operator `operatorId` (none: nobody signed in).
  static bool eventTargetsOperator(const json::object &payload, std::optional<qint64> operatorId, bool allowBroadcast);
  // Whether an authInvalid report is about refused credentials.
  static bool isCredentialRefusal(const AppConnectivityEvent &event);
  // The reason texts of the forced sign-outs.
  static QString forceLogoutReason(const json::object &payload);
  static QString lockedReason(const json::object &payload);

 signals:
  // The plain change notice: listeners read the fields again.
  void changed();
  // Asks the window's navigation to show the login screen with nothing below it.
  void loginScreenRequested();
  // A preference write to the cloud has ended (the next one may go).
  void cloudPreferencesWritten();

 private:
  ScopedPrefs &_prefs();
  ApiService &_api();
  TokenStore &_tokens();

  void _bindRealtimeHandlers();
  void _unbindRealtimeHandlers();
  void _onSessionEvent(const WSMessage &message);
  void _onConnectivityEvent(const AppConnectivityEvent &event);
  QCoro::Task<void> _handleAuthInvalid(AppConnectivityEvent event);
  QCoro::Task<void> _forceSignOut(QString reason);
  QCoro::Task<void> _quietRefresh(QString label);
  void _returnToLogin(int triesLeft);

  QCoro::Task<void> _applyCloudPreferences(std::optional<json::object> settings);
  QCoro::Task<void> _saveToLocal();
  QCoro::Task<void> _clearLocalData();
  void _syncMessageStore(std::optional<qint64> operatorId);
  void _connectRealtime(const QString &token, bool restored);
  void _notify();

  WindowRuntime &_runtime;
  std::optional<UserInfo> _user;
  std::optional<QString> _token;
  QMetaObject::Connection _connectivitySubscription;
  bool _handlingAuthInvalid = false;
  bool _isLoggingOut = false;
  bool _webSocketListenersBound = false;
  bool _disposed = false;
  // The profile refresh the policy and permission events ask for: one in flight, one
  // queued, however many events arrive.
  std::unique_ptr<CoalescedRun> _quietRefreshRun;
  QString _quietRefreshLabel;
  bool _cloudPreferencesWriting = false;
  quint64 _sessionRevision = 0;  // raised by sign-in and sign-out; stale profile replies are dropped
  QPointer<MessageProvider> _messageProvider;
  std::function<void()> _clearAccounts;
  AuthPreferenceLinks _preferences;
  std::function<void()> _stopSystemMonitor;
  std::function<void()> _stopUpdateChecks;
  std::function<bool()> _loginNavigator;
};
