#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

#include <qcoro/qcorotask.h>

class WindowRuntime;
struct AppSettings;
enum class NotificationSound;

// The system settings sheet's view of the window, tab by tab: appearance (theme, language,
// start with the system, close action, the account-card fields with their presets),
// notifications (the switches, the sound with its search, a test toast through the window's
// desktop notifications, only in the primary window), and about (version, the maker's
// pages). Every change goes at once to the window's theme, locale and settings holders,
// which store it (and pass language and theme on to the other windows); nothing is saved
// on closing.
class SettingsSheetModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString themeMode READ themeMode NOTIFY changed)
  Q_PROPERTY(QString language READ language NOTIFY changed)
  Q_PROPERTY(QString closeAction READ closeAction NOTIFY changed)
  Q_PROPERTY(QString version READ version CONSTANT)
  Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY tabChanged)
  Q_PROPERTY(QStringList sessionDisplay READ sessionDisplay NOTIFY changed)
  // {key, label, description, icon, selected}
  Q_PROPERTY(QVariantList displayOptions READ displayOptions NOTIFY changed)
  Q_PROPERTY(QVariantList displayPresets READ displayPresets NOTIFY changed)
  Q_PROPERTY(bool autoStart READ autoStart NOTIFY changed)
  Q_PROPERTY(bool notificationEnabled READ notificationEnabled NOTIFY changed)
  Q_PROPERTY(bool notificationSound READ notificationSound NOTIFY changed)
  Q_PROPERTY(bool notificationShowPreview READ notificationShowPreview NOTIFY changed)
  Q_PROPERTY(bool notificationGroupMessages READ notificationGroupMessages NOTIFY changed)
  Q_PROPERTY(QString soundSearch READ soundSearch WRITE setSoundSearch NOTIFY changed)
  // The sounds the search lets through: {name, label, description, current}
  Q_PROPERTY(QVariantList sounds READ sounds NOTIFY changed)
  // Only the primary window raises system notifications (tests and previews go there).
  Q_PROPERTY(bool canNotifyHere READ canNotifyHere NOTIFY changed)
  // The notifications tab's permission line: "granted", "denied", "notDetermined" or
  // "unsupported" (the last check's answer), and whether a check runs.
  Q_PROPERTY(QString permissionState READ permissionState NOTIFY changed)
  Q_PROPERTY(QString permissionText READ permissionText NOTIFY changed)
  Q_PROPERTY(bool permissionChecking READ permissionChecking NOTIFY changed)
  // A test notification or a sound preview is on its way (both buttons wait for it).
  Q_PROPERTY(bool notifyBusy READ notifyBusy NOTIFY changed)
  // The proxy tab: what the window's resource proxy service detected, read-only.
  Q_PROPERTY(bool proxyDetecting READ proxyDetecting NOTIFY changed)
  Q_PROPERTY(bool proxyHasRoute READ proxyHasRoute NOTIFY changed)
  Q_PROPERTY(QString proxyRoute READ proxyRoute NOTIFY changed)
  Q_PROPERTY(QString proxyTitle READ proxyTitle NOTIFY changed)
  Q_PROPERTY(QString proxyDetail READ proxyDetail NOTIFY changed)
  Q_PROPERTY(QString proxyNote READ proxyNote NOTIFY changed)
  // The fixed coverage note: the first media host fragments the routing follows.
  Q_PROPERTY(QString proxyCoverage READ proxyCoverage NOTIFY changed)

 public:
  explicit SettingsSheetModel(QObject *parent = nullptr);
  void attach(WindowRuntime &runtime);
  void classBegin() override {}
  void componentComplete() override;

  QString themeMode() const;    // "light", "dark" or "system"
  QString language() const;     // "zh" or "en"
  QString closeAction() const;  // "minimize" or "exit"
  // The running version with its build number, as the title badge and status bar show it.
  QString version() const;

  // The version as shown: the normalised version, then "+" and the build number unless
  // that is empty or "0" or the version already carries a "+".
  static QString versionText(const QString &version, const QString &buildNumber);

  Q_INVOKABLE void chooseThemeMode(const QString &mode);
  Q_INVOKABLE void chooseLanguage(const QString &code);
  Q_INVOKABLE void chooseCloseAction(const QString &action);

  int currentTab() const { return _tab; }
  void setCurrentTab(int tab);
  QStringList sessionDisplay() const;
  QVariantList displayOptions() const;
  QVariantList displayPresets() const;
  bool autoStart() const;
  bool notificationEnabled() const;
  bool notificationSound() const;
  bool notificationShowPreview() const;
  bool notificationGroupMessages() const;
  QString soundSearch() const { return _soundSearch; }
  void setSoundSearch(const QString &text);
  QVariantList sounds() const;
  bool canNotifyHere() const;
  QString permissionState() const;
  QString permissionText() const;
  bool permissionChecking() const { return _checking; }
  bool notifyBusy() const { return _notifyBusy; }

  Q_INVOKABLE void toggleDisplayOption(const QString &key);
  Q_INVOKABLE void applyPreset(const QString &key);
  Q_INVOKABLE void selectAllDisplay();
  Q_INVOKABLE void minimalDisplay();
  // The footer's "恢复默认显示项": the default fields, and the toast whether or not they changed.
  Q_INVOKABLE void resetDisplay();
  Q_INVOKABLE void setAutoStart(bool on);
  Q_INVOKABLE void setNotificationEnabled(bool on);
  Q_INVOKABLE void setNotificationSound(bool on);
  Q_INVOKABLE void setNotificationShowPreview(bool on);
  Q_INVOKABLE void setNotificationGroupMessages(bool on);
  Q_INVOKABLE void chooseSound(const QString &name);
  Q_INVOKABLE void sendTestNotification();
  // Sends the test toast as if notifications, sound and preview were on with that sound
  // chosen; the stored settings stay as they are.
  Q_INVOKABLE void previewSound(const QString &name);
  // "检查权限": asks the notification service again and toasts the answer.
  Q_INVOKABLE void requestPermission();
  // The notifications tab is drawn: its state starts afresh and the permission is checked
  // after the first frame.
  Q_INVOKABLE void notificationsTabShown();
  // 0 help centre, 1 terms of service, 2 privacy policy.
  Q_INVOKABLE void openPage(int page);
  bool proxyDetecting() const;
  bool proxyHasRoute() const;
  QString proxyRoute() const;
  QString proxyTitle() const;
  QString proxyDetail() const;
  QString proxyNote() const;
  QString proxyCoverage() const;
  // A new detection; the toast "兼容出口探测已刷新" follows when the proxy tab is still shown.
  Q_INVOKABLE void refreshProxy();
  static constexpr int kProxyTab = 2;

 signals:
  void changed();
  void tabChanged();

 private:
  QCoro::Task<void> applyAutoStart(bool on);
  QCoro::Task<void> runProxyRefresh();

  enum class TestKind { Test, Preview };
  void sendTest(TestKind kind, std::optional<NotificationSound> sound);
  QCoro::Task<void> sendTestNow(TestKind kind, AppSettings settings, std::optional<NotificationSound> sound,
                                int shownAs);
  // Answers still on their way for the notifications tab change nothing and toast nothing.
  void dropNotificationsTabAnswers();
  // The permission check; with a toast of its answer when asked from the button.
  QCoro::Task<void> syncPermission(bool toast);
  QCoro::Task<void> afterNotificationsOn();
  // The notices again with the window's current settings (grouping and preview changed).
  void refreshNotices();
  bool notificationsTabStillShown(int shownAs) const { return _tab == kNotificationsTab && _shownAs == shownAs; }

  static constexpr int kNotificationsTab = 1;

  QPointer<WindowRuntime> _runtime;
  bool _attached = false;
  int _tab = 0;
  QString _soundSearch;
  // Bumped each time the notifications tab is shown: answers for an earlier showing are
  // dropped (no state change, no toast).
  int _shownAs = 0;
  int _permission = 2;  // NotificationPermissionState, notDetermined until checked
  bool _checking = false;
  bool _notifyBusy = false;
};
