/*
 * Lets a window's proxy choice change at run time without touching its network manager: the
 * installed factory holds a guarded pointer to the router, and a proxy query runs whichever
 * resolver is set at that moment.
 */
#include "core/services/network_access.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QPointer>

#include "core/window/window_runtime.h"

namespace {

class ForwardingProxyFactory final : public QNetworkProxyFactory {
 public:
  explicit ForwardingProxyFactory(NetworkProxyRouter *router) : _router(router) {}
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override {
    if (!_router) return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return _router->queryProxy(query);
  }

 private:
  // Becomes null when the router is destroyed, so a manager that outlives it gets a direct
  // connection instead of a call through a dangling pointer.
  QPointer<NetworkProxyRouter> _router;
};

}  // namespace

NetworkProxyRouter::NetworkProxyRouter(WindowRuntime &) {}
NetworkProxyRouter::~NetworkProxyRouter() = default;

void NetworkProxyRouter::setResolver(Resolver resolver) {
  _resolver = std::move(resolver);
  emit resolverChanged();
}

void NetworkProxyRouter::clearResolver() {
  _resolver = nullptr;
  emit resolverChanged();
}

QList<QNetworkProxy> NetworkProxyRouter::queryProxy(const QNetworkProxyQuery &query) const {
  if (_resolver) {
    QList<QNetworkProxy> proxies = _resolver(query);
    if (!proxies.isEmpty()) return proxies;
  }
  return {QNetworkProxy(QNetworkProxy::NoProxy)};
}

void NetworkProxyRouter::attach(QNetworkAccessManager &manager) {
  manager.setProxyFactory(new ForwardingProxyFactory(this));
}

NetworkAccess::NetworkAccess(WindowRuntime &runtime) : _manager(std::make_unique<QNetworkAccessManager>()) {
  _manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
  // Finished replies are not deleted by the manager; the code that made the request has to do it,
  // usually with deleteLater().
  _manager->setAutoDeleteReplies(false);
  runtime.service<NetworkProxyRouter>().attach(*_manager);
}

NetworkAccess::~NetworkAccess() = default;
