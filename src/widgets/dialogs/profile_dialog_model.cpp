/*
 * Backs a dialog with three tabs: basic info (0), password (1) and preferences (2). Attaching
 * copies the signed-in user and the window's settings into editable fields, and a save sends only
 * the tab that is current when it starts. Validation errors, backend failures and a declined
 * question travel as exceptions to handleSave(), which shows them or ends quietly. The dialog or
 * the window may go away during a wait, so code that continues after one tests guarded pointers
 * and whether the dialog is still shown.
 */
#include "widgets/dialogs/profile_dialog_model.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <exception>

#include "core/services/file_picker.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/theme_provider.h"
#include "core/services/api_service.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/avatar_utils.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/logging.h"
#include "core/utils/password_strength.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "widgets/dialogs/profile_dialog_rules.h"

namespace pr = profile_rules;

// The operator declined a retry or the password confirmation: the save ends silently.
class ProfileDialogModel::UserCancelled : public std::exception {
 public:
  const char *what() const noexcept override { return "cancelled"; }
};

namespace {

// An unset value and a blank one both become "", so comparisons treat them as the same.
QString trimmedOr(const std::optional<QString> &value) { return value.value_or(QString()).trimmed(); }

// After a password change: the sign-in of this window ends and the login page replaces
// everything. Runs on its own: the dialog is already gone.
QCoro::Task<void> signOutAfterPasswordChange(QPointer<WindowRuntime> runtime) {
  // The window may close during the delay or the logout, so the guarded pointer is tested again
  // after each wait.
  if (!runtime) co_return;
  co_await runtime->clock().sleep(ProfileDialogModel::kSignOutDelayMs);
  if (!runtime) co_return;
  co_await runtime->service<AuthProvider>().logout();
  if (!runtime) co_return;
  AppNavigator::of(*runtime).replaceAll(QStringLiteral("login"));
}

}  // namespace

ProfileDialogModel::ProfileDialogModel(QObject *parent) : QObject(parent) {}

ProfileDialogModel::~ProfileDialogModel() = default;

void ProfileDialogModel::componentComplete() {
  // With no runtime found the model stays unattached: save() and pickAvatar() then return at once,
  // and attach() can still be called later.
  if (WindowRuntime *runtime = WindowRuntime::fromObject(this)) attach(*runtime);
}

void ProfileDialogModel::attach(WindowRuntime &runtime) {
  // A second attach would connect the signals twice and load the stored values over the operator's
  // edits.
  if (_attached) return;
  _attached = true;
  _runtime = &runtime;
  AuthProvider &authProvider = runtime.service<AuthProvider>();
  // Only what is read straight from the user is announced again. The editable fields are not
  // reloaded, so a refresh of the sign-in does not discard what has been typed.
  connect(&authProvider, &AuthProvider::changed, this, [this] {
    emit userChanged();
    emit avatarChanged();
  });
  // The texts this model holds are said again in the new language.
  if (auto *locale = runtime.find<AppLocaleProvider>())
    connect(locale, &AppLocaleProvider::localeChanged, this, [this] {
      emit userChanged();
      emit formChanged();
      emit passwordChanged();
    });
  initFormData();
}

AuthProvider *ProfileDialogModel::auth() const { return _runtime ? &_runtime->service<AuthProvider>() : nullptr; }

// --- opening ---------------------------------------------------------------------------

void ProfileDialogModel::initFormData() {
  if (AuthProvider *a = auth(); a && a->user()) {
    const UserInfo &user = *a->user();
    _nickname = user.nickname().value_or(QString());
    _email = user.email().value_or(QString());
    _phone = user.phone().value_or(QString());
    // The page size comes from the user's own settings, while the other preferences are read from
    // this window's providers below.
    _messagePageSize = pr::storedMessagePageSize(user.settings());
  }
  if (_runtime) {
    const AppLocaleProvider *locale = _runtime->find<AppLocaleProvider>();
    _uiLanguage = pr::normalizeUiLanguageCode(locale ? locale->localeCode() : QString());
    const ThemeMode mode = _runtime->service<ThemeProvider>().themeMode();
    // The system theme is called "auto" in this model; savePreferences() and
    // applyRuntimePreferences() turn it back into "system".
    _themeCode = mode == ThemeMode::dark    ? QStringLiteral("dark")
                 : mode == ThemeMode::light ? QStringLiteral("light")
                                            : QStringLiteral("auto");
    const AppSettings &settings = _runtime->service<SettingsProvider>().settings();
    _notificationSound = settings.notificationSound;
    _autoTranslate = settings.translationEnabled;
    _defaultReplyLanguage = pr::normalizeReplyLanguageCode(settings.defaultReplyLanguage);
  }
  // Has to follow the loading above: a snapshot taken earlier would make an untouched dialog
  // report changes.
  rememberInitialPreferenceState();
  emit formChanged();
  emit preferencesChanged();
  emit userChanged();
  emit avatarChanged();
}

