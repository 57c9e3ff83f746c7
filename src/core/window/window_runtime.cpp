/*
 * Ties one window's QML engine and services together: the engine is made on first use and carries
 * its runtime in a dynamic property. fromObject() finds an object's engine and fromEngine() reads
 * that property, which is how QML-side code reaches the services of its own window.
 */
#include "core/window/window_runtime.h"

#include <QMutex>
#include <QQmlContext>
#include <QQmlEngine>

#include "core/services/backend_media_access.h"
#include "core/services/round_picture_provider.h"
#include "core/utils/brand_image_provider.h"
#include "core/utils/logging.h"
#include "core/window/window_host.h"

namespace {
constexpr const char *kRuntimeProperty = "_ravovodWindowRuntime";
}

WindowRuntime::WindowRuntime(AppWindowScope scope, Clock *clock, QObject *parent)
    : QObject(parent), _scope(std::move(scope)), _clock(clock ? clock : Clock::system()) {}

WindowRuntime::~WindowRuntime() {
  // Emitted while the engine and the services still exist, so listeners can still use both.
  emit aboutToTearDown();
  // The engine goes first: QML objects may hold pointers into services and holders.
  if (_engine) {
    delete _engine;
    _engine = nullptr;
  }
  tearDownServices();
}

void WindowRuntime::tearDownServices() {
  while (!_order.empty()) {
    const std::type_index key = _order.back();
    _order.pop_back();
    auto it = _services.find(key);
    if (it == _services.end()) continue;
    // The service leaves the map before its destructor runs, so a find() for it from there returns
    // null.
    std::shared_ptr<void> holder = std::move(it->second);
    _services.erase(it);
    holder.reset();
  }
}

QQmlEngine *WindowRuntime::engine() {
  if (!_engine) {
    // Set before any service is asked for below, so a service that calls engine() while being made
    // gets this one, not a second.
    _engine = new QQmlEngine();
    _engine->setProperty(kRuntimeProperty, QVariant::fromValue<QObject *>(this));
    _engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Qt.uiLanguage, and qsTr bindings re-evaluated when the language changes.
    WindowHost::instance().translations().attach(_engine);
    // Pictures load through the window's rule for the operator's token.
    service<BackendMediaAccess>().install(*_engine);
    _engine->addImageProvider(QLatin1String(BrandImageProvider::kId), new BrandImageProvider);
    // The engine owns its image providers, so this one is gone before the service its network
    // maker came from.
    _engine->addImageProvider(QLatin1String(RoundPictureProvider::kId),
                              new RoundPictureProvider(service<BackendMediaAccess>().networkMaker()));
    QObject::connect(_engine, &QQmlEngine::warnings, this, [](const QList<QQmlError> &warnings) {
      for (const auto &w : warnings) qCWarning(lcUi).noquote() << w.toString();
    });
  }
  return _engine;
}

WindowRuntime *WindowRuntime::fromEngine(const QQmlEngine *engine) {
  if (!engine) return nullptr;
  return qobject_cast<WindowRuntime *>(engine->property(kRuntimeProperty).value<QObject *>());
}

WindowRuntime *WindowRuntime::fromObject(const QObject *object) {
  return fromEngine(qmlEngine(object));
}
