#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQmlComponent>

// A component that makes the one it holds in that one's own creation context, whatever
// context it is asked to make it in. For a ListView's header or footer in a file whose
// components are bound to it (`pragma ComponentBehavior: Bound`): Qt 6.4's views make those
// in a context of their own, which the engine refuses for a bound component ("Component is
// not ready"), leaving the header or footer undrawn. Declared with an id and handed to the
// view by it (declared in place, the engine would wrap it in a bound component again):
//
//     ListView {
//         footer: listFooter
//         BoundComponent { id: listFooter; Item { ... } }
//     }
//
// Only for parts a view makes with beginCreate and completeCreate (header, footer,
// highlight); a view's delegates are made correctly without it.
class BoundComponent : public QQmlComponent {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQmlComponent *sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY
                 sourceComponentChanged)
  Q_CLASSINFO("DefaultProperty", "sourceComponent")

 public:
  explicit BoundComponent(QObject *parent = nullptr) : QQmlComponent(parent) {}

  QQmlComponent *sourceComponent() const { return _component; }
  void setSourceComponent(QQmlComponent *component);

  QObject *beginCreate(QQmlContext *context) override;
  void completeCreate() override;

 signals:
  void sourceComponentChanged();

 private:
  QPointer<QQmlComponent> _component;
  // The component whose making is under way (completeCreate finishes it).
  QPointer<QQmlComponent> _making;
};