// The reference for hasPreferencesChanges(), taken on opening and again after a successful
// preferences save. A new preference needs a line here and a comparison there.
void ProfileDialogModel::rememberInitialPreferenceState() {
  _initialUiLanguage = _uiLanguage;
  _initialThemeCode = _themeCode;
  _initialNotificationSound = _notificationSound;
  _initialAutoTranslate = _autoTranslate;
  _initialDefaultReplyLanguage = _defaultReplyLanguage;
  _initialMessagePageSize = _messagePageSize;
}

// --- the operator ----------------------------------------------------------------------

bool ProfileDialogModel::hasUser() const {
  AuthProvider *a = auth();
  return a && a->user().has_value();
}

QString ProfileDialogModel::username() const { return hasUser() ? auth()->user()->username() : QString(); }

QString ProfileDialogModel::roleText() const { return pr::roleText(hasUser() ? auth()->user()->role() : std::nullopt); }

bool ProfileDialogModel::isSupervisor() const { return hasUser() && pr::isSupervisorRole(auth()->user()->role()); }

QString ProfileDialogModel::statusText() const {
  return pr::statusText(hasUser() ? auth()->user()->status() : QString(), hasUser());
}

QString ProfileDialogModel::statusTone() const {
  return pr::statusTone(hasUser() ? auth()->user()->status() : QString(), hasUser());
}

// --- fields ----------------------------------------------------------------------------

void ProfileDialogModel::setCurrentTab(int tab) {
  // Other numbers are ignored, because handleSave() picks its action from this one and would take
  // an unknown tab for the preferences.
  if (tab < 0 || tab > 2 || tab == _currentTab) return;
  _currentTab = tab;
  emit currentTabChanged();
}

void ProfileDialogModel::setSaving(bool saving) {
  if (_isSaving == saving) return;
  _isSaving = saving;
  emit isSavingChanged();
}

void ProfileDialogModel::setNickname(const QString &v) {
  // The comparison uses the text before it is cut. Typing past the limit therefore still emits
  // formChanged although the stored text stays the same, which lets a bound input return to the
  // cut text. setPhone() works the same way.
  if (v == _nickname) return;
  _nickname = v.left(pr::kNicknameMaxLength);
  emit formChanged();
}
void ProfileDialogModel::setEmail(const QString &v) {
  if (v == _email) return;
  _email = v;
  emit formChanged();
}
void ProfileDialogModel::setPhone(const QString &v) {
  if (v == _phone) return;
  _phone = v.left(pr::kPhoneMaxLength);
  emit formChanged();
}

void ProfileDialogModel::setCurrentPassword(const QString &v) {
  if (v == _currentPassword) return;
  _currentPassword = v;
  emit passwordChanged();
}
void ProfileDialogModel::setNewPassword(const QString &v) {
  if (v == _newPassword) return;
  _newPassword = v;
  emit passwordChanged();
}
void ProfileDialogModel::setConfirmPassword(const QString &v) {
  if (v == _confirmPassword) return;
  _confirmPassword = v;
  emit passwordChanged();
}

// The three strength values are computed from the new password on each read, so passwordChanged is
// all they need to stay current.
QString ProfileDialogModel::strengthLevel() const { return password_strength::calculate(_newPassword).level; }
double ProfileDialogModel::strengthPercent() const { return password_strength::calculate(_newPassword).percent; }
QString ProfileDialogModel::strengthText() const { return password_strength::calculate(_newPassword).text; }

