#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

class WindowRuntime;

// The key of the window shell's navigator, for code that has no screen at hand (the
// sign-in holder's return to the login page, the window's close path). One per window,
// made on first use, never replaced; its QML singleton `AppNavigator` is the same
// instance. The shell's page stack carries out what is asked here.
class AppNavigator : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString currentScreen READ currentScreen NOTIFY currentScreenChanged)

 public:
  explicit AppNavigator(WindowRuntime &runtime);
  static AppNavigator *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
  static AppNavigator &of(WindowRuntime &runtime);

  // Replaces the whole page stack with the named screen ("login", "home", "splash").
  Q_INVOKABLE void replaceAll(const QString &screen, const QVariantMap &properties = {});

  // Asks the shell to read the named screen ahead, so that showing it later is quick (the
  // sign-in page asks for the pages that follow a sign-in while the request is out).
  Q_INVOKABLE void prepare(const QString &screen);

  // Called by the shell whenever its current page changes.
  Q_INVOKABLE void setCurrentScreen(const QString &screen);
  QString currentScreen() const { return _currentScreen; }

 signals:
  void replaceAllRequested(const QString &screen, const QVariantMap &properties);
  void prepareRequested(const QString &screen);
  void currentScreenChanged();

 private:
  WindowRuntime &_runtime;
  QString _currentScreen;
};
