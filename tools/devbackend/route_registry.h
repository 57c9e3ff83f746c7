#pragma once

#include <QStringList>

namespace devbackend {

class Server;
class DemoData;

// Each endpoint family lives in its own file tools/devbackend/routes_<family>.cpp and
// registers itself with DEVBACKEND_ROUTES(<family>) { ... }. The body receives
// `Server &server` and `DemoData &demo` and installs routes, WebSocket frame handlers and
// filters on the server. Server::installDemoRoutes() runs every registered family, in
// name order, so the outcome does not depend on static initialisation order.
using RouteInstaller = void (*)(Server &server, DemoData &demo);

class RouteRegistry {
 public:
  // Registers a family. A second family of the same name replaces the first.
  static void add(const char *name, RouteInstaller installer);
  // Names of all registered families, sorted.
  static QStringList families();
  // Installs one family; false when no family has that name.
  static bool install(const QString &name, Server &server, DemoData &demo);
  // Installs every family, in name order.
  static void installAll(Server &server, DemoData &demo);
};

// A static instance of this registers a family when the library is loaded.
struct RouteRegistrar {
  RouteRegistrar(const char *name, RouteInstaller installer) { RouteRegistry::add(name, installer); }
};

}  // namespace devbackend

// Usage, in tools/devbackend/routes_<family>.cpp:
//
//   DEVBACKEND_ROUTES(health) {
//     server.route("GET", server.api("/health"), [](const devbackend::Request &) {
//       return devbackend::Reply::envelope(...);
//     });
//   }
#define DEVBACKEND_ROUTES(family)                                                                              \
  static void devbackendRoutes_##family([[maybe_unused]] ::devbackend::Server &server,                         \
                                        [[maybe_unused]] ::devbackend::DemoData &demo);                        \
  static const ::devbackend::RouteRegistrar devbackendRegistrar_##family(#family, &devbackendRoutes_##family); \
  static void devbackendRoutes_##family([[maybe_unused]] ::devbackend::Server &server,                         \
                                        [[maybe_unused]] ::devbackend::DemoData &demo)
