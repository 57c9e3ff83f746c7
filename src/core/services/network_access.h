#pragma once

#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class WindowRuntime;

// The proxy choice for every HTTP connection of one window. Direct by default. The
// window's proxy routing service fills it with setResolver(); every manager attached
// with attach() asks it for each new connection (QNetworkAccessManager::setProxyFactory
// on that manager, never the application-wide factory, so windows stay independent).
class NetworkProxyRouter : public QObject {
  Q_OBJECT
 public:
  using Resolver = std::function<QList<QNetworkProxy>(const QNetworkProxyQuery &)>;

  explicit NetworkProxyRouter(WindowRuntime &runtime);
  ~NetworkProxyRouter() override;

  void setResolver(Resolver resolver);
  void clearResolver();
  bool hasResolver() const { return bool(_resolver); }

  // The proxies to try for `query`, in order; [NoProxy] when no resolver is set or the
  // resolver gives nothing.
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) const;

  // Installs a factory on `manager` that forwards to this router (the manager owns it).
  void attach(QNetworkAccessManager &manager);

 signals:
  void resolverChanged();

 private:
  Resolver _resolver;
};

// The window's one QNetworkAccessManager, routed through the window's NetworkProxyRouter.
// Redirects are followed only within the same origin (the bearer token never leaves the
// configured backend); certificate errors are never ignored.
class NetworkAccess {
 public:
  explicit NetworkAccess(WindowRuntime &runtime);
  ~NetworkAccess();
  NetworkAccess(const NetworkAccess &) = delete;
  NetworkAccess &operator=(const NetworkAccess &) = delete;

  QNetworkAccessManager &manager() { return *_manager; }

 private:
  std::unique_ptr<QNetworkAccessManager> _manager;
};
