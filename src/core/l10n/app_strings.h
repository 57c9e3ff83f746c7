#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class AppLocaleProvider;
class WindowRuntime;

// The window's language as a flag, for the screens that still choose between an inline
// Chinese and English text (a per-engine QML singleton bound to this window's
// AppLocaleProvider, and a C++ helper given the window's runtime). Texts said through the
// translator (qsTr, tr) need none of it: see docs/l10n.md.
class AppStrings : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isEnglish READ isEnglishLocale NOTIFY localeChanged)

 public:
  explicit AppStrings(AppLocaleProvider *provider, QObject *parent = nullptr);
  static AppStrings *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  // The window's language is English (Chinese otherwise, also without a locale holder).
  static bool isEnglish(const WindowRuntime *runtime);

  bool isEnglishLocale() const;

 signals:
  void localeChanged();

 private:
  QPointer<AppLocaleProvider> _provider;
};