void ProfileDialogModel::setUiLanguage(const QString &v) {
  // An empty code, such as a cleared selection, keeps the present language.
  if (v.isEmpty() || v == _uiLanguage) return;
  // Stored in normalised form like the value loaded on opening, so the comparison with the initial
  // one is like for like. The theme and reply language setters follow the same pattern.
  _uiLanguage = pr::normalizeUiLanguageCode(v);
  emit preferencesChanged();
}
void ProfileDialogModel::setThemeCode(const QString &v) {
  if (v.isEmpty() || v == _themeCode) return;
  _themeCode = pr::normalizeThemeCode(v);
  emit preferencesChanged();
}
void ProfileDialogModel::setNotificationSound(bool v) {
  if (v == _notificationSound) return;
  _notificationSound = v;
  emit preferencesChanged();
}
void ProfileDialogModel::setAutoTranslate(bool v) {
  if (v == _autoTranslate) return;
  _autoTranslate = v;
  emit preferencesChanged();
}
void ProfileDialogModel::setDefaultReplyLanguage(const QString &v) {
  if (v.isEmpty() || v == _defaultReplyLanguage) return;
  _defaultReplyLanguage = pr::normalizeReplyLanguageCode(v);
  emit preferencesChanged();
}
void ProfileDialogModel::setMessagePageSize(double value) {
  // Normalised before the comparison, so an input that comes out at the current size emits
  // nothing.
  const int size = pr::normalizeMessagePageSize(value);
  if (size == _messagePageSize) return;
  _messagePageSize = size;
  emit preferencesChanged();
}

QStringList ProfileDialogModel::replyLanguageCodes() const {
  return {QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ja"),
          QStringLiteral("ko"), QStringLiteral("es"), QStringLiteral("fr")};
}

QString ProfileDialogModel::replyLanguageLabel(const QString &code, const QString &) const {
  return pr::replyLanguageLabel(code);
}

// Compares with the signed-in user and not with a snapshot, trimmed on both sides, so added spaces
// are no change. A picked picture is a change by itself.
bool ProfileDialogModel::hasBasicInfoChanges() const {
  if (!hasUser()) return false;
  if (!_selectedAvatarPath.isEmpty()) return true;
  const UserInfo &user = *auth()->user();
  return _nickname.trimmed() != trimmedOr(user.nickname()) || _email.trimmed() != trimmedOr(user.email()) ||
         _phone.trimmed() != trimmedOr(user.phone());
}

// Values are compared, not edits: switching a preference and switching it back leaves nothing to
// save.
bool ProfileDialogModel::hasPreferencesChanges() const {
  return _uiLanguage != _initialUiLanguage || _themeCode != _initialThemeCode ||
         _notificationSound != _initialNotificationSound || _autoTranslate != _initialAutoTranslate ||
         _defaultReplyLanguage != _initialDefaultReplyLanguage || _messagePageSize != _initialMessagePageSize;
}

// --- avatar ----------------------------------------------------------------------------

QString ProfileDialogModel::networkAvatarUrl() const {
  if (!_runtime || !hasUser()) return {};
  const QString raw = auth()->user()->avatar().value_or(QString());
  if (raw.trimmed().isEmpty()) return {};
  const QString url = _runtime->service<DesktopResourceProxyService>().avatarUrl(raw).trimmed();
  // The dialog's own list of failed addresses is tested here and the window's record below. Both
  // hold the address as it was shown, so the test comes after the conversion by the proxy service.
  if (url.isEmpty() || !AvatarUtils::isValidUrl(url) || _failedAvatarUrls.contains(url)) return {};
  if (!AvatarUtils::canLoadNetworkAvatar(url, _runtime->service<NetworkAvatarFailures>())) return {};
  return url;
}

QString ProfileDialogModel::avatarSource() const {
  // A newly picked file wins over the stored avatar, so the choice is previewed before it is
  // saved.
  if (!_selectedAvatarPath.isEmpty()) return QUrl::fromLocalFile(_selectedAvatarPath).toString();
  return networkAvatarUrl();
}

bool ProfileDialogModel::avatarIsNetwork() const {
  return _selectedAvatarPath.isEmpty() && !networkAvatarUrl().isEmpty();
}

