#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <memory>

class BoundLoaderIncubator;

// A Loader for components bound to the file that declares them (`pragma ComponentBehavior:
// Bound`): such a component reads the ids of its file, so the linter can check it, but Qt
// 6.4's Loader makes every item in a context of its own and the engine refuses a bound
// component there ("Cannot instantiate bound component outside its creation context"),
// leaving the item undrawn. BoundLoader makes the item in the component's own creation
// context instead: inline components, components named by an id and components handed over
// through a property all work.
//
// What it keeps of Loader is what the screens use: `sourceComponent`, `active`,
// `asynchronous`, `item`, the `loaded` signal and Loader's sizing. With an explicit width or
// height the item follows the loader's; without one the loader's implicit size is the item's
// size. The item is made when the loader is complete and active (through an incubator, as
// Loader does: at once, or over the next frames when `asynchronous` and the engine has an
// incubation controller; turning `asynchronous` off meanwhile completes it at once, as
// Loader does), and is destroyed (later, like Loader) when `active` turns false or the
// component changes. There is no `source` URL: a file loaded by URL is not bound, and
// Loader makes it. A component made from a file (`Qt.createComponent`) can be handed over
// all the same: its item is made with `initialProperties` (as Loader's `setSource` does: its
// required properties among them), and one still loading
// asynchronously is made once it is ready.
class BoundLoader : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQmlComponent *sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY
                 sourceComponentChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(bool asynchronous READ asynchronous WRITE setAsynchronous NOTIFY asynchronousChanged)
  Q_PROPERTY(QObject *item READ item NOTIFY itemChanged)
  Q_PROPERTY(QVariantMap initialProperties READ initialProperties WRITE setInitialProperties NOTIFY
                 initialPropertiesChanged)

 public:
  explicit BoundLoader(QQuickItem *parent = nullptr);
  ~BoundLoader() override;

  QQmlComponent *sourceComponent() const { return _component; }
  void setSourceComponent(QQmlComponent *component);
  bool active() const { return _active; }
  void setActive(bool active);
  bool asynchronous() const { return _asynchronous; }
  void setAsynchronous(bool asynchronous);
  QObject *item() const { return _object; }
  QVariantMap initialProperties() const { return _initialProperties; }
  // Taken at the next making of the item: the item made already keeps what it was given.
  void setInitialProperties(const QVariantMap &properties);

 signals:
  void sourceComponentChanged();
  void activeChanged();
  void asynchronousChanged();
  void itemChanged();
  void initialPropertiesChanged();
  // The item has been made and completed.
  void loaded();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

 private:
  friend class BoundLoaderIncubator;
  void load();
  // Parents and sizes the object before its bindings run.
  void prepare(QObject *object);
  void finish();
  void clear();
  void dropIncubator();
  // Sets the item's size from the loader's explicit one (when `loaderResized`), then the
  // loader's implicit size from the item.
  void updateSize(bool loaderResized);

  QPointer<QQmlComponent> _component;
  QMetaObject::Connection _componentStatus;
  QVariantMap _initialProperties;
  QPointer<QObject> _object;
  QPointer<QQuickItem> _item;
  std::unique_ptr<BoundLoaderIncubator> _incubator;
  bool _active = true;
  bool _asynchronous = false;
  bool _updatingSize = false;
};
