/*
 * Forwards both halves of a two-step creation to the held component, remembering in between which
 * one began it.
 */
#include "bound_component.h"

#include <QQmlContext>

void BoundComponent::setSourceComponent(QQmlComponent *component) {
  if (component == _component)
    return;
  _component = component;
  emit sourceComponentChanged();
}

QObject *BoundComponent::beginCreate(QQmlContext *context) {
  if (!_component)
    return nullptr;
  QQmlContext *own = _component->creationContext();
  QObject *object = _component->beginCreate(own ? own : context);
  // Kept apart from `_component`, which a setter may replace before completeCreate; a failed begin
  // leaves nothing to complete.
  _making = object ? _component : nullptr;
  return object;
}

void BoundComponent::completeCreate() {
  if (QQmlComponent *making = _making) {
    _making = nullptr;
    making->completeCreate();
  }
}