void ProfileDialogModel::markAvatarUrlAsUnavailable(const QString &url, const QString &error) {
  // An address already recorded is left alone, so a repeated failure does not emit avatarChanged
  // again.
  if (url.isEmpty() || _failedAvatarUrls.contains(url)) return;
  // From here on networkAvatarUrl() returns "" for this address, and the failed picture is no
  // longer offered.
  _failedAvatarUrls.insert(url);
  if (_runtime) AvatarUtils::markNetworkAvatarLoadFailed(url, _runtime->service<NetworkAvatarFailures>());
  qCDebug(lcUi).noquote() << QStringLiteral("个人资料头像加载失败: ") + url + QStringLiteral(" ") + error;
  QPointer<ProfileDialogModel> self(this);
  // Queued, so the avatar source does not change while the image is still reporting its failure.
  // The model may be destroyed or the dialog closed by then, hence the test inside.
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self && self->_shown) emit self->avatarChanged();
      },
      Qt::QueuedConnection);
}

void ProfileDialogModel::pickAvatar() { runDetached(pickAvatarFlow(), QStringLiteral("ProfileDialog.pickAvatar")); }

// Checks the picked file in steps: it must exist, keep to the size limit, carry an accepted
// extension and begin with an image signature. Only a file that passes them all replaces the
// earlier choice.
QCoro::Task<void> ProfileDialogModel::pickAvatarFlow() {
  if (!_runtime) co_return;
  QPointer<ProfileDialogModel> self(this);
  QPointer<WindowRuntime> runtime = _runtime;
  try {
    const QString title = tr("选择头像");
    std::optional<QString> picked = co_await runtime->service<FilePickerPort>().pickFile(title, QStringLiteral("Images (*.jpg *.jpeg *.png)"));
    // The file dialog can outlast this one, so the answer is dropped when there is nothing left to
    // show it in.
    if (!self || !self->_shown || !runtime) co_return;
    if (!picked || picked->isEmpty()) co_return;
    ToastHelper &toasts = ToastHelper::of(*runtime);
    const QFileInfo info(*picked);
    // Thrown instead of shown here, so the handler below reports it with the general prefix. The
    // rejections that follow show their own text and return.
    if (!info.exists()) throw AppException(tr("文件不存在"));
    if (info.size() > pr::kAvatarMaxBytes) {
      toasts.error(tr("图片大小不能超过 2MB"));
      co_return;
    }
    if (!pr::hasImageExtension(*picked)) {
      toasts.error(tr("只支持 JPG、PNG 格式的图片"));
      co_return;
    }
    // Only the signature matters; the size is already limited.
    QFile file(*picked);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
    if (!pr::isImageContent(head)) {
      toasts.error(tr("文件格式无效，请选择真实的图片文件"));
      co_return;
    }
    // Only the path is kept; the upload waits for saveBasicInfo(). formChanged goes out as well
    // because a picked file makes hasBasicInfoChanges() true.
    _selectedAvatarPath = *picked;
    emit avatarChanged();
    emit formChanged();
  } catch (const std::exception &e) {
    if (!self || !self->_shown || !runtime) co_return;
    ToastHelper::of(*runtime).error(tr("选择图片失败: %1").arg(pr::formatErrorMessage(exceptionText(e))));
  }
}

// --- closing ---------------------------------------------------------------------------

void ProfileDialogModel::cancel() {
  // Ignored while a save is running, so the operator does not leave with a request under way.
  if (_isSaving) return;
  closeDialog(false);
}

void ProfileDialogModel::closeDialog(bool result) {
  if (!_shown) return;
  // Lowered before the signals, so a handler that closes again returns at once. Coroutines still
  // waiting see it and stop touching the dialog.
  _shown = false;
  emit shownChanged();
  emit closeRequested(result);
}

// --- save ------------------------------------------------------------------------------

void ProfileDialogModel::save() { runDetached(handleSave(), QStringLiteral("ProfileDialog.save")); }

// The messages are said on read from the values checked, so they follow a language switch.
QString ProfileDialogModel::nicknameError() const {
  // Nothing is held until a check has run, so a form being filled in for the first time shows no
  // errors. Later typing leaves the message as it was until the next check.
  return _basicChecked ? pr::nicknameError(_basicChecked->nickname) : QString();
}
QString ProfileDialogModel::emailError() const {
  return _basicChecked ? pr::emailError(_basicChecked->email) : QString();
}
QString ProfileDialogModel::phoneError() const {
  return _basicChecked ? pr::phoneError(_basicChecked->phone) : QString();
}
QString ProfileDialogModel::currentPasswordError() const {
  return _passwordChecked ? pr::currentPasswordError(_passwordChecked->current) : QString();
}
QString ProfileDialogModel::newPasswordError() const {
  return _passwordChecked ? pr::newPasswordError(_passwordChecked->current, _passwordChecked->next) : QString();
}
QString ProfileDialogModel::confirmPasswordError() const {
  return _passwordChecked ? pr::confirmPasswordError(_passwordChecked->next, _passwordChecked->confirm) : QString();
}

