#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

class AuthProvider;
class WindowRuntime;

// The operator's button in the window's title bar: who is signed in to this window (avatar
// or initials, and the name) and the sign-out of this window only. The drop-down menu and
// the dialogs it opens are the view's (UserInfoWidget.qml).
class UserInfoWidgetModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
  Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
  Q_PROPERTY(QString initials READ initials NOTIFY changed)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
  Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)

 public:
  explicit UserInfoWidgetModel(QObject *parent = nullptr);
  ~UserInfoWidgetModel() override;

  void attach(WindowRuntime &runtime);
  void classBegin() override {}
  void componentComplete() override;

  bool hasUser() const;
  // The nickname, else the username; "未登录" without an operator (in the UI language).
  QString displayName() const;
  // The first UTF-16 unit of the nickname, else the username, upper-cased; "U" otherwise.
  QString initials() const;
  // The operator's avatar URL when this window may load it, else "".
  QString avatarUrl() const;
  bool signingOut() const { return _signingOut; }

  // Pure rules, for tests.
  static QString initialsOf(const QString &nickname, const QString &username);

  Q_INVOKABLE void markAvatarUrlAsUnavailable(const QString &url, const QString &error = {});
  // "Log out": asks first; on consent signs this window out and shows the login page.
  Q_INVOKABLE void logout();
  QCoro::Task<void> signOutFlow();

 signals:
  void changed();
  void signingOutChanged();

 private:
  AuthProvider *auth() const;

  QPointer<WindowRuntime> _runtime;
  bool _attached = false;
  bool _signingOut = false;
  QSet<QString> _failedAvatarUrls;
};
