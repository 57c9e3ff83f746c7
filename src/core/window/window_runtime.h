#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/utils/clock.h"
#include "core/window/app_window_scope.h"

class QQmlEngine;

// One per window: the window's scope, its QML engine, its clock, and every service and
// state holder that exists "once per window". Nothing per-window is a static; code that
// needs a service asks the runtime it belongs to.
//
// Services are created on first use by service<T>() and destroyed with the runtime in the
// reverse order of creation. A type is created with `new T(runtime)` when it has such a
// constructor, otherwise through `static std::unique_ptr<T> T::createDefault(WindowRuntime&)`
// (the usual form for a platform port: an interface with a real and a fake implementation).
// Tests (and the bootstrap) install instances up front with provide<T>().
class WindowRuntime : public QObject {
  Q_OBJECT
 public:
  explicit WindowRuntime(AppWindowScope scope, Clock *clock = Clock::system(), QObject *parent = nullptr);
  ~WindowRuntime() override;

  const AppWindowScope &scope() const { return _scope; }
  void setScope(const AppWindowScope &scope) { _scope = scope; }
  Clock &clock() const { return *_clock; }
  // The launch arguments the window was started with.
  const QStringList &launchArguments() const { return _launchArguments; }
  void setLaunchArguments(const QStringList &args) { _launchArguments = args; }

  // The window's QML engine, created on first use; its root context knows this runtime.
  QQmlEngine *engine();
  bool hasEngine() const { return _engine != nullptr; }

  template <class T>
  T &service() {
    if (T *existing = find<T>()) return *existing;
    std::unique_ptr<T> created;
    if constexpr (std::is_constructible_v<T, WindowRuntime &>) {
      created = std::make_unique<T>(*this);
    } else {
      created = T::createDefault(*this);
    }
    T *raw = created.get();
    store<T>(std::move(created));
    return *raw;
  }

  // Installs `instance` as this window's T (before first use). Replaces nothing: returns
  // false when a T already exists.
  template <class T>
  bool provide(std::unique_ptr<T> instance) {
    if (find<T>()) return false;
    store<T>(std::move(instance));
    return true;
  }

  template <class T>
  T *find() const {
    auto it = _services.find(std::type_index(typeid(T)));
    return it == _services.end() ? nullptr : static_cast<T *>(it->second.get());
  }

  // The runtime that owns `engine` (nullptr for an engine no runtime created).
  static WindowRuntime *fromEngine(const QQmlEngine *engine);
  // The runtime of the engine that created `object` (QML-side C++ helpers use this).
  static WindowRuntime *fromObject(const QObject *object);

 signals:
  void aboutToTearDown();

 private:
  template <class T>
  void store(std::unique_ptr<T> instance) {
    const std::type_index key(typeid(T));
    _services.emplace(key, std::shared_ptr<void>(instance.release(), [](void *p) { delete static_cast<T *>(p); }));
    _order.push_back(key);
  }
  void tearDownServices();

  AppWindowScope _scope;
  Clock *_clock;
  QStringList _launchArguments;
  QQmlEngine *_engine = nullptr;
  std::unordered_map<std::type_index, std::shared_ptr<void>> _services;
  std::vector<std::type_index> _order;
};