bool ProfileDialogModel::validateBasicInfo() {
  // Keeps copies of the values judged, which the error readers use both for the result below and
  // for later display.
  _basicChecked = CheckedBasicInfo{_nickname, _email, _phone};
  emit formChanged();
  return nicknameError().isEmpty() && emailError().isEmpty() && phoneError().isEmpty();
}

bool ProfileDialogModel::validatePasswords() {
  _passwordChecked = CheckedPasswords{_currentPassword, _newPassword, _confirmPassword};
  emit passwordChanged();
  return currentPasswordError().isEmpty() && newPasswordError().isEmpty() && confirmPasswordError().isEmpty();
}

QCoro::Task<void> ProfileDialogModel::handleSave() {
  if (_isSaving || !_shown || !_runtime) co_return;
  // Copied because the operator may switch tabs during the waits below; the whole save keeps to
  // the tab it began with.
  const int tab = _currentTab;
  QPointer<ProfileDialogModel> self(this);
  QPointer<WindowRuntime> runtime = _runtime;
  // The password tab is not tested for changes; its validation deals with empty entries.
  if ((tab == 0 && !hasBasicInfoChanges()) || (tab == 2 && !hasPreferencesChanges())) {
    ToastHelper::of(*runtime).info(tr("没有需要保存的修改"));
    co_return;
  }
  // Raised before the first wait, so a second save() ends at the guard above.
  setSaving(true);
  std::exception_ptr failure;
  bool cancelled = false;
  try {
    if (tab == 1) {
      // The password path shows its own success message and closes the dialog itself, so it skips
      // the user refresh and the common ending. It is not retried either: a failure goes straight
      // to the handlers below.
      co_await savePassword();
      if (self && self->_shown) self->setSaving(false);
      co_return;
    }
    co_await saveWithRetry(tab == 0 ? SaveAction::basicInfo : SaveAction::preferences);
    if (!self || !self->_shown || !runtime) co_return;
    if (tab == 2) {
      // Applied to the window only after the backend has accepted the preferences, so a rejected
      // save leaves the current language and theme alone.
      co_await applyRuntimePreferences();
      if (!self || !self->_shown || !runtime) co_return;
    }
    // Reloads the user, so the stored fields and the avatar address that this model reads are the
    // saved ones.
    co_await runtime->service<AuthProvider>().refreshUserInfo();
    if (!self || !self->_shown || !runtime) co_return;
    // The snapshot moves only when everything before it has succeeded. After a failure the
    // preferences still count as changed, and the operator can save again.
    if (tab == 2) rememberInitialPreferenceState();
    const QString done = tab == 0 ? tr("保存成功") : pr::preferencesSavedText(_uiLanguage);
    ToastHelper::of(*runtime).success(done);
    closeDialog(true);
    setSaving(false);
  } catch (const UserCancelled &) {
    cancelled = true;
  } catch (...) {
    // Outcomes are only recorded in the handlers, so one test after the block covers them all
    // before the dialog is touched.
    failure = std::current_exception();
  }
  // A successful save has already closed the dialog and ends here. Only a failure or a
  // cancellation with the dialog still open goes on.
  if (!self || !self->_shown || !runtime) co_return;
  if (failure) {
    QString text;
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception &e) {
      text = exceptionText(e);
    } catch (...) {
      text.clear();
    }
    // An exception that does not derive from std::exception arrives here with an empty text.
    ToastHelper::of(*runtime).error(tr("保存失败: %1").arg(pr::formatErrorMessage(text)));
  }
  if (failure || cancelled) setSaving(false);
}

