/*
 * Owns the operator's sign-in for one window: restoring, signing in and out, refreshing the
 * profile and ending a refused session. _token and _user together are the session; init and login
 * fill them, apply the profile's cloud settings, name the operator to the message store and open
 * the realtime channel. Realtime events and connectivity reports lead back to a quiet profile
 * refresh, or to logout followed by the login screen. Coroutines here can outlive the provider, so
 * they test a QPointer after waiting, and _sessionRevision marks answers that belong to an earlier
 * session.
 */
#include "core/providers/auth_provider.h"

#include <QByteArray>
#include <QMetaMethod>
#include <qcoro/qcorosignal.h>
#include <cmath>
#include <limits>

#include "core/providers/account_provider.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/theme_provider.h"
#include "core/services/api_service.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/device_fingerprint_service.h"
#include "core/services/global_prefs.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/mobile_push_service.h"
#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/services/token_store.h"
#include "core/services/websocket_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/coalesced_run.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {

// Binding and unbinding build the same key from this prefix and the event type, for example
// auth_provider.session_event.force_logout, so off names exactly what on registered.
const QString kHandlerKeyPrefix = QStringLiteral("auth_provider.session_event.");

// Reads an account id that may arrive as an integer, a floating-point number or decimal text; 42
// and 42.9 both give 42. Null, missing, non-numeric and out-of-range values give nullopt and so
// match no operator.
std::optional<qint64> parseTargetId(const json::value *v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_int64()) return v->get_int64();
  if (v->is_uint64()) {
    // A value above the signed maximum would turn into a negative id.
    if (v->get_uint64() > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
    return qint64(v->get_uint64());
  }
  if (v->is_double()) {
    const double d = std::trunc(v->get_double());
    // qint64 ends near 9.22e18 and converting a double beyond that is undefined behaviour, so the
    // limit sits a little below. trunc passes NaN and infinity through, which is why isfinite is
    // tested as well.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return qint64(d);
  }
  bool ok = false;
  const qint64 parsed = UserInfo::asText(v).toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

// A member set to null counts as absent, so a payload with a null cs_account_id is still judged by
// its generic members.
bool presentMember(const json::object &payload, std::string_view key) {
  const json::value *v = json::find(payload, key);
  return v && !v->is_null();
}

QString trimmedOr(const QString &text, const QString &fallback) {
  const QString t = text.trimmed();
  return t.isEmpty() ? fallback : t;
}

}  // namespace

// Binding and unbinding both walk this list. A type added here also needs a branch in
// _onSessionEvent, which ignores types it does not know.
const QStringList &AuthProvider::sessionEventTypes() {
  static const QStringList types = {QStringLiteral("force_logout"),
                                    QStringLiteral("permission_changed"),
                                    QStringLiteral("cs_account_updated"),
                                    QStringLiteral("cs_account_deleted"),
                                    QStringLiteral("cs_account_locked"),
                                    QStringLiteral("cs_security_policy_updated"),
                                    QStringLiteral("cs_global_security_policy_updated"),
                                    QStringLiteral("cs_global_policy_applied")};
  return types;
}

// Keys that _clearLocalData removes from the current namespace after the auth artifacts. Further
// cached data that must go at sign-out can be added here.
const QStringList &AuthProvider::signOutRemovedKeys() {
  static const QStringList keys = {QStringLiteral("cs_workstation_account_badge_state_v1"),
                                   QStringLiteral("cs_workstation_account_badge_state_v2"),
                                   QStringLiteral("chat_user_profile_cache_v1"),
                                   QStringLiteral("chat_conversation_pin_override_v1"),
                                   QStringLiteral("chat_conversation_pin_override_owner_v1"),
                                   QStringLiteral("chat_tiktok_notification_cache_v1"),
                                   QStringLiteral("chat_tiktok_notification_cache_owner_v1")};
  return keys;
}

AuthProvider::AuthProvider(WindowRuntime &runtime, QObject *parent) : QObject(parent), _runtime(runtime) {
  // The REST client reads and writes the token through this window's token store.
  TokenStore::registerWith(runtime);
  DeviceFingerprintService::registerWith(runtime);

  QObject::disconnect(_connectivitySubscription);
  _connectivitySubscription = connect(&runtime.service<AppConnectivityService>(), &AppConnectivityService::stream, this,
                                      &AuthProvider::_onConnectivityEvent);
  // The callback reads _quietRefreshLabel when it is called, so the log names the latest request
  // at that moment, not necessarily the one that asked first.
  _quietRefreshRun = std::make_unique<CoalescedRun>(QStringLiteral("AuthProvider.quietRefresh"),
                                                    [this] { return _quietRefresh(_quietRefreshLabel); });
  _bindRealtimeHandlers();
}

AuthProvider::~AuthProvider() { dispose(); }

ScopedPrefs &AuthProvider::_prefs() { return _runtime.service<ScopedPrefs>(); }
ApiService &AuthProvider::_api() { return _runtime.service<ApiService>(); }
TokenStore &AuthProvider::_tokens() { return _runtime.service<TokenStore>(); }

// A second call does nothing, so an owner may call this before the destructor does. _disposed
// silences _notify, session events, connectivity reports and pending attempts to show the login
// screen. Coroutines already under way are not cancelled; they go on until they finish.
void AuthProvider::dispose() {
  if (_disposed) return;
  _disposed = true;
  QObject::disconnect(_connectivitySubscription);
  _unbindRealtimeHandlers();
}

void AuthProvider::_notify() {
  if (!_disposed) emit changed();
}

