#pragma once

#include <QtQml/qqmlregistration.h>
#include <QLocale>
#include <QObject>
#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/l10n/app_locale.h"

class WindowRuntime;

// The window's UI language (Chinese zh-CN by default, or English). Stored process-wide under
// `app_locale` (GlobalPrefs) and passed on to the other windows when the operator changes
// it. The process's translators (WindowHost::translations) follow it: they are installed
// when the holder is made and switched before localeChanged is announced (docs/l10n.md).
class AppLocaleProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("AppLocaleProvider belongs to the window root")
  Q_PROPERTY(QString localeCode READ localeCode NOTIFY localeChanged)
  Q_PROPERTY(bool isEnglish READ isEnglish NOTIFY localeChanged)

 public:
  static constexpr const char *kPreferenceKey = "app_locale";

  // Starts with the locale stored under `app_locale` (Chinese when absent or unknown).
  explicit AppLocaleProvider(WindowRuntime &runtime);
  AppLocaleProvider(WindowRuntime &runtime, const QLocale &initial);

  static std::optional<QLocale> parseLocaleCode(const QString &code) { return app_locale::parseCode(code); }
  // The locale stored under `app_locale` for this window's GlobalPrefs, Chinese otherwise.
  static QLocale storedLocale(WindowRuntime &runtime);

  QLocale locale() const { return _locale; }
  QString localeCode() const { return app_locale::codeOf(_locale); }
  bool isEnglish() const { return app_locale::isEnglish(_locale); }

  QCoro::Task<void> setLocaleByCode(const QString &code, bool broadcast = true);
  QCoro::Task<void> setLocale(const QLocale &locale, bool broadcast = true);
  // For QML: switches and announces the change without waiting.
  Q_INVOKABLE void switchLocale(const QString &code);

  // Always the window's locale, whatever the operating system prefers.
  QLocale localeResolutionCallback(const QLocale &preferred = {}) const;

 signals:
  void localeChanged();

 private:
  WindowRuntime &_runtime;
  QLocale _locale;
};