// Repeats a save until it succeeds, fails for a reason other than the network, uses up its
// attempts or the operator declines. Failures are what is counted: with a limit of 3, the first
// and second network errors would each ask, and the third would be rethrown.
QCoro::Task<void> ProfileDialogModel::saveWithRetry(SaveAction action) {
  QPointer<ProfileDialogModel> self(this);
  QPointer<WindowRuntime> runtime = _runtime;
  int attempts = 0;
  while (true) {
    std::exception_ptr failure;
    QString text;
    try {
      if (action == SaveAction::basicInfo)
        co_await saveBasicInfo();
      else
        co_await savePreferences();
      co_return;
    } catch (const UserCancelled &) {
      // UserCancelled derives from std::exception, so this handler has to come first, or a
      // cancellation would be taken for an error.
      throw;
    } catch (const std::exception &e) {
      // A coroutine cannot wait inside a catch handler, so the exception is kept here and the
      // question is asked after the block.
      failure = std::current_exception();
      text = exceptionText(e);
    }
    ++attempts;
    if (!pr::isNetworkRelatedError(text) || attempts >= kMaxAttempts) std::rethrow_exception(failure);
    // Returning normally is enough when the dialog has gone, since handleSave() makes the same
    // test next and stops.
    if (!self || !self->_shown || !runtime) co_return;
    // The error text is inserted last, so a "%1" inside it is not taken for a place to fill.
    const QString message = tr("网络错误，是否重试？ (%1/%2)\n\n错误: %3")
                                .arg(attempts)
                                .arg(kMaxAttempts)
                                .arg(pr::formatErrorMessage(text));
    const QString title = tr("保存失败");
    const QString retry = tr("重试");
    const QString cancelLabel = tr("取消");
    WindowRuntime *context = runtime.data();
    const std::optional<bool> answer =
        co_await AppDialog::showConfirm(context, title, message, retry, cancelLabel, false);
    if (!self || !self->_shown) co_return;
    // A question closed without an answer counts as declined.
    if (!answer || !*answer) throw UserCancelled();
  }
}

// Validates the fields, uploads a picked picture and then sends the texts. A retry runs all of it
// again, with the fields as they are at that time.
QCoro::Task<void> ProfileDialogModel::saveBasicInfo() {
  QPointer<ProfileDialogModel> self(this);
  QPointer<WindowRuntime> runtime = _runtime;
  if (!validateBasicInfo()) throw AppException(tr("请检查表单输入"));
  ApiService &api = runtime->service<ApiService>();
  if (!_selectedAvatarPath.isEmpty()) {
    const QString path = _selectedAvatarPath;
    if (!QFileInfo::exists(path)) throw AppException(tr("头像文件不存在，请重新选择"));
    // The picked file stays until its upload succeeds, so a retry uploads it again.
    const json::object result = co_await api.uploadAvatar(path);
    if (!self) co_return;
    // The returned address is only logged. The dialog reads its avatar from the signed-in user,
    // which handleSave() reloads afterwards.
    const json::value *url = json::find(result, "avatar_url");
    if (!url) url = json::find(result, "url");
    qCDebug(lcUi).noquote() << QStringLiteral("头像上传成功: ") + json::text(url);
    // The operator may have picked another file during the upload; that newer choice is kept for
    // the next save. Clearing the uploaded one spares a second upload when only the profile update
    // below has to be retried.
    if (_selectedAvatarPath == path) {
      _selectedAvatarPath.clear();
      if (_shown) emit avatarChanged();
    }
  }
  // An emptied field is sent as an empty text so the backend clears it; a field that was
  // empty and stays empty is left out.
  const UserInfo *user = auth() && auth()->user() ? &*auth()->user() : nullptr;
  // With "old" stored, " new " is sent as "new" and a blank text as ""; with nothing stored, a
  // blank text gives no value.
  const auto field = [](const QString &text, const std::optional<QString> &stored) -> std::optional<QString> {
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() || !trimmedOr(stored).isEmpty()) return trimmed;
    return std::nullopt;
  };
  // The user pointer refers to data held by the provider, which may be replaced during a wait, so
  // it is read to the end before the update is awaited.
  const std::optional<QString> nickname = field(_nickname, user ? user->nickname() : std::nullopt);
  const std::optional<QString> email = field(_email, user ? user->email() : std::nullopt);
  const std::optional<QString> phone = field(_phone, user ? user->phone() : std::nullopt);
  co_await api.updateProfile(nickname, email, phone);
}

