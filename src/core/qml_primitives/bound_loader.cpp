#include "bound_loader.h"

#include <QQmlContext>
#include <QQmlIncubator>
#include <QQmlInfo>

namespace {
// QQuickItem keeps whether an item has a width or height of its own protected; read through a
// subclass's member pointer.
struct ExplicitSize : QQuickItem {
  static bool width(QQuickItem *item) { return (item->*(&ExplicitSize::widthValid))(); }
  static bool height(QQuickItem *item) { return (item->*(&ExplicitSize::heightValid))(); }
};
}  // namespace

// Hands the incubation's steps back to the loader.
class BoundLoaderIncubator : public QQmlIncubator {
 public:
  BoundLoaderIncubator(BoundLoader *loader, IncubationMode mode) : QQmlIncubator(mode), _loader(loader) {}

 protected:
  void setInitialState(QObject *object) override { _loader->prepare(object); }
  void statusChanged(Status status) override {
    if (status == Ready || status == Error)
      _loader->finish();
  }

 private:
  BoundLoader *_loader;
};

BoundLoader::BoundLoader(QQuickItem *parent) : QQuickItem(parent) {
  // Like Loader: focus given to the loader reaches the item.
  setFlag(ItemIsFocusScope);
}

BoundLoader::~BoundLoader() {
  if (_item)
    disconnect(_item, nullptr, this, nullptr);
  disconnect(_componentStatus);
  dropIncubator();
}

void BoundLoader::setInitialProperties(const QVariantMap &properties) {
  if (properties == _initialProperties)
    return;
  _initialProperties = properties;
  emit initialPropertiesChanged();
}

void BoundLoader::setSourceComponent(QQmlComponent *component) {
  if (component == _component)
    return;
  clear();
  disconnect(_componentStatus);
  _component = component;
  emit sourceComponentChanged();
  load();
}

void BoundLoader::setActive(bool active) {
  if (active == _active)
    return;
  _active = active;
  if (active)
    load();
  else
    clear();
  emit activeChanged();
}

void BoundLoader::setAsynchronous(bool asynchronous) {
  if (asynchronous == _asynchronous)
    return;
  _asynchronous = asynchronous;
  emit asynchronousChanged();
  // As Loader: turned synchronous while its item is still being made, the making is
  // completed now.
  if (!asynchronous && _incubator && _incubator->isLoading())
    _incubator->forceCompletion();
}

void BoundLoader::componentComplete() {
  QQuickItem::componentComplete();
  load();
}

void BoundLoader::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size())
    updateSize(true);
}

void BoundLoader::load() {
  if (!isComponentComplete() || !_active || !_component || _object || (_incubator && _incubator->isLoading()))
    return;
  dropIncubator();
  if (_component->isLoading()) {
    // A file still loading on the engine's loader thread: made once it is ready.
    if (!_componentStatus)
      _componentStatus = connect(_component, &QQmlComponent::statusChanged, this, [this](QQmlComponent::Status status) {
        if (status == QQmlComponent::Loading)
          return;
        disconnect(_componentStatus);
        load();
      });
    return;
  }
  if (!_component->isReady()) {
    qmlWarning(this) << "the component is not ready: " << _component->errorString();
    return;
  }
  // The component's own context: the only one the engine makes a bound component in, and
  // the one that holds the ids it reads.
  QQmlContext *context = _component->creationContext();
  if (!context)
    context = qmlContext(this);
  // As Loader: made at once unless asked otherwise, or unless an asynchronous making of an
  // outer part is under way (this part then joins it).
  _incubator = std::make_unique<BoundLoaderIncubator>(
      this, _asynchronous ? QQmlIncubator::Asynchronous : QQmlIncubator::AsynchronousIfNested);
  if (!_initialProperties.isEmpty())
    _incubator->setInitialProperties(_initialProperties);
  _component->create(*_incubator, context);
}

void BoundLoader::prepare(QObject *object) {
  object->setParent(this);
  if (auto *item = qobject_cast<QQuickItem *>(object)) {
    // Sized before its bindings run, so nothing that depends on its size runs twice; a size
    // the item sets itself stays until the loader's own changes (as Loader does).
    if (widthValid() && !ExplicitSize::width(item))
      item->setWidth(width());
    if (heightValid() && !ExplicitSize::height(item))
      item->setHeight(height());
    item->setParentItem(this);
  }
}

void BoundLoader::finish() {
  // The incubator stays until the next load or clear: it may not be deleted inside its own
  // status call, and once ready it no longer owns the object.
  if (_incubator->isError()) {
    for (const QQmlError &error : _incubator->errors())
      qmlWarning(this, error);
    return;
  }
  QObject *object = _incubator->object();
  _object = object;
  _item = qobject_cast<QQuickItem *>(object);
  // In Loader's order: the item is announced, then followed in size, then loaded.
  emit itemChanged();
  if (_item) {
    const auto follow = [this] { updateSize(false); };
    connect(_item, &QQuickItem::widthChanged, this, follow);
    connect(_item, &QQuickItem::heightChanged, this, follow);
    connect(_item, &QQuickItem::implicitWidthChanged, this, follow);
    connect(_item, &QQuickItem::implicitHeightChanged, this, follow);
    updateSize(false);
  }
  emit loaded();
}

void BoundLoader::dropIncubator() {
  if (!_incubator)
    return;
  // An incubation under way is abandoned with what it has made so far. Cleared first: an
  // incubator deleted while loading leaves its incubation running in the engine.
  _incubator->clear();
  _incubator.reset();
}

void BoundLoader::clear() {
  dropIncubator();
  if (!_object)
    return;
  if (_item) {
    disconnect(_item, nullptr, this, nullptr);
    // Not deleted at once: the item itself may have asked for this (a click inside it that
    // turns the loader off), and it is still on the stack. Hidden before it leaves its
    // parent: an item taken out of a hidden parent would turn visible on its own, every item
    // of it told so, and then hidden again.
    _item->setVisible(false);
    _item->setParentItem(nullptr);
  }
  QObject *object = _object;
  _object = nullptr;
  _item = nullptr;
  object->deleteLater();
  emit itemChanged();
}

void BoundLoader::updateSize(bool loaderResized) {
  if (!_item)
    return;
  if (loaderResized) {
    if (widthValid())
      _item->setWidth(width());
    if (heightValid())
      _item->setHeight(height());
  }
  if (_updatingSize)
    return;
  _updatingSize = true;
  // With an explicit size of its own the loader has sized the item, and the item's implicit
  // size is what the loader would like; without one the loader is as big as the item.
  setImplicitSize(widthValid() ? _item->implicitWidth() : _item->width(),
                  heightValid() ? _item->implicitHeight() : _item->height());
  _updatingSize = false;
}
