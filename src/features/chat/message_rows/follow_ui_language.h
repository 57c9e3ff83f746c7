#pragma once

#include <QObject>
#include <QQmlEngine>

// Calls `slot` on `owner` each time the language of the QML engine that made `owner` changes.
// A language switch installs the new translators first, then gives every window's engine
// the language (Translations::use), so a row state that holds texts (said with tr()) says
// them again from there. Connects once; nothing while no engine made `owner` yet (call it
// again later, e.g. whenever the state is given something new).
template <class T>
void followUiLanguage(T *owner, QMetaObject::Connection &connection, void (T::*slot)()) {
  if (connection) return;
  if (QQmlEngine *engine = qmlEngine(owner)) connection = QObject::connect(engine, &QJSEngine::uiLanguageChanged, owner, slot);
}