namespace {
// The linked steps run as free coroutines taking everything by value, so a link that is
// replaced while its step is suspended leaves nothing dangling.
QCoro::Task<void> applyCloudTo(QPointer<SettingsProvider> settings, json::object map) {
  if (settings) co_await settings->applyCloudPreferences(json::toVariant(map).toMap());
}
QCoro::Task<void> clearCredentialsOf(QPointer<SettingsProvider> settings) {
  if (settings) co_await settings->clearSensitiveLocalCredentials();
}
// setLocaleByCode broadcasts by default, so a cloud language also reaches the other windows,
// unlike the theme below.
QCoro::Task<void> setLocaleOf(QPointer<AppLocaleProvider> locale, QString code) {
  if (locale) co_await locale->setLocaleByCode(code);
}
QCoro::Task<void> setThemeOf(QPointer<ThemeProvider> theme, QString mode) {
  // This window's own: another window's sign-in never changes the theme of the others.
  if (theme) co_await theme->applyCloudThemeMode(ThemeProvider::parseExact(mode));
}
}  // namespace

// Wraps up to three holders into plain callables. A null holder leaves its link empty, and callers
// test for that before using it. A holder destroyed later leaves a link that can still be called
// but finishes without doing anything, because it holds a QPointer.
AuthPreferenceLinks AuthPreferenceLinks::of(AppLocaleProvider *locale, SettingsProvider *settings,
                                            ThemeProvider *theme) {
  AuthPreferenceLinks links;
  QPointer<AppLocaleProvider> localeRef(locale);
  QPointer<SettingsProvider> settingsRef(settings);
  QPointer<ThemeProvider> themeRef(theme);
  if (settings) {
    links.applyCloudPreferences = [settingsRef](json::object map) { return applyCloudTo(settingsRef, std::move(map)); };
    links.clearSensitiveLocalCredentials = [settingsRef]() { return clearCredentialsOf(settingsRef); };
  }
  if (locale) links.setLocaleByCode = [localeRef](QString code) { return setLocaleOf(localeRef, std::move(code)); };
  if (theme) links.setThemeMode = [themeRef](QString mode) { return setThemeOf(themeRef, std::move(mode)); };
  return links;
}

// Replaces the whole set at once: a link that is empty in the new set is dropped, not kept from
// the old one.
void AuthProvider::bindPreferenceProviders(AuthPreferenceLinks links) { _preferences = std::move(links); }

void AuthProvider::bindPreferenceProviders(AppLocaleProvider *locale, SettingsProvider *settings,
                                           ThemeProvider *theme) {
  bindPreferenceProviders(AuthPreferenceLinks::of(locale, settings, theme));
}

void AuthProvider::setAccountProvider(AccountProvider *accountProvider) {
  QPointer<AccountProvider> ref(accountProvider);
  // The step is set even for a null provider and then does nothing when logout runs it.
  _clearAccounts = [ref] {
    if (ref) ref->clearAccounts();
  };
}

// Either function may be empty; logout tests each before the call. They run after the realtime
// channel is closed and before the backend is told.
void AuthProvider::setTeardownSteps(std::function<void()> stopSystemMonitor, std::function<void()> stopUpdateChecks) {
  _stopSystemMonitor = std::move(stopSystemMonitor);
  _stopUpdateChecks = std::move(stopUpdateChecks);
}

// Without a user there are no permissions, so callers need not test for a sign-in first.
CSAccountPermissions AuthProvider::permissions() const {
  return _user ? _user->permissionFlags() : CSAccountPermissions::none();
}

// ---------------------------------------------------------------------------------------
// Pure rules

bool AuthProvider::isTokenExpired(const QString &token, qint64 nowMs) {
  // Reads the exp claim from the middle part of a JWT; header and signature play no role. A token
  // that is not in this form, or has no usable exp, counts as not expired, so init keeps it
  // instead of ending the session over a format it cannot read.
  const QStringList parts = token.split(QLatin1Char('.'));
  if (parts.size() != 3) return false;
  // JWT parts are base64url. Aborting on errors turns a stray character into a failed decode; by
  // default Qt would skip it and return whatever the rest decodes to.
  const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
      parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return false;
  const std::optional<json::value> payload = json::tryParse(*decoded);
  if (!payload || !payload->is_object()) return false;
  const json::value *exp = json::find(payload->get_object(), "exp");
  if (!exp || exp->is_null()) return false;
  // Out of the representable time range counts as not expired.
  constexpr qint64 kMaxSeconds = 8'640'000'000'000LL;
  // exp is accepted as an integer, a floating-point number or decimal text. A value of another
  // kind leaves seconds empty, which again means not expired.
  std::optional<qint64> seconds;
  if (exp->is_int64())
    seconds = exp->get_int64();
  else if (exp->is_uint64() && exp->get_uint64() <= quint64(std::numeric_limits<qint64>::max()))
    seconds = qint64(exp->get_uint64());
  else if (exp->is_double() && std::isfinite(exp->get_double()) && std::abs(exp->get_double()) <= double(kMaxSeconds))
    seconds = qint64(std::trunc(exp->get_double()));  // a double beyond the range has no integer to become
  else if (exp->is_string()) {
    bool ok = false;
    const qint64 v = json::toQString(exp->get_string()).trimmed().toLongLong(&ok, 10);
    if (ok) seconds = v;
  }
  // The bound also keeps the multiplication below inside qint64: 8.64e12 seconds become 8.64e15
  // milliseconds.
  if (!seconds || *seconds > kMaxSeconds || *seconds < -kMaxSeconds) return false;
  // exp is in seconds and the clock in milliseconds. An exp of 1000 is compared as 1,000,000, and
  // because the margin is added to the present, a token within kExpiryMarginMs of its end already
  // counts as expired.
  return *seconds * 1000 < nowMs + kExpiryMarginMs;
}

