#pragma once

#include <QObject>

#include "core/providers/app_locale_provider.h"
#include "core/window/window_runtime.h"
#include "main/zir_ada_davov.h"

// The home screen's states follow the window's language with this: `f` runs on `context`
// after every change of it (the translators are switched by then, so tr() says the new
// language). A window with a root tells it through the root, which relays its locale
// holder's notice whenever the holder is made; a window without a root (a test's bare
// runtime) through its locale holder when one exists.
template <typename F>
void followWindowLanguage(WindowRuntime *runtime, QObject *context, F f) {
  if (!runtime) return;
  if (ZirAdaDAVov *root = ZirAdaDAVov::of(*runtime))
    QObject::connect(root, &ZirAdaDAVov::localeChanged, context, f);
  else if (auto *locale = runtime->find<AppLocaleProvider>())
    QObject::connect(locale, &AppLocaleProvider::localeChanged, context, f);
}
