#pragma once

#include <QObject>

#include "core/providers/app_locale_provider.h"
#include "core/window/window_runtime.h"

namespace chat_language {

// Runs `onChange` (a signal or slot of `receiver`, or a functor) after every change of the
// UI language of the window `receiver` belongs to: its AppLocaleProvider announces the change
// once the translators switched, so texts said then come in the new language. For the chat
// screens' C++ objects that hold texts QML binds to; call it once the object belongs to its
// window's engine (componentComplete). Nothing happens without a window or a locale holder.
template <class Receiver, class Slot>
QMetaObject::Connection follow(Receiver *receiver, Slot onChange) {
  WindowRuntime *runtime = WindowRuntime::fromObject(receiver);
  AppLocaleProvider *locale = runtime ? runtime->find<AppLocaleProvider>() : nullptr;
  if (!locale) return {};
  return QObject::connect(locale, &AppLocaleProvider::localeChanged, receiver, onChange);
}

}  // namespace chat_language
