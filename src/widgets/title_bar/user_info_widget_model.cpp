/*
 * Turns the window's session into what the title bar button shows and signs that window out on
 * request. Nothing about the user is copied: the getters read AuthProvider on each call, and the
 * session's and the language's notices are passed on as changed so that bindings read again. Until
 * attach has supplied a runtime the getters answer as if nobody were signed in. Sign-out runs from
 * logout through a confirmation into the signOutFlow coroutine, guarded by one flag.
 */
#include "widgets/title_bar/user_info_widget_model.h"

#include "core/navigation/app_navigator.h"
#include "core/providers/account_provider.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/websocket_provider.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

UserInfoWidgetModel::UserInfoWidgetModel(QObject *parent) : QObject(parent) {}
UserInfoWidgetModel::~UserInfoWidgetModel() = default;

void UserInfoWidgetModel::componentComplete() {
  if (WindowRuntime *runtime = WindowRuntime::fromObject(this)) attach(*runtime);
}

void UserInfoWidgetModel::attach(WindowRuntime &runtime) {
  // The first runtime stays for good: a second call, even with another runtime, returns here,
  // which also keeps the connections from doubling.
  if (_attached) return;
  _attached = true;
  _runtime = &runtime;
  connect(&runtime.service<AuthProvider>(), &AuthProvider::changed, this, &UserInfoWidgetModel::changed);
  if (auto *locale = runtime.find<AppLocaleProvider>())
    connect(locale, &AppLocaleProvider::localeChanged, this, &UserInfoWidgetModel::changed);
  // Bindings read before this point saw no runtime, hence no user; this makes them read again.
  emit changed();
}

AuthProvider *UserInfoWidgetModel::auth() const { return _runtime ? &_runtime->service<AuthProvider>() : nullptr; }

bool UserInfoWidgetModel::hasUser() const {
  AuthProvider *a = auth();
  return a && a->user().has_value();
}

QString UserInfoWidgetModel::displayName() const {
  if (!hasUser()) return tr("未登录");
  const UserInfo &user = *auth()->user();
  return user.nickname().value_or(user.username());
}

QString UserInfoWidgetModel::initialsOf(const QString &nickname, const QString &username) {
  // An empty nickname counts as a missing one: ("", "bob") gives "B", and two empty strings give
  // "U".
  const QString source = !nickname.isEmpty() ? nickname : !username.isEmpty() ? username : QStringLiteral("U");
  return source.left(1).toUpper();
}

QString UserInfoWidgetModel::initials() const {
  if (!hasUser()) return QStringLiteral("U");
  const UserInfo &user = *auth()->user();
  return initialsOf(user.nickname().value_or(QString()), user.username());
}

QString UserInfoWidgetModel::avatarUrl() const {
  if (!_runtime || !hasUser()) return {};
  const QString raw = auth()->user()->avatar().value_or(QString());
  if (raw.trimmed().isEmpty()) return {};
  const QString url = _runtime->service<DesktopResourceProxyService>().avatarUrl(raw);
  // An address that failed once in this model stays refused for the model's lifetime; the window's
  // NetworkAvatarFailures is asked as well, after the cheaper checks.
  if (url.isEmpty() || !AvatarUtils::isValidUrl(url) || _failedAvatarUrls.contains(url)) return {};
  if (!AvatarUtils::canLoadNetworkAvatar(url, _runtime->service<NetworkAvatarFailures>())) return {};
  return url;
}

void UserInfoWidgetModel::markAvatarUrlAsUnavailable(const QString &url, const QString &error) {
  // Repeated reports of one address end here, so each is logged and announced once.
  if (url.isEmpty() || _failedAvatarUrls.contains(url)) return;
  _failedAvatarUrls.insert(url);
  if (_runtime) AvatarUtils::markNetworkAvatarLoadFailed(url, _runtime->service<NetworkAvatarFailures>());
  qCDebug(lcUi).noquote() << QStringLiteral("标题栏头像加载失败: ") + url + QStringLiteral(" ") + error;
  QPointer<UserInfoWidgetModel> self(this);
  // Queued, so avatarUrl is read again from the event loop and not in the middle of the caller's
  // failure report.
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self) emit self->changed();
      },
      Qt::QueuedConnection);
}

void UserInfoWidgetModel::logout() {
  if (!_runtime || _signingOut) return;
  QPointer<UserInfoWidgetModel> self(this);
  DialogHelper::of(*_runtime).showConfirm(
      tr("退出登录"), tr("确定要退出当前工作台的登录吗？其它窗口不受影响。"), tr("确定"), tr("取消"),
      [self] {
        if (self) runDetached(self->signOutFlow(), QStringLiteral("UserInfoWidget.logout"));
      },
      true);
}

QCoro::Task<void> UserInfoWidgetModel::signOutFlow() {
  // Checked again because the flag is still clear while the question is open: of two consents, the
  // second ends here.
  if (!_runtime || _signingOut) co_return;
  QPointer<UserInfoWidgetModel> self(this);
  // The model or the window may be destroyed while logout is awaited, so the code after it goes
  // through these guarded locals, not through members.
  QPointer<WindowRuntime> runtime = _runtime;
  _signingOut = true;
  emit signingOutChanged();
  DialogHelper::of(*runtime).showLoading(tr("正在退出登录..."));
  QString failure;
  bool failed = false;
  try {
    // Sync stops and the accounts are cleared ahead of the awaited logout, so a logout that throws
    // finds both already done. A window without either holder skips that step.
    if (auto *ws = runtime->find<WebSocketProvider>()) ws->stopSync();
    if (auto *accounts = runtime->find<AccountProvider>()) accounts->clearAccounts();
    co_await runtime->service<AuthProvider>().logout();
  } catch (const std::exception &e) {
    // Only noted here, so that success and failure share the clean-up below; the toast comes last.
    failed = true;
    failure = displayText(exceptionText(e));
  }
  if (!runtime) co_return;
  // The loading layer belongs to the window: it goes even when the button went first.
  DialogHelper::of(*runtime).dismissLoading();
  if (self) {
    self->_signingOut = false;
    emit self->signingOutChanged();
  }
  if (!self) co_return;
  // The login page replaces the whole stack after a failed logout too; only the toast differs.
  AppNavigator::of(*runtime).replaceAll(QStringLiteral("login"));
  if (failed) {
    ToastHelper::of(*runtime).error(tr("退出登录失败: %1").arg(failure));
  } else {
    ToastHelper::of(*runtime).success(tr("退出登录成功"));
  }
}
