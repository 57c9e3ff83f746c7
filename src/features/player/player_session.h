#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QVariantMap>
#include <memory>

#include <qcoro/qcorotask.h>

class PlayerWindowPort;
class WindowRuntime;

// The floating player window's root state (one per player window; its QML singleton
// `PlayerSession` is that instance): the player payload it plays and the theme mode.
//
// The payload is the map an opener sends (account_id, video_id, title, cover_url,
// author_name, author_unique_id, theme_mode, locale, optionally token): first the one in
// the window's launch scope, then every non-empty map that arrives through the
// inter-window call `player.open`. Each one taken leaves full screen first, raises
// `payloadRevision` and so replaces the stage (its key is account:video:revision), also
// for the same video again. The theme mode is the payload's `theme_mode`, then every
// theme change another window announces. The payload may hold the operator's token: it
// is never logged.
class PlayerSession : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantMap payload READ payload NOTIFY payloadChanged FINAL)
  Q_PROPERTY(int payloadRevision READ payloadRevision NOTIFY payloadChanged FINAL)
  Q_PROPERTY(QString stageKey READ stageKey NOTIFY payloadChanged FINAL)
  Q_PROPERTY(QString themeMode READ themeMode NOTIFY themeModeChanged FINAL)

 public:
  static constexpr const char *kOpenMethod = "player.open";

  explicit PlayerSession(WindowRuntime &runtime);
  ~PlayerSession() override;
  static PlayerSession *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  const QVariantMap &payload() const { return _payload; }
  int payloadRevision() const { return _payloadRevision; }
  QString stageKey() const;
  const QString &themeMode() const { return _themeMode; }

  // Takes a payload from `player.open`: an empty map does nothing; otherwise full screen
  // ends first (its maximum size back to 1200 × 900), then the payload replaces the stage.
  QCoro::Task<void> take(QVariantMap payload);

  // The window the player runs in (the stage's window steps go through it). The QML root
  // attaches its real window; tests provide a fake port before.
  Q_INVOKABLE void attachWindow(QQuickWindow *window);
  void setWindowPort(std::shared_ptr<PlayerWindowPort> port) { _window = std::move(port); }
  std::shared_ptr<PlayerWindowPort> windowPort() const { return _window; }

 signals:
  void payloadChanged();
  void themeModeChanged();

 private:
  void setThemeMode(const QString &mode);

  WindowRuntime &_runtime;
  QVariantMap _payload;
  int _payloadRevision = 0;
  QString _themeMode = QStringLiteral("system");
  std::shared_ptr<PlayerWindowPort> _window;
};
