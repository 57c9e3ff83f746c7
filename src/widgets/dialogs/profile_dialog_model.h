#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include <qcoro/qcorotask.h>

class AuthProvider;
class WindowRuntime;

// The operator's own profile dialog: basic info with the avatar (tab 0), the password
// change (tab 1) and the operator's preferences (tab 2). One "Save changes" action saves
// the tab in view; basic info and preferences retry a network failure twice after asking.
// The dialog reads the signed-in operator from the window's AuthProvider and never edits
// it: after a save the profile is reloaded from the backend.
//
// The view (ProfileDialog.qml) binds to these properties and destroys itself on
// closeRequested; every wait checks that the dialog is still shown before it touches it.
class ProfileDialogModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
  Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
  // The operator as AuthProvider holds it now.
  Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
  Q_PROPERTY(QString username READ username NOTIFY userChanged)
  Q_PROPERTY(QString roleText READ roleText NOTIFY userChanged)
  Q_PROPERTY(bool isSupervisor READ isSupervisor NOTIFY userChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY userChanged)
  Q_PROPERTY(QString statusTone READ statusTone NOTIFY userChanged)
  // Basic info fields and their messages (set when the form is checked).
  Q_PROPERTY(QString nickname READ nickname WRITE setNickname NOTIFY formChanged)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
  Q_PROPERTY(QString nicknameError READ nicknameError NOTIFY formChanged)
  Q_PROPERTY(QString emailError READ emailError NOTIFY formChanged)
  Q_PROPERTY(QString phoneError READ phoneError NOTIFY formChanged)
  // Avatar: the picked local file, else the loadable network avatar, else nothing.
  Q_PROPERTY(QString selectedAvatarPath READ selectedAvatarPath NOTIFY avatarChanged)
  Q_PROPERTY(QString avatarSource READ avatarSource NOTIFY avatarChanged)
  Q_PROPERTY(bool avatarIsNetwork READ avatarIsNetwork NOTIFY avatarChanged)
  Q_PROPERTY(bool canViewAvatar READ canViewAvatar NOTIFY avatarChanged)
  // Password fields, their messages and the live strength of the new password.
  Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY passwordChanged)
  Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY passwordChanged)
  Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY passwordChanged)
  Q_PROPERTY(QString currentPasswordError READ currentPasswordError NOTIFY passwordChanged)
  Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY passwordChanged)
  Q_PROPERTY(QString confirmPasswordError READ confirmPasswordError NOTIFY passwordChanged)
  Q_PROPERTY(QString strengthLevel READ strengthLevel NOTIFY passwordChanged)
  Q_PROPERTY(double strengthPercent READ strengthPercent NOTIFY passwordChanged)
  Q_PROPERTY(QString strengthText READ strengthText NOTIFY passwordChanged)
  // Preferences.
  Q_PROPERTY(QString uiLanguage READ uiLanguage WRITE setUiLanguage NOTIFY preferencesChanged)
  Q_PROPERTY(QString themeCode READ themeCode WRITE setThemeCode NOTIFY preferencesChanged)
  Q_PROPERTY(bool notificationSound READ notificationSound WRITE setNotificationSound NOTIFY preferencesChanged)
  Q_PROPERTY(bool autoTranslate READ autoTranslate WRITE setAutoTranslate NOTIFY preferencesChanged)
  Q_PROPERTY(
      QString defaultReplyLanguage READ defaultReplyLanguage WRITE setDefaultReplyLanguage NOTIFY preferencesChanged)
  Q_PROPERTY(int messagePageSize READ messagePageSize NOTIFY preferencesChanged)
  Q_PROPERTY(QStringList replyLanguageCodes READ replyLanguageCodes CONSTANT)

 public:
  static constexpr int kMaxAttempts = 3;
  static constexpr int kSignOutDelayMs = 800;

  explicit ProfileDialogModel(QObject *parent = nullptr);
  ~ProfileDialogModel() override;

  // C++ use (tests): binds the model to `runtime` and fills the form, as a QML-made model
  // does when its component completes.
  void attach(WindowRuntime &runtime);
  void classBegin() override {}
  void componentComplete() override;

  int currentTab() const { return _currentTab; }
  void setCurrentTab(int tab);
  bool isSaving() const { return _isSaving; }
  bool shown() const { return _shown; }

  bool hasUser() const;
  QString username() const;
  QString roleText() const;
  bool isSupervisor() const;
  QString statusText() const;
  QString statusTone() const;

  QString nickname() const { return _nickname; }
  QString email() const { return _email; }
  QString phone() const { return _phone; }
  void setNickname(const QString &v);
  void setEmail(const QString &v);
  void setPhone(const QString &v);
  QString nicknameError() const;
  QString emailError() const;
  QString phoneError() const;

  QString selectedAvatarPath() const { return _selectedAvatarPath; }
  QString avatarSource() const;
  bool avatarIsNetwork() const;
  bool canViewAvatar() const { return !avatarSource().isEmpty(); }
  // The operator's avatar URL as the preview may load it ("" when none or failed).
  QString networkAvatarUrl() const;

  QString currentPassword() const { return _currentPassword; }
  QString newPassword() const { return _newPassword; }
  QString confirmPassword() const { return _confirmPassword; }
  void setCurrentPassword(const QString &v);
  void setNewPassword(const QString &v);
  void setConfirmPassword(const QString &v);
  QString currentPasswordError() const;
  QString newPasswordError() const;
  QString confirmPasswordError() const;
  QString strengthLevel() const;
  double strengthPercent() const;
  QString strengthText() const;

  QString uiLanguage() const { return _uiLanguage; }
  QString themeCode() const { return _themeCode; }
  bool notificationSound() const { return _notificationSound; }
  bool autoTranslate() const { return _autoTranslate; }
  QString defaultReplyLanguage() const { return _defaultReplyLanguage; }
  int messagePageSize() const { return _messagePageSize; }
  void setUiLanguage(const QString &v);
  void setThemeCode(const QString &v);
  void setNotificationSound(bool v);
  void setAutoTranslate(bool v);
  void setDefaultReplyLanguage(const QString &v);
  Q_INVOKABLE void setMessagePageSize(double value);
  QStringList replyLanguageCodes() const;
  // QML passes Qt.uiLanguage (ignored) so that its binding follows a language switch.
  Q_INVOKABLE QString replyLanguageLabel(const QString &code, const QString &uiLanguage = {}) const;

  bool hasBasicInfoChanges() const;
  bool hasPreferencesChanges() const;

  // --- actions ---------------------------------------------------------------------------
  // "Save changes": saves the tab in view (ignored while a save runs).
  Q_INVOKABLE void save();
  QCoro::Task<void> handleSave();
  // "Change": picks an avatar through the window's file picker and checks it.
  Q_INVOKABLE void pickAvatar();
  QCoro::Task<void> pickAvatarFlow();
  // Cancel and the close button: closes without result (not while saving).
  Q_INVOKABLE void cancel();
  // A network avatar that failed to load: not loaded again in this window.
  Q_INVOKABLE void markAvatarUrlAsUnavailable(const QString &url, const QString &error = {});

 signals:
  void currentTabChanged();
  void isSavingChanged();
  void shownChanged();
  void userChanged();
  void formChanged();
  void avatarChanged();
  void passwordChanged();
  void preferencesChanged();
  // The dialog closes: `result` true after a successful save.
  void closeRequested(bool result);

 private:
  class UserCancelled;
  enum class SaveAction { basicInfo, preferences };

  void initFormData();
  void rememberInitialPreferenceState();
  void closeDialog(bool result);
  void setSaving(bool saving);
  AuthProvider *auth() const;
  bool validateBasicInfo();
  bool validatePasswords();

  QCoro::Task<void> saveWithRetry(SaveAction action);
  QCoro::Task<void> saveBasicInfo();
  QCoro::Task<void> savePreferences();
  QCoro::Task<void> applyRuntimePreferences();
  QCoro::Task<void> savePassword();

  QPointer<WindowRuntime> _runtime;
  bool _attached = false;
  bool _shown = true;
  int _currentTab = 0;
  bool _isSaving = false;

  QString _nickname, _email, _phone;
  // The values the last check saw (nothing before the first): the messages come from them.
  struct CheckedBasicInfo {
    QString nickname, email, phone;
  };
  std::optional<CheckedBasicInfo> _basicChecked;
  QString _selectedAvatarPath;
  QSet<QString> _failedAvatarUrls;

  QString _currentPassword, _newPassword, _confirmPassword;
  struct CheckedPasswords {
    QString current, next, confirm;
  };
  std::optional<CheckedPasswords> _passwordChecked;

  QString _uiLanguage = QStringLiteral("zh"), _initialUiLanguage = QStringLiteral("zh");
  QString _themeCode = QStringLiteral("auto"), _initialThemeCode = QStringLiteral("auto");
  bool _notificationSound = true, _initialNotificationSound = true;
  bool _autoTranslate = false, _initialAutoTranslate = false;
  QString _defaultReplyLanguage = QStringLiteral("zh"), _initialDefaultReplyLanguage = QStringLiteral("zh");
  int _messagePageSize = 20, _initialMessagePageSize = 20;
};
