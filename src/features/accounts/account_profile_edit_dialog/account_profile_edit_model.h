#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

#include "core/models/account.h"
#include "core/models/account_rules.h"
#include "core/utils/async.h"

class WindowRuntime;

// The state behind the account profile editor: the five fields filled from the account
// when it opens, the change locks and the bio rule, the picked avatar, and the save
// (avatar upload, then one profile batch) with its progress and toasts. The dialog binds
// to it; it never changes the local account record.
class AccountProfileEditModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap account READ account WRITE setAccount NOTIFY accountChanged)
  // Bound to Qt.uiLanguage: the messages and the progress are said again when it changes.
  Q_PROPERTY(QString uiLanguage MEMBER _uiLanguage WRITE setUiLanguage NOTIFY uiLanguageChanged)
  Q_PROPERTY(QString username MEMBER _username NOTIFY formChanged)
  Q_PROPERTY(QString nickname MEMBER _nickname NOTIFY formChanged)
  Q_PROPERTY(QString signature MEMBER _signature NOTIFY formChanged)
  Q_PROPERTY(QString bioUrl MEMBER _bioUrl NOTIFY formChanged)
  Q_PROPERTY(QString bioEmail MEMBER _bioEmail NOTIFY formChanged)
  Q_PROPERTY(QString usernameError READ usernameError NOTIFY errorsChanged)
  Q_PROPERTY(QString nicknameError READ nicknameError NOTIFY errorsChanged)
  Q_PROPERTY(QString bioEmailError READ bioEmailError NOTIFY errorsChanged)
  Q_PROPERTY(int usernameDaysLeft READ usernameDaysLeft NOTIFY accountChanged)
  Q_PROPERTY(int nicknameDaysLeft READ nicknameDaysLeft NOTIFY accountChanged)
  Q_PROPERTY(bool canEditBio READ canEditBio NOTIFY accountChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
  Q_PROPERTY(QString progressText READ progressText NOTIFY savingChanged)
  Q_PROPERTY(QString pickedAvatarPath READ pickedAvatarPath NOTIFY avatarChanged)
  // The picked file as a local-file address for an Image (empty when none).
  Q_PROPERTY(QUrl pickedAvatarUrl READ pickedAvatarUrl NOTIFY avatarChanged)

 public:
  static constexpr qint64 kMaxAvatarBytes = 2'097'152;

  explicit AccountProfileEditModel(QObject *parent = nullptr);
  ~AccountProfileEditModel() override;

  // Tests and C++ callers that have no QML engine name the runtime directly.
  void setRuntime(WindowRuntime *runtime) { _runtime = runtime; }

  QVariantMap account() const { return _accountMap; }
  // Fills the form from the account (and clears errors, the picked avatar and progress).
  void setAccount(const QVariantMap &account);

  void setUiLanguage(const QString &language);
  // The messages of the last check, said from the values it saw (empty before the first).
  QString usernameError() const;
  QString nicknameError() const;
  QString bioEmailError() const;
  int usernameDaysLeft() const;
  int nicknameDaysLeft() const;
  bool canEditBio() const;
  bool saving() const { return _saving; }
  QString progressText() const;
  QString pickedAvatarPath() const { return _avatarPath; }
  QUrl pickedAvatarUrl() const { return _avatarPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(_avatarPath); }

  // Picks a new avatar (at most 2 MB) with the window's picker.
  Q_INVOKABLE void pickAvatar();
  // Takes `path` as the new avatar when its size allows; false (with the warning toast)
  // when it is too large or unreadable.
  Q_INVOKABLE bool useAvatarFile(const QString &path);
  // Checks the fields and saves; ignored while saving.
  Q_INVOKABLE void submit();

  // The record the form was filled from.
  static Account accountFromMap(const QVariantMap &map);

 signals:
  void accountChanged();
  void uiLanguageChanged();
  void formChanged();
  void errorsChanged();
  void savingChanged();
  void avatarChanged();
  // A save went through; the dialog closes with true.
  void saved();

 private:
  WindowRuntime *runtime() const;
  qint64 nowMs() const;
  void setProgress(const char *text);
  QCoro::Task<void> pickAvatarTask();
  QCoro::Task<void> save(QString avatarPath, json::array updates);

  QPointer<WindowRuntime> _runtime;
  QVariantMap _accountMap;
  Account _account;
  QString _uiLanguage;
  QString _username, _nickname, _signature, _bioUrl, _bioEmail;
  // The form the last check saw and which of its fields were checked (a locked field is not).
  struct Checked {
    account_rules::ProfileForm form;
    bool username = false, nickname = false, bioEmail = false;
  };
  std::optional<Checked> _checked;
  bool _saving = false;
  const char *_progress = nullptr;  // the untranslated text (QT_TR_NOOP), none when null
  QString _avatarPath;
  quint64 _generation = 0;  // raised by setAccount: a save of an older account is stale
};
