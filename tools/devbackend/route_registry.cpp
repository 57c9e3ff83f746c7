#include "devbackend/route_registry.h"

#include <map>
#include <string>

namespace devbackend {

namespace {

// Function-local so that registrars in other files may run before or after this file's
// own static initialisation.
std::map<std::string, RouteInstaller> &registryMap() {
  static std::map<std::string, RouteInstaller> registry;
  return registry;
}

}  // namespace

void RouteRegistry::add(const char *name, RouteInstaller installer) { registryMap()[name] = installer; }

QStringList RouteRegistry::families() {
  QStringList names;
  for (const auto &entry : registryMap()) names.append(QString::fromStdString(entry.first));
  return names;
}

bool RouteRegistry::install(const QString &name, Server &server, DemoData &demo) {
  const auto it = registryMap().find(name.toStdString());
  if (it == registryMap().end()) return false;
  it->second(server, demo);
  return true;
}

void RouteRegistry::installAll(Server &server, DemoData &demo) {
  for (const auto &entry : registryMap()) entry.second(server, demo);
}

}  // namespace devbackend