// Translates the dialog's codes for the backend: a language other than "en" goes out as "zh-CN",
// and "auto" as "system". The remaining theme codes pass unchanged.
QCoro::Task<void> ProfileDialogModel::savePreferences() {
  ApiService::CSSettingsUpdate update;
  update.language = _uiLanguage == u"en" ? QStringLiteral("en") : QStringLiteral("zh-CN");
  update.theme = _themeCode == u"auto" ? QStringLiteral("system") : _themeCode;
  update.notificationSound = _notificationSound;
  update.autoTranslate = _autoTranslate;
  update.defaultReplyLanguage = _defaultReplyLanguage;
  // Held to the limits once more on sending, whichever way the field was filled.
  update.messagePageSize = std::clamp(_messagePageSize, pr::kMinPageSize, pr::kMaxPageSize);
  co_await _runtime->service<ApiService>().updateSettings(std::move(update));
}

QCoro::Task<void> ProfileDialogModel::applyRuntimePreferences() {
  QPointer<ProfileDialogModel> self(this);
  QPointer<WindowRuntime> runtime = _runtime;
  // Language and theme are needed again after the waits below. The copies keep them equal to what
  // the map carries, and readable even if the model is gone.
  const QString uiLanguage = _uiLanguage;
  const QString themeCode = _themeCode;
  QVariantMap map;
  // These conversions have to match savePreferences(), or the window would run with other values
  // than the backend stored.
  map.insert(QStringLiteral("language"), uiLanguage == u"en" ? QStringLiteral("en") : QStringLiteral("zh-CN"));
  map.insert(QStringLiteral("theme"), themeCode == u"auto" ? QStringLiteral("system") : themeCode);
  map.insert(QStringLiteral("notification_sound"), _notificationSound);
  map.insert(QStringLiteral("auto_translate"), _autoTranslate);
  map.insert(QStringLiteral("default_reply_language"), _defaultReplyLanguage);
  map.insert(QStringLiteral("message_page_size"), _messagePageSize);
  co_await runtime->service<SettingsProvider>().applyCloudPreferences(map);
  if (!runtime) co_return;
  // The locale provider is optional; without one the language step is skipped and the theme is
  // still applied.
  if (auto *locale = runtime->find<AppLocaleProvider>()) {
    co_await locale->setLocaleByCode(uiLanguage);
    if (!runtime) co_return;
  }
  const QString normalized = pr::normalizeThemeCode(themeCode);
  // Dark and auto are matched by name, and light takes whatever remains.
  const ThemeMode mode = normalized == u"dark"   ? ThemeMode::dark
                         : normalized == u"auto" ? ThemeMode::system
                                                 : ThemeMode::light;
  co_await runtime->service<ThemeProvider>().setThemeMode(mode);
}

QCoro::Task<void> ProfileDialogModel::savePassword() {
  QPointer<ProfileDialogModel> self(this);
  QPointer<WindowRuntime> runtime = _runtime;
  // Checked before the question, so the operator is not asked to confirm a change that the form
  // already rules out.
  if (!validatePasswords()) throw AppException(tr("请检查表单输入"));
  const QString title = tr("确认修改");
  const QString message = tr("修改密码后需要重新登录，确定要继续吗？");
  const QString confirm = tr("确定");
  const QString cancelLabel = tr("取消");
  WindowRuntime *context = runtime.data();
  const std::optional<bool> answer =
      co_await AppDialog::showConfirm(context, title, message, confirm, cancelLabel, true);
  if (!self || !runtime) co_return;
  // Ends the save without an error message; the entries stay, and handleSave() unlocks the dialog.
  if (!answer || !*answer) throw UserCancelled();
  const QString current = _currentPassword;
  const QString next = _newPassword;
  co_await runtime->service<ApiService>().updatePassword(current, next);
  if (!self || !runtime) co_return;
  // Cleared once the backend has accepted the change, before looking at whether the dialog is
  // still open. After a failure this is not reached, so the operator can correct the entries.
  _currentPassword.clear();
  _newPassword.clear();
  _confirmPassword.clear();
  emit passwordChanged();
  if (!_shown) {
    qCDebug(lcUi).noquote() << QStringLiteral("密码已修改，但个人资料对话框已关闭");
    co_return;
  }
  closeDialog(false);
  // The toast belongs to the window's runtime and not to this dialog, so it can be shown after
  // closing.
  ToastHelper::of(*runtime).success(tr("密码修改成功，正在退出登录..."));
  // Receives the runtime pointer and nothing of this model, so the sign-out goes on whatever
  // happens to the dialog.
  runDetached(signOutAfterPasswordChange(runtime), QStringLiteral("ProfileDialog.passwordSignOut"));
}
