/*
 * Turns an account map into editable form fields, checks them, and sends the changed ones to the
 * server after an optional avatar upload. setAccount fills the state and raises the generation;
 * submit takes a snapshot of the form, checks it and starts the detached save, which reports
 * through signals and toasts. Both coroutines remember the generation they started under, so a
 * result that arrives after another account was set is dropped.
 */
#include "features/accounts/account_profile_edit_dialog/account_profile_edit_model.h"

#include <QDateTime>
#include <QFileInfo>

#include "core/services/file_picker.h"
#include "core/models/account_rules.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

namespace {
std::optional<QDateTime> timeOf(const QVariant &ms) {
  // toLongLong gives 0 for a missing or non-numeric value, so those mean "no time" just as zero
  // and negative numbers do.
  const qint64 v = ms.toLongLong();
  if (v <= 0) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(v);
}
// Absent optional texts stay null, as in the record.
QString optText(const QVariantMap &m, const char *key) {
  const QString v = m.value(QLatin1String(key)).toString();
  return v.isEmpty() ? QString() : v;
}
}  // namespace

AccountProfileEditModel::AccountProfileEditModel(QObject *parent) : QObject(parent) {}
AccountProfileEditModel::~AccountProfileEditModel() = default;

Account AccountProfileEditModel::accountFromMap(const QVariantMap &m) {
  Account a;
  a.id = m.value(QStringLiteral("accountId")).toString();
  a.username = m.value(QStringLiteral("username")).toString();
  a.tiktokId = m.value(QStringLiteral("tiktokId")).toString();
  a.alias = optText(m, "alias");
  a.autograph = optText(m, "autograph");
  a.avatar = optText(m, "avatar");
  a.avatarLarger = optText(m, "avatarLarger");
  a.bioUrl = optText(m, "bioUrl");
  a.bioEmail = optText(m, "bioEmail");
  a.isProAccount = m.value(QStringLiteral("isProAccount")).toBool();
  a.followerCount = m.value(QStringLiteral("followerCount")).toLongLong();
  a.usernameUpdatedAt = timeOf(m.value(QStringLiteral("usernameUpdatedAt")));
  a.nicknameUpdatedAt = timeOf(m.value(QStringLiteral("nicknameUpdatedAt")));
  return a;
}

WindowRuntime *AccountProfileEditModel::runtime() const {
  // A runtime named with setRuntime wins; otherwise the lookup is made again at each call and its
  // result is not kept.
  if (_runtime) return _runtime;
  return WindowRuntime::fromObject(this);
}

qint64 AccountProfileEditModel::nowMs() const {
  WindowRuntime *rt = runtime();
  return rt ? rt->clock().nowMs() : QDateTime::currentMSecsSinceEpoch();
}

void AccountProfileEditModel::setUiLanguage(const QString &language) {
  if (language == _uiLanguage) return;
  _uiLanguage = language;
  emit uiLanguageChanged();
  // The error and progress getters translate when they are read, so announcing them is enough to
  // get them in the new language.
  emit errorsChanged();
  emit savingChanged();
}

QString AccountProfileEditModel::usernameError() const {
  // The message is not stored: the rules run again on the form that submit saw. Typing after a
  // failed check therefore neither clears nor alters it until the next submit or setAccount.
  return _checked && _checked->username ? account_rules::validateProfileForm(_checked->form).username : QString();
}
QString AccountProfileEditModel::nicknameError() const {
  return _checked && _checked->nickname ? account_rules::validateProfileForm(_checked->form).nickname : QString();
}
QString AccountProfileEditModel::bioEmailError() const {
  return _checked && _checked->bioEmail ? account_rules::validateProfileForm(_checked->form).bioEmail : QString();
}

QString AccountProfileEditModel::progressText() const { return _progress ? tr(_progress) : QString(); }

void AccountProfileEditModel::setAccount(const QVariantMap &map) {
  // Makes a running save or pick for the earlier account stale. Only because of this can _saving
  // be cleared below: the old save returns without touching the state of the new account.
  ++_generation;
  _accountMap = map;
  _account = accountFromMap(map);
  const account_rules::ProfileForm form = account_rules::ProfileForm::fromAccount(_account);
  _username = form.username;
  _nickname = form.nickname;
  _signature = form.signature;
  _bioUrl = form.bioUrl;
  _bioEmail = form.bioEmail;
  _checked.reset();
  _avatarPath.clear();
  _saving = false;
  _progress = nullptr;
  emit accountChanged();
  emit formChanged();
  emit errorsChanged();
  emit avatarChanged();
  emit savingChanged();
}

int AccountProfileEditModel::usernameDaysLeft() const { return account_rules::usernameDaysLeft(_account, nowMs()); }
int AccountProfileEditModel::nicknameDaysLeft() const { return account_rules::nicknameDaysLeft(_account, nowMs()); }
bool AccountProfileEditModel::canEditBio() const { return account_rules::canEditBioFields(_account); }

void AccountProfileEditModel::setProgress(const char *text) {
  // Compares addresses, not characters. The callers pass string literals; the same text at another
  // address would only cause one more signal.
  if (_progress == text) return;
  _progress = text;
  emit savingChanged();
}