// Maps the cloud's language to one of the two codes used here, ignoring case: en-US gives en,
// zh-TW gives zh-CN. Of the underscore forms just zh_cn is known. Anything else gives nullopt, and
// _applyCloudPreferences then leaves the language alone.
std::optional<QString> AuthProvider::cloudLocaleCode(const json::value *language) {
  const QString code = UserInfo::asText(language).toLower();
  if (code == u"en" || code.startsWith(u"en-")) return QStringLiteral("en");
  if (code == u"zh" || code == u"zh-cn" || code == u"zh_cn" || code.startsWith(u"zh-")) return QStringLiteral("zh-CN");
  return std::nullopt;
}

// auto and system are two spellings of the same mode. An unknown or missing value gives nullopt,
// which leaves the window's theme as it is.
std::optional<QString> AuthProvider::cloudThemeMode(const json::value *theme) {
  const QString mode = UserInfo::asText(theme).toLower();
  if (mode == u"light") return QStringLiteral("light");
  if (mode == u"dark") return QStringLiteral("dark");
  if (mode == u"auto" || mode == u"system") return QStringLiteral("system");
  return std::nullopt;
}

// Decides whether an event is meant for the signed-in operator. Operator-specific members are
// looked at first, and the generic ones only if none of those is present. For operator 7, a
// payload with cs_account_id 9 and account_id 7 is refused, one with just account_id 7 is
// accepted, and one naming no account is accepted only when allowBroadcast is true.
bool AuthProvider::eventTargetsOperator(const json::object &payload, std::optional<qint64> operatorId,
                                        bool allowBroadcast) {
  // Without this test an unreadable id, which parses to nullopt, would compare equal to a missing
  // operator.
  if (!operatorId) return false;
  // `account_id` also names TikTok accounts in these events, so an operator-specific
  // member, when present, decides alone.
  static constexpr std::string_view kOperatorMembers[] = {"cs_account_id", "target_cs_account_id"};
  static constexpr std::string_view kGenericMembers[] = {"account_id", "target_account_id"};
  bool operatorSpecific = false;
  for (std::string_view key : kOperatorMembers) {
    if (!presentMember(payload, key)) continue;
    operatorSpecific = true;
    if (parseTargetId(json::find(payload, key)) == operatorId) return true;
  }
  if (operatorSpecific) return false;
  bool anyPresent = false;
  for (std::string_view key : kGenericMembers) {
    if (!presentMember(payload, key)) continue;
    anyPresent = true;
    if (parseTargetId(json::find(payload, key)) == operatorId) return true;
  }
  // A generic member that names somebody else, or cannot be read as an id, rules out treating the
  // event as a broadcast.
  return allowBroadcast && !anyPresent;
}

// The authInvalid state alone does not end a session; the report must also carry status 401 or a
// message that speaks of credentials. A 403 with the message "no permission" therefore leaves the
// operator signed in.
bool AuthProvider::isCredentialRefusal(const AppConnectivityEvent &event) {
  if (event.state != AppConnectivityState::authInvalid) return false;
  if (event.statusCode && *event.statusCode == 401) return true;
  const QString message = event.message.trimmed().toLower();
  if (message.isEmpty()) return false;
  // Matched anywhere in the lower-cased message, so "Invalid Token" counts. New words must be
  // written in lower case to match.
  for (const char16_t *word : {u"authorization", u"unauthorized", u"token", u"鉴权", u"登录失效"}) {
    if (message.contains(QString::fromUtf16(word))) return true;
  }
  return false;
}

QString AuthProvider::forceLogoutReason(const json::object &payload) {
  const QString fallback = QStringLiteral("账号状态已变化");
  // message is preferred and reason is consulted only when message is missing or null. A blank
  // message gives the fallback text.
  const json::value *chosen = json::find(payload, "message");
  if (!chosen || chosen->is_null()) chosen = json::find(payload, "reason");
  if (!chosen || chosen->is_null()) return fallback;
  return trimmedOr(UserInfo::asText(chosen), fallback);
}

// Unlike forceLogoutReason this reads reason alone; a missing, null or blank one gives the
// fallback text.
QString AuthProvider::lockedReason(const json::object &payload) {
  const QString fallback = QStringLiteral("当前客服账号已被锁定");
  const json::value *reason = json::find(payload, "reason");
  if (!reason || reason->is_null()) return fallback;
  return trimmedOr(UserInfo::asText(reason), fallback);
}

// ---------------------------------------------------------------------------------------
// Restore

void AuthProvider::bindMessageProvider(MessageProvider *messageProvider) {
  // Binding the same holder again does nothing, so init can pass it once more after an earlier
  // hand-over without a second sync.
  if (_messageProvider == messageProvider) return;
  _messageProvider = messageProvider;
  // A sign-in that ended before the hand-over named nobody to it.
  if (_token && _user) _syncMessageStore(_user->id());
}

