/*
 * Adds the bearer token to the picture requests entitled to it. The credentials live in one State
 * shared by BackendMediaAccess, its factory and every manager they make. setCredentials() replaces
 * them under the lock and createRequest() consults them for each request, so managers that already
 * exist pick up a new token.
 */
#include "core/services/backend_media_access.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>

#include "core/utils/media_url.h"

struct BackendMediaAccess::State {
  // Mutable so that the const lookup can lock it; the managers hold the state as const.
  mutable QMutex mutex;
  QString apiOrigin;
  QString apiVersion;
  QString token;

  QByteArray authorizationFor(const QUrl &url) const {
    // Held until the header is built, so origin, version and token all come from the same
    // setCredentials() call.
    QMutexLocker lock(&mutex);
    if (token.isEmpty() || !isBackendChatMediaUrl(url, apiOrigin, apiVersion)) return {};
    return QByteArrayLiteral("Bearer ") + token.toUtf8();
  }
};

namespace {

class MediaNetworkManager final : public QNetworkAccessManager {
 public:
  MediaNetworkManager(std::shared_ptr<const BackendMediaAccess::State> state, QObject *parent)
      : QNetworkAccessManager(parent), _state(std::move(state)) {}

 protected:
  QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override {
    QNetworkRequest request(original);
    const QByteArray authorization = _state->authorizationFor(request.url());
    if (!authorization.isEmpty()) {
      request.setRawHeader(QByteArrayLiteral("Authorization"), authorization);
      // Set only along with the header; other requests keep the redirect policy they came with.
      request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    }
    return QNetworkAccessManager::createRequest(op, request, data);
  }

 private:
  std::shared_ptr<const BackendMediaAccess::State> _state;
};

class MediaNetworkFactory final : public QQmlNetworkAccessManagerFactory {
 public:
  explicit MediaNetworkFactory(std::shared_ptr<const BackendMediaAccess::State> state) : _state(std::move(state)) {}
  // Called on QML's loader threads: touches nothing but the shared, locked state.
  QNetworkAccessManager *create(QObject *parent) override { return new MediaNetworkManager(_state, parent); }

 private:
  std::shared_ptr<const BackendMediaAccess::State> _state;
};

}  // namespace

BackendMediaAccess::BackendMediaAccess(WindowRuntime &) : _state(std::make_shared<State>()) {}
BackendMediaAccess::~BackendMediaAccess() = default;

void BackendMediaAccess::setCredentials(const QString &apiOrigin, const QString &apiVersion,
                                        const std::optional<QString> &token) {
  QMutexLocker lock(&_state->mutex);
  _state->apiOrigin = apiOrigin;
  _state->apiVersion = apiVersion;
  // No token and a blank-only token both become empty, which authorizationFor() answers with no
  // header.
  _state->token = token.value_or(QString()).trimmed();
}

QByteArray BackendMediaAccess::authorizationFor(const QUrl &url) const { return _state->authorizationFor(url); }

std::function<QNetworkAccessManager *(QObject *)> BackendMediaAccess::networkMaker() const {
  // The lambda captures this copy rather than `this`, so it stays usable after the object is
  // destroyed.
  std::shared_ptr<const State> state = _state;
  return [state](QObject *parent) -> QNetworkAccessManager * { return new MediaNetworkManager(state, parent); };
}

void BackendMediaAccess::install(QQmlEngine &engine) {
  // Made once and reused by later calls. The engine does not take ownership of the factory, so
  // this object has to keep it.
  if (!_factory) _factory = std::make_unique<MediaNetworkFactory>(_state);
  engine.setNetworkAccessManagerFactory(_factory.get());
}
