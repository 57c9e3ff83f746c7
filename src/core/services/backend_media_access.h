#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QObject;
class QQmlEngine;
class QQmlNetworkAccessManagerFactory;
class WindowRuntime;

// The one place that decides which picture requests of a window carry the operator's
// token: a request gets "Authorization: Bearer <token>" only when its address is the
// backend's chat-media address on the configured origin (isBackendChatMediaUrl), and such
// a request follows redirects only within that origin. Every other picture (TikTok's CDN,
// the image proxy, addresses from message text) goes without it.
//
// install() gives the window's QML engine a network factory applying this rule, so every
// QML Image of the window loads through it. QML loads pictures on its own threads, so the
// origin and token are kept behind a lock; the REST client publishes them whenever its
// token changes (setCredentials). One per window: runtime.service<BackendMediaAccess>().
class BackendMediaAccess {
 public:
  explicit BackendMediaAccess(WindowRuntime &runtime);
  ~BackendMediaAccess();
  BackendMediaAccess(const BackendMediaAccess &) = delete;
  BackendMediaAccess &operator=(const BackendMediaAccess &) = delete;

  void setCredentials(const QString &apiOrigin, const QString &apiVersion, const std::optional<QString> &token);
  // The header value for a request to `url`; empty when it gets none.
  QByteArray authorizationFor(const QUrl &url) const;
  // Makes `engine` load through managers that apply authorizationFor. The engine must be
  // destroyed before this object (the window runtime deletes its engine first).
  void install(QQmlEngine &engine);
  // Makes managers that apply authorizationFor, for a picture loader that may outlive this
  // object and the engine (Qt Quick keeps an image provider while its loads run): what it
  // makes keeps the rule's state alive.
  std::function<QNetworkAccessManager *(QObject *parent)> networkMaker() const;

  struct State;

 private:
  std::shared_ptr<State> _state;
  std::unique_ptr<QQmlNetworkAccessManagerFactory> _factory;
};