bool AccountProfileEditModel::useAvatarFile(const QString &path) {
  const QFileInfo info(path);
  WindowRuntime *rt = runtime();
  // isFile is false for a missing path and for a folder. A file of exactly 2097152 bytes passes,
  // one byte more is refused, and a refused file leaves the avatar picked before in place.
  if (!info.isFile() || info.size() > kMaxAvatarBytes) {
    if (rt) {
      if (info.isFile())
        ToastHelper::of(*rt).warning(tr("头像图片不能超过 2MB"));
      else
        ToastHelper::of(*rt).error(tr("选择头像失败: %1").arg(path));
    }
    return false;
  }
  _avatarPath = info.absoluteFilePath();
  emit avatarChanged();
  return true;
}

void AccountProfileEditModel::pickAvatar() {
  if (_saving) return;
  runDetached(pickAvatarTask(), QStringLiteral("account profile avatar"));
}

QCoro::Task<void> AccountProfileEditModel::pickAvatarTask() {
  QPointer<AccountProfileEditModel> self(this);
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  QPointer<WindowRuntime> runtimeGuard(rt);
  const quint64 generation = _generation;
  const QString title = tr("更换头像");
  std::optional<QString> path;
  try {
    path = co_await rt->service<FilePickerPort>().pickFile(title, QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)"));
  } catch (const std::exception &e) {
    if (self && runtimeGuard)
      ToastHelper::of(*runtimeGuard).error(tr("选择头像失败: %1").arg(displayText(exceptionText(e))));
    co_return;
  }
  // The order matters: _generation is read through this, so self has to be tested first.
  if (!self || !runtimeGuard || generation != _generation || !path || path->isEmpty()) co_return;
  useAvatarFile(*path);
}

void AccountProfileEditModel::submit() {
  if (_saving) return;
  account_rules::ProfileForm form{_username, _nickname, _signature, _bioUrl, _bioEmail};
  // Locked fields keep their stored value and are not checked.
  const int usernameLeft = usernameDaysLeft();
  const int nicknameLeft = nicknameDaysLeft();
  // A field is checked only when no days are left: with 3 days for the username and 0 for the
  // nickname, username is false and nickname true, so usernameError stays empty. The error getters
  // read _checked, so it must be set before the test below.
  _checked = Checked{form, usernameLeft <= 0, nicknameLeft <= 0, canEditBio()};
  emit errorsChanged();
  if (!usernameError().isEmpty() || !nicknameError().isEmpty() || !bioEmailError().isEmpty()) return;

  WindowRuntime *rt = runtime();
  if (!rt) return;
  const QList<account_rules::ProfileUpdate> updates = account_rules::buildProfileUpdates(_account, form, nowMs());
  if (_avatarPath.isEmpty() && updates.isEmpty()) {
    ToastHelper::of(*rt).info(tr("没有需要保存的修改"));
    return;
  }
  json::object body = account_rules::profileBatchBody(updates);
  json::array list = std::move(body["updates"].as_array());
  // Set before the task starts, because a QCoro coroutine runs at once up to its first suspension.
  // Set afterwards, it could leave saving on for a save that had already ended.
  _saving = true;
  _progress = QT_TR_NOOP("正在提交修改...");
  emit savingChanged();
  runDetached(save(_avatarPath, std::move(list)), QStringLiteral("account profile save"));
}

QCoro::Task<void> AccountProfileEditModel::save(QString avatarPath, json::array updates) {
  QPointer<AccountProfileEditModel> self(this);
  QPointer<WindowRuntime> rt(runtime());
  const quint64 generation = _generation;
  // Copied, since setAccount may replace _account while the save waits.
  const QString accountId = _account.id.trimmed();
  auto current = [&] { return self && rt && generation == self->_generation; };
  QString failure;
  try {
    ApiService &api = rt->service<ApiService>();
    if (!avatarPath.isEmpty()) {
      setProgress(QT_TR_NOOP("正在上传并同步头像..."));
      // The avatar goes first: when its upload throws, the profile batch is not sent. When only
      // the batch fails, the uploaded avatar is not taken back.
      co_await api.uploadTikTokAccountAvatar(accountId, avatarPath);
      if (!current()) co_return;
    }
    if (!updates.empty()) {
      setProgress(QT_TR_NOOP("正在同步账号资料..."));
      const json::object reply = co_await api.batchUpdateTikTokAccountProfile(accountId, std::move(updates));
      if (!current()) co_return;
      // The server can report a failure in a normal reply, without an exception.
      if (const std::optional<QString> failed = account_rules::profileBatchFailure(reply)) failure = *failed;
    }
  } catch (const std::exception &e) {
    failure = displayText(exceptionText(e));
    // An empty failure means success further down, so an exception without a text needs one here.
    if (failure.isEmpty()) failure = tr("未知错误");
  }
  if (!current()) co_return;
  _saving = false;
  _progress = nullptr;
  emit savingChanged();
  if (!failure.isEmpty()) {
    qCWarning(lcAccounts) << "保存账号资料失败，账号" << accountId;
    ToastHelper::of(*rt).error(tr("编辑账号信息失败: %1").arg(displayText(failure)));
    // The form and the picked avatar stay as they were, so another submit sends the avatar again
    // too.
    co_return;
  }
  ToastHelper::of(*rt).success(tr("账号资料已更新"));
  emit saved();
}