// Restores the session in a fixed order: read the token, drop it if expired, decode the cached
// profile, make the two agree, then apply preferences and connect. Errors are logged and not
// passed on; changed is announced after a failed restore too, so screens can move on.
QCoro::Task<void> AuthProvider::init(MessageProvider *messageProvider) {
  QPointer<AuthProvider> self(this);
  bindMessageProvider(messageProvider);
  try {
    TokenStore &tokens = _tokens();
    std::optional<QString> token = co_await tokens.read();
    if (!self) co_return;
    // No token and a failed read both come back as nullopt. lastSecureReadFailed tells them apart,
    // and a failed read is tried once more.
    if (!token && tokens.lastSecureReadFailed()) {
      token = co_await tokens.read();
      if (!self) co_return;
    }
    if (token && token->trimmed().isEmpty()) token.reset();
    _token = token;
    // Set when no token was obtained because the store could not be read. The steps below then
    // erase nothing that is stored, since the token may still be there and readable at the next
    // start.
    const bool secureUnreadable = !_token && tokens.lastSecureReadFailed();
    // A keyring that cannot serve at all has said so once itself.
    const SecureStore *secure = _runtime.find<SecureStore>();
    if (secureUnreadable && !(secure && secure->saidUnusable()))
      qCWarning(lcAuth).noquote() << "安全存储读取失败，保留本地登录态等待下次重试";

    if (_token && isTokenExpired(*_token, _runtime.clock().nowMs())) {
      qCInfo(lcAuth).noquote() << "本地登录 token 已过期，清除并回到登录页";
      // Dropped before the waits that follow, so code running during them does not pick up the
      // expired token.
      _token.reset();
      co_await _api().clearToken();
      if (!self) co_return;
      co_await _prefs().clearAuthArtifactsCurrentNamespace(true);
      if (!self) co_return;
    }

    const std::optional<QString> cached = _prefs().getString(kUserInfoKey);
    // An empty string counts as no profile at all, not as a damaged one.
    if (cached && !cached->isEmpty()) {
      // co_await is not allowed inside a catch handler, so the handler merely leaves this false
      // and the clean-up happens after the block.
      bool decoded = false;
      try {
        const json::value parsed = json::parse(cached->toUtf8(), QStringLiteral("用户信息"));
        if (!parsed.is_object()) throw AppException(QStringLiteral("用户信息不是 JSON 对象"));
        _user = UserInfo::fromJson(parsed.get_object());
        decoded = true;
        qCInfo(lcAuth).noquote() << "用户信息加载成功: " + _user->username();
      } catch (const std::exception &e) {
        qCWarning(lcAuth).noquote() << "解析用户信息失败: " + exceptionText(e);
      }
      // A profile that cannot be decoded ends the session. The pair in memory is dropped in both
      // cases; the stored data goes only when the secure store was readable.
      if (!decoded) {
        if (!secureUnreadable) {
          co_await _api().clearToken();
          if (!self) co_return;
          co_await _prefs().clearAuthArtifactsCurrentNamespace(true);
          if (!self) co_return;
        }
        _token.reset();
        _user.reset();
      }
    }

    if (!secureUnreadable) {
      // Token and profile count only as a pair. Here a profile without a token is dropped; further
      // down a token without a profile is.
      if (!_token && _user) {
        qCInfo(lcAuth).noquote() << "当前窗口无 token，清除遗留用户资料";
        _user.reset();
        co_await _prefs().remove(kUserInfoKey);
        if (!self) co_return;
      }
      // A window in the primary namespace keeps its remembered username and local credentials when
      // it starts without a token. Windows in other namespaces lose both here.
      if (!_token && !_prefs().isPrimaryNamespace()) {
        if (_preferences.clearSensitiveLocalCredentials) {
          co_await _preferences.clearSensitiveLocalCredentials();
          if (!self) co_return;
        }
        co_await _prefs().remove(kRememberedUsernameKey);
        if (!self) co_return;
      }
    }

    if (_token && !_user) {
      qCWarning(lcAuth).noquote() << "本地 token 存在但用户资料缺失，按未登录处理";
      co_await _api().clearToken();
      if (!self) co_return;
      _token.reset();
    }

    if (_token && _user) {
      co_await _applyCloudPreferences(_user->settings());
      if (!self) co_return;
      // Both fields are tested again because a sign-out may have run while the preferences were
      // being applied.
      if (_user) _syncMessageStore(_user->id());
      if (_token) _connectRealtime(*_token, true);
    }
    _notify();
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "初始化认证状态失败: " + exceptionText(e);
    if (self) _notify();
  }
}

// ---------------------------------------------------------------------------------------
// Sign-in

QCoro::Task<void> AuthProvider::login(QString username, QString password, QString captchaToken) {
  // Signs in, or undoes the half-made session and hands the caller the first error. The arguments
  // are taken by value because the coroutine may still need them after the caller's own strings
  // are gone.
  QPointer<AuthProvider> self(this);
  _notify();
  std::exception_ptr failure;
  try {
    const json::object result = co_await _api().csWorkstationLogin(username, password, captchaToken);
    if (!self) co_return;
    const QString token = UserInfo::asText(json::find(result, "token"));
    if (token.isEmpty()) throw AppException(QStringLiteral("登录响应中缺少 token"));
    _token = token;
    // Raised as soon as the new token is held, so a profile refresh or preference write begun
    // under the previous session discards its answer.
    ++_sessionRevision;
    _handlingAuthInvalid = false;

    // The profile is looked for under account, then under user. A response with neither fails
    // here, and the token set above is taken back below.
    const json::object *profile = json::asObject(json::find(result, "account"));
    if (!profile) profile = json::asObject(json::find(result, "user"));
    if (!profile) throw AppException(QStringLiteral("登录响应中缺少用户信息"));
    _user = UserInfo::fromJson(json::object(*profile));

    // Both run together; each handles its own failures.
    QCoro::Task<void> preferences = _applyCloudPreferences(_user->settings());
    QCoro::Task<void> saving = _saveToLocal();
    // A QCoro task starts running when it is called, not when it is awaited, so both are already
    // under way at this first wait.
    co_await std::move(preferences);
    co_await std::move(saving);
    if (!self) co_return;

    if (_user) _syncMessageStore(_user->id());
    if (_token) _connectRealtime(*_token, false);

    // Has its own try so that a failed push registration does not undo a sign-in that has
    // otherwise succeeded.
    try {
      co_await _runtime.service<MobilePushService>().registerCurrentDevice();
    } catch (const std::exception &e) {
      qCWarning(lcAuth).noquote() << "iOS 推送设备登记失败: " + exceptionText(e);
    }
    if (!self) co_return;
    _notify();
    co_return;
  } catch (...) {
    // Kept for later because the undo steps need co_await, which a catch handler does not allow.
    failure = std::current_exception();
  }

  // If the provider is gone there are no fields left to reset, but the waiting caller still gets
  // the error.
  if (!self) std::rethrow_exception(failure);
  _token.reset();
  _user.reset();
  // Errors in these undo steps are swallowed: they must neither stop the next step nor replace the
  // login error the caller is waiting for.
  try {
    co_await _api().clearToken();
  } catch (...) {
  }
  if (!self) std::rethrow_exception(failure);
  try {
    co_await _prefs().clearAuthArtifactsCurrentNamespace(true);
  } catch (...) {
  }
  if (!self) std::rethrow_exception(failure);
  try {
    _syncMessageStore(std::nullopt);
  } catch (...) {
  }
  _notify();
  std::rethrow_exception(failure);
}

