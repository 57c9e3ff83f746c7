#pragma once

#include <QObject>
#include <QQmlEngine>
#include <functional>

// The handle through which the player stage reaches its comment pane: it moves the keyboard
// focus into the composer and offers the pane the Escape key first. The pane binds both
// hooks when it starts and unbinds them (only when still its own) when it closes; without a
// pane, focusComposer() does nothing and handleEscape() answers false.
class PlayerCommentController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("owned by the player stage")

 public:
  using FocusHook = std::function<void()>;
  using EscapeHook = std::function<bool()>;

  explicit PlayerCommentController(QObject *parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE void focusComposer() {
    if (_focus) _focus();
  }
  Q_INVOKABLE bool handleEscape() { return _escape ? _escape() : false; }

  void bind(const void *owner, FocusHook focus, EscapeHook escape) {
    _owner = owner;
    _focus = std::move(focus);
    _escape = std::move(escape);
  }
  void unbind(const void *owner) {
    if (_owner != owner) return;
    _owner = nullptr;
    _focus = {};
    _escape = {};
  }

 private:
  const void *_owner = nullptr;
  FocusHook _focus;
  EscapeHook _escape;
};
