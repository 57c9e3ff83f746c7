#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

class WindowRuntime;

// The home screen's settings view: the dark-mode switch (on only for the dark theme; turning
// it flips light to dark and dark or system to light), the notification switches bound to
// the window's real notification settings (each change is stored, then confirmed briefly),
// the version and the maker's pages. The account list and sign-out are drawn by the screen
// from the window's holders.
class SettingsScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)
  Q_PROPERTY(bool notificationEnabled READ notificationEnabled NOTIFY changed)
  Q_PROPERTY(bool notificationSound READ notificationSound NOTIFY changed)
  Q_PROPERTY(bool notificationShowPreview READ notificationShowPreview NOTIFY changed)
  Q_PROPERTY(QString version READ version NOTIFY changed)

 public:
  static constexpr int kConfirmToastMs = 1000;

  explicit SettingsScreenState(QObject *parent = nullptr);
  ~SettingsScreenState() override;
  void classBegin() override {}
  void componentComplete() override;
  void attach(WindowRuntime &runtime);

  bool darkMode() const;
  bool notificationEnabled() const;
  bool notificationSound() const;
  bool notificationShowPreview() const;
  // The running version, "--" while unknown or blank.
  QString version() const;

  Q_INVOKABLE void toggleDarkMode();
  Q_INVOKABLE void setNotificationEnabled(bool on);
  Q_INVOKABLE void setNotificationSound(bool on);
  Q_INVOKABLE void setNotificationShowPreview(bool on);
  // 0 help centre, 1 terms of service, 2 privacy policy.
  Q_INVOKABLE void openPage(int page);
  // "添加账号": accounts are not added here yet; a dialog says so.
  Q_INVOKABLE void showAddAccount();

 signals:
  void changed();

 private:
  QPointer<WindowRuntime> _runtime;
  QList<QMetaObject::Connection> _connections;
};