// ---------------------------------------------------------------------------------------
// Preferences saved to the cloud

QCoro::Task<void> AuthProvider::saveCloudPreferences(json::object preferences) {
  if (preferences.empty() || !isSignedIn()) co_return;
  QPointer<AuthProvider> self(this);
  // Writes go out one at a time. This is a loop because one signal can wake several waiters: the
  // first to go on sets the flag again, and the others have to wait for the next signal.
  while (_cloudPreferencesWriting) {
    co_await qCoro(this, &AuthProvider::cloudPreferencesWritten);
    if (!self) co_return;
  }
  // The operator may have signed out while this write was waiting its turn.
  if (!isSignedIn()) co_return;
  const quint64 revision = _sessionRevision;
  ApiService::CSSettingsUpdate update;
  // Both helpers give nullopt for a member that is missing or of another type; a text value for
  // auto_translate, for instance, is not passed on as a flag.
  auto text = [&](const char *key) -> std::optional<QString> {
    const json::value *v = json::find(preferences, key);
    return v && v->is_string() ? std::optional<QString>(json::toQString(v->get_string())) : std::nullopt;
  };
  auto flag = [&](const char *key) -> std::optional<bool> {
    const json::value *v = json::find(preferences, key);
    return v && v->is_bool() ? std::optional<bool>(v->get_bool()) : std::nullopt;
  };
  update.language = text("language");
  update.theme = text("theme");
  update.notificationSound = flag("notification_sound");
  update.autoTranslate = flag("auto_translate");
  update.defaultReplyLanguage = text("default_reply_language");
  _cloudPreferencesWriting = true;
  std::exception_ptr failure;
  try {
    co_await _api().updateSettings(std::move(update));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  // Cleared and announced before a failure is rethrown. Otherwise one failed write would keep the
  // writes queued behind it waiting.
  _cloudPreferencesWriting = false;
  emit cloudPreferencesWritten();
  if (failure) std::rethrow_exception(failure);
  // The write went through, but the session it belonged to has ended. Merging now could put one
  // operator's settings into another's profile.
  if (revision != _sessionRevision || !_user) co_return;
  json::object profile = _user->toJson();
  json::object settings;
  if (const json::object *held = json::asObject(json::find(profile, "settings"))) settings = *held;
  // Laid over the settings already held instead of replacing them: a held language en and theme
  // dark, saved with theme light, become language en and theme light.
  for (const auto &entry : preferences) settings[entry.key()] = entry.value();
  profile["settings"] = std::move(settings);
  _user = UserInfo::fromJson(profile);
  co_await _saveToLocal();
}

// ---------------------------------------------------------------------------------------
// Profile refresh

QCoro::Task<void> AuthProvider::refreshUserInfo() {
  // Without a token this returns quietly instead of failing. Other failures are logged and
  // rethrown, so a caller that does not wait for the result, such as refresh, has to catch them.
  if (!_token) co_return;
  QPointer<AuthProvider> self(this);
  const quint64 revision = _sessionRevision;
  qCInfo(lcAuth).noquote() << "开始刷新用户信息...";
  try {
    const json::object profile = co_await _api().getCurrentCSProfile();
    // A sign-out or a new sign-in meanwhile makes this answer stale.
    if (!self || revision != _sessionRevision || !_token) co_return;
    _user = UserInfo::fromJson(profile);
    co_await _applyCloudPreferences(_user->settings());
    // Applying the preferences waits as well, so the revision is compared once more before
    // anything is stored.
    if (!self || revision != _sessionRevision) co_return;
    co_await _saveToLocal();
    if (!self) co_return;
    _notify();
    if (_user) qCInfo(lcAuth).noquote() << "用户信息刷新成功: " + _user->displayName();
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "刷新用户信息失败: " + exceptionText(e);
    throw;
  }
}

void AuthProvider::refresh() {
  QPointer<AuthProvider> self(this);
  // holder is a parameter and not a capture. Parameters are copied into the coroutine's frame,
  // while captures live in the lambda object, which is gone as soon as refresh returns.
  auto run = [](QPointer<AuthProvider> holder) -> QCoro::Task<void> {
    try {
      if (holder) co_await holder->refreshUserInfo();
    } catch (const std::exception &) {
      // Logged by refreshUserInfo; the previous profile stays.
    }
  };
  runDetached(run(self), QStringLiteral("AuthProvider.refresh"));
}

// ---------------------------------------------------------------------------------------
// Sign-out

QCoro::Task<void> AuthProvider::logout() {
  // A repeated call returns at once and does not wait for the sign-out already running.
  if (_isLoggingOut) {
    qCInfo(lcAuth).noquote() << "logout 已在执行中，忽略重复调用";
    co_return;
  }
  QPointer<AuthProvider> self(this);
  _isLoggingOut = true;
  // Raised before the first wait, so a profile refresh or preference write still under way
  // discards its answer from here on.
  ++_sessionRevision;
  _notify();
  qCInfo(lcAuth).noquote() << "开始退出登录流程...";

  // The local steps catch their own errors, so one that fails does not keep the later ones from
  // running. _token and _user stay set until the backend has been told.
  try {
    // 1. Push registration (an empty step on the desktop), at most 3 s.
    try {
      QPointer<MobilePushService> push(&_runtime.service<MobilePushService>());
      // Named (not a temporary inside the co_await expression) so it outlives the wait.
      std::function<void(std::function<void(bool)>)> start = [push](std::function<void(bool)> answer) {
        // answer is called once the unregistration has finished. If that throws, answer is skipped
        // and the step is left to run into its time limit.
        auto run = [](QPointer<MobilePushService> service, std::function<void(bool)> answer) -> QCoro::Task<void> {
          if (service) co_await service->unregisterCurrentDevice();
          answer(true);
        };
        runDetached(run(push, std::move(answer)), QStringLiteral("AuthProvider.logout.push"));
      };
      const std::optional<bool> done =
          co_await prefs::boundedStep<bool>(_runtime.clock(), kPushUnregisterLimitMs, start);
      if (!done) qCWarning(lcAuth).noquote() << "iOS 推送设备注销失败: 超时";
    } catch (const std::exception &e) {
      qCWarning(lcAuth).noquote() << "iOS 推送设备注销失败: " + exceptionText(e);
    }
    if (!self) co_return;
    // 2. The message store forgets the operator.
    try {
      _syncMessageStore(std::nullopt);
    } catch (const std::exception &e) {
      qCWarning(lcAuth).noquote() << "停止消息上下文失败: " + exceptionText(e);
    }
    // 3. The account store empties itself.
    try {
      if (_clearAccounts) _clearAccounts();
    } catch (const std::exception &e) {
      qCWarning(lcAuth).noquote() << "清理账号列表失败: " + exceptionText(e);
    }
    // 4. The realtime channel closes.
    try {
      _runtime.service<WebSocketService>().disconnect();
    } catch (const std::exception &e) {
      qCWarning(lcAuth).noquote() << "断开 WebSocket 失败: " + exceptionText(e);
    }
    // 5. System monitor.
    try {
      if (_stopSystemMonitor) _stopSystemMonitor();
    } catch (const std::exception &e) {
      qCWarning(lcAuth).noquote() << "停止系统监控失败: " + exceptionText(e);
    }
    // 6. Automatic update checks.
    try {
      if (_stopUpdateChecks) _stopUpdateChecks();
    } catch (const std::exception &e) {
      qCWarning(lcAuth).noquote() << "停止更新检查失败: " + exceptionText(e);
    }
    // 7. The backend (5 s; it forgets the stored token in every case).
    const bool confirmed = co_await _api().logout();
    if (!self) co_return;
    // The answer changes nothing but the log line. The local clean-up follows either way, so the
    // operator can sign out while the backend is out of reach.
    if (confirmed) {
      qCInfo(lcAuth).noquote() << "客服工作台会话已在服务端登出";
    } else {
      qCInfo(lcAuth).noquote() << "服务端未确认登出，继续执行本地清理";
    }
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "退出登录流程异常: " + exceptionText(e);
  }
  if (!self) co_return;

  _token.reset();
  _user.reset();
  _handlingAuthInvalid = false;
  try {
    co_await _clearLocalData();
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "清除本地登录态失败: " + exceptionText(e);
  }
  if (!self) co_return;
  try {
    // The offline write queue holds this operator's failed reads and notice writes.
    if (QPointer<MessageProvider> messages = _messageProvider) co_await messages->clearPendingWriteQueueForCurrentAccount();
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "清理待发送队列失败: " + exceptionText(e);
  }
  if (!self) co_return;
  // Done a second time because a restore or sign-in that resumed during the waits above could have
  // named an operator to the store again.
  try {
    _syncMessageStore(std::nullopt);
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "二次清理消息上下文失败: " + exceptionText(e);
  }
  // Cleared at the end, so a further logout or a forced sign-out arriving during the clean-up is
  // still ignored.
  _isLoggingOut = false;
  _notify();
  qCInfo(lcAuth).noquote() << "退出登录流程完成";
}

// Starts logout for callers that cannot wait for it. Repeated calls are absorbed by the test at
// the top of logout.
void AuthProvider::signOut() {
  auto run = [](QPointer<AuthProvider> holder) -> QCoro::Task<void> {
    if (holder) co_await holder->logout();
  };
  runDetached(run(QPointer<AuthProvider>(this)), QStringLiteral("AuthProvider.signOut"));
}

// The steps share one try, so a failure skips the ones after it. It is logged here and not passed
// on, and logout continues with the pending write queue.
QCoro::Task<void> AuthProvider::_clearLocalData() {
  QPointer<AuthProvider> self(this);
  try {
    co_await _tokens().clear();
    if (!self) co_return;
    co_await _prefs().clearAuthArtifactsCurrentNamespace(true);
    if (!self) co_return;
    co_await _prefs().removeKeysCurrentNamespace(signOutRemovedKeys());
    if (!self) co_return;
    if (_preferences.clearSensitiveLocalCredentials) co_await _preferences.clearSensitiveLocalCredentials();
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "清除用户信息失败: " + exceptionText(e);
  }
}

// ---------------------------------------------------------------------------------------
// Local data, cloud preferences, linked holders

QCoro::Task<void> AuthProvider::_saveToLocal() {
  // Writes whichever of token and profile is held; init reads the profile back from kUserInfoKey.
  // Failures are logged and not passed on, so a sign-in still succeeds when storing it does not.
  QPointer<AuthProvider> self(this);
  try {
    if (_token) {
      co_await _tokens().write(*_token);
      if (!self) co_return;
    }
    // Looked at after the token write, so a profile dropped during that wait is not stored.
    if (_user) {
      const QString text = QString::fromUtf8(json::serialize(_user->toJson()));
      co_await _prefs().setString(kUserInfoKey, text);
      qCInfo(lcAuth).noquote() << "用户信息已保存";
    }
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "保存用户信息失败: " + exceptionText(e);
  }
}

namespace {
// The cloud language this machine saw at the last sign-in (process-wide preferences).
const QString kCloudLocaleSeenKey = QStringLiteral("cloud_locale_seen");
}  // namespace

// Applies the cloud's settings in three steps: the settings holder gets the whole map, then
// language and theme are weighed against what was chosen locally. The map is taken by value, so
// _user may be replaced while a step is suspended.
QCoro::Task<void> AuthProvider::_applyCloudPreferences(std::optional<json::object> settings) {
  if (!settings || settings->empty()) co_return;
  QPointer<AuthProvider> self(this);
  const AuthPreferenceLinks links = _preferences;  // a rebind meanwhile leaves these intact
  // The window's own theme as it was before the cloud's is applied (the settings holder
  // stores the cloud theme under the same key).
  std::optional<QString> localTheme;
  // A theme that cannot be read counts as no local choice, and the cloud's may then be applied.
  try {
    localTheme = _prefs().getString(QStringLiteral("theme_mode"));
  } catch (const std::exception &) {
  }
  if (links.applyCloudPreferences) {
    co_await links.applyCloudPreferences(*settings);
    if (!self) co_return;
  }
  if (const auto locale = cloudLocaleCode(json::find(*settings, "language"))) {
    // A language chosen on this machine holds until the operator picks another one: the
    // cloud's is applied when none was chosen here, or when it is not the one this machine
    // saw at the last sign-in (the operator changed it elsewhere since).
    auto &global = _runtime.service<GlobalPrefs>();
    std::optional<QString> chosen, seen;
    try {
      chosen = global.getString(QString::fromLatin1(AppLocaleProvider::kPreferenceKey));
      seen = global.getString(kCloudLocaleSeenKey);
    } catch (const std::exception &) {
    }
    // With zh-CN both chosen and last seen, a cloud value of en is applied. With en chosen and
    // zh-CN last seen, a cloud value of zh-CN is not. A local choice also holds when nothing has
    // been seen yet.
    const bool apply = !chosen || chosen->isEmpty() || (seen && *seen != *locale);
    if (apply && links.setLocaleByCode) {
      co_await links.setLocaleByCode(*locale);
      if (!self) co_return;
    }
    try {
      // Recorded even when the language was not applied, so the next sign-in compares against what
      // the cloud held this time.
      if (seen != locale) co_await global.setString(kCloudLocaleSeenKey, *locale);
    } catch (const std::exception &e) {
      qCWarning(lcAuth).noquote() << "保存云端语言记录失败: " + exceptionText(e);
    }
    if (!self) co_return;
  }
  if (const auto theme = cloudThemeMode(json::find(*settings, "theme"))) {
    // An explicit local choice of light or dark is never overridden by the cloud.
    const QString local = localTheme.value_or(QString()).trimmed().toLower();
    // Just light and dark count as a choice. A local value of system, an empty one or none at all
    // lets the cloud's theme through.
    const bool explicitLocal = local == u"light" || local == u"dark";
    if (!explicitLocal && links.setThemeMode) co_await links.setThemeMode(*theme);
  }
}

// nullopt stands for no operator. The sync runs detached, so callers do not wait for it. With no
// store bound nothing happens; bindMessageProvider makes up for it when one arrives during a
// session.
void AuthProvider::_syncMessageStore(std::optional<qint64> operatorId) {
  if (_messageProvider)
    runDetached(_messageProvider->syncAuthContext(operatorId), QStringLiteral("auth.syncAuthContext"));
}

// Connects without holding up the caller, and a failure is logged while the sign-in stands. The
// token is copied into the coroutine because the caller's reference may not last until the
// connection is made. restored only selects the wording of the log.
void AuthProvider::_connectRealtime(const QString &token, bool restored) {
  auto run = [](QPointer<WebSocketService> ws, QString token, bool restored) -> QCoro::Task<void> {
    try {
      if (!ws) co_return;
      co_await ws->connect(token);
      qCInfo(lcAuth).noquote() << (restored ? "WebSocket 自动连接成功" : "WebSocket 连接成功");
    } catch (const std::exception &e) {
      qCWarning(lcAuth).noquote() << (restored ? QStringLiteral("WebSocket 自动连接失败: ")
                                               : QStringLiteral("WebSocket 连接失败: ")) +
                                         exceptionText(e);
    }
  };
  runDetached(run(QPointer<WebSocketService>(&_runtime.service<WebSocketService>()), token, restored),
              QStringLiteral("AuthProvider.connectRealtime"));
}

// ---------------------------------------------------------------------------------------
// Session events

void AuthProvider::_bindRealtimeHandlers() {
  if (_webSocketListenersBound) return;
  WebSocketService &ws = _runtime.service<WebSocketService>();
  for (const QString &type : sessionEventTypes()) {
    // The handler captures this directly, so it has to be taken out before the provider goes;
    // dispose does that through _unbindRealtimeHandlers.
    ws.on(type, this, kHandlerKeyPrefix + type, [this](const WSMessage &m) { _onSessionEvent(m); });
  }
  _webSocketListenersBound = true;
}

void AuthProvider::_unbindRealtimeHandlers() {
  if (!_webSocketListenersBound) return;
  // find may return null, and then there is no service left to unbind from.
  if (WebSocketService *ws = _runtime.find<WebSocketService>()) {
    for (const QString &type : sessionEventTypes()) ws->off(type, this, kHandlerKeyPrefix + type);
  }
  _webSocketListenersBound = false;
}

// Sorts events into two reactions: a forced logout, a deletion or a lock ends the session, while
// permission, account and policy changes reload the profile. An event naming no account is
// accepted for force_logout and permission_changed; deletions, locks and account updates must name
// this operator. Policy events are not checked for a target.
void AuthProvider::_onSessionEvent(const WSMessage &message) {
  if (_disposed || !isSignedIn()) return;
  const json::object &payload = message.payloadObject();
  const std::optional<qint64> me = _user ? std::optional<qint64>(_user->id()) : std::nullopt;
  const QString &type = message.type;
  auto forced = [this](QString reason) {
    runDetached(_forceSignOut(std::move(reason)), QStringLiteral("AuthProvider.forceSignOut"));
  };
  auto quiet = [this](QString label) {
    _quietRefreshLabel = std::move(label);
    _quietRefreshRun->request();
  };

  if (type == u"force_logout") {
    if (_isLoggingOut || !eventTargetsOperator(payload, me, true)) return;
    forced(forceLogoutReason(payload));
  } else if (type == u"cs_account_deleted") {
    if (_isLoggingOut || !eventTargetsOperator(payload, me, false)) return;
    forced(QStringLiteral("当前客服账号已被删除，请重新登录"));
  } else if (type == u"cs_account_locked") {
    if (_isLoggingOut || !eventTargetsOperator(payload, me, false)) return;
    forced(lockedReason(payload));
  } else if (type == u"permission_changed") {
    if (!eventTargetsOperator(payload, me, true)) return;
    quiet(QStringLiteral("权限变更"));
  } else if (type == u"cs_account_updated") {
    if (!eventTargetsOperator(payload, me, false)) return;
    quiet(QStringLiteral("客服账号资料变更"));
  } else if (type == u"cs_security_policy_updated" || type == u"cs_global_security_policy_updated" ||
             type == u"cs_global_policy_applied") {
    quiet(QStringLiteral("客服安全策略变更"));
  }
}

// A failed refresh is logged and the session goes on. label is a copy, because a later event may
// change _quietRefreshLabel during the wait.
QCoro::Task<void> AuthProvider::_quietRefresh(QString label) {
  QPointer<AuthProvider> self(this);
  qCInfo(lcAuth).noquote() << "收到 " + label + " 推送，刷新当前客服资料";
  try {
    co_await refreshUserInfo();
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << label + " 后刷新客服资料失败: " + exceptionText(e);
  }
}

// Adds the way back to the login screen to a plain logout. When a sign-out is already running this
// returns at once and leaves the screen to whoever started it.
QCoro::Task<void> AuthProvider::_forceSignOut(QString reason) {
  if (_isLoggingOut) co_return;
  QPointer<AuthProvider> self(this);
  qCWarning(lcAuth).noquote() << "🚪 " + reason + "，执行强制退出";
  co_await logout();
  if (!self) co_return;
  _returnToLogin(kLoginNavigationTries);
}

void AuthProvider::_returnToLogin(int triesLeft) {
  // Makes one attempt per call and schedules the next itself. Starting with triesLeft at 3 gives
  // attempts at 3, 2 and 1; the one at 1 logs a warning and stops if it fails too.
  if (_disposed) return;
  // After the next frame: the signed-in screens have seen the sign-out first.
  _runtime.clock().singleShot(kFrameMs, this, [this, triesLeft] {
    if (_disposed) return;
    bool shown = false;
    // A navigator can answer false, which leads to another try. The signal has no answer, so
    // having a listener connected counts as shown. With neither in place the attempt has failed as
    // well.
    if (_loginNavigator) {
      shown = _loginNavigator();
    } else if (isSignalConnected(QMetaMethod::fromSignal(&AuthProvider::loginScreenRequested))) {
      emit loginScreenRequested();
      shown = true;
    }
    if (shown) return;
    if (triesLeft < 2) {
      qCWarning(lcAuth).noquote() << "全局导航器不可用，登录页跳转失败";
      return;
    }
    _returnToLogin(triesLeft - 1);
  });
}

void AuthProvider::_onConnectivityEvent(const AppConnectivityEvent &event) {
  if (_disposed || event.state != AppConnectivityState::authInvalid) return;
  if (!isCredentialRefusal(event)) return;
  // One lost session can be reported several times in a row. The first report starts the sign-out
  // and the rest are dropped here until it is over.
  if (_handlingAuthInvalid || !isSignedIn()) return;
  runDetached(_handleAuthInvalid(event), QStringLiteral("AuthProvider.authInvalid"));
}

QCoro::Task<void> AuthProvider::_handleAuthInvalid(AppConnectivityEvent event) {
  QPointer<AuthProvider> self(this);
  // Set before the first wait, so a second report arriving while the sign-out is suspended already
  // finds it set.
  _handlingAuthInvalid = true;
  if (event.source == AppConnectivitySource::websocket && event.statusCode == 401) {
    qCWarning(lcAuth).noquote() << "WebSocket 握手鉴权失败(401)，登录态失效";
  } else {
    qCWarning(lcAuth).noquote() << "收到鉴权失效通知: " + event.message;
  }
  try {
    co_await _forceSignOut(QStringLiteral("登录态已失效，请重新登录"));
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "处理鉴权失效失败: " + exceptionText(e);
  }
  // logout clears the flag on its way, but _forceSignOut may return early or throw. Left set, it
  // would make the provider ignore later refusals until the next login or logout.
  if (self) _handlingAuthInvalid = false;
}
