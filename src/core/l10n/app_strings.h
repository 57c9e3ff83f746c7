#pragma once

#include <QJSValue>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <memory>
#include <optional>

#include "core/l10n/app_localizations.h"

class AppLocaleProvider;
class WindowRuntime;

// The texts of the window's language, for QML (a per-engine singleton bound to this window's
// AppLocaleProvider) and for C++ (the static helpers, given the window's runtime).
//
// In QML every visible text is chosen at its point of use:
//   text: AppStrings.t("加载中...", "Loading...")
// Reading `t` makes the binding follow the window's language.
class AppStrings : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isEnglish READ isEnglishLocale NOTIFY localeChanged)
  Q_PROPERTY(QString localeCode READ localeCode NOTIFY localeChanged)
  Q_PROPERTY(QJSValue t READ picker NOTIFY localeChanged)
  Q_PROPERTY(QString themeMode READ themeModeText NOTIFY localeChanged)
  Q_PROPERTY(QString lightTheme READ lightThemeText NOTIFY localeChanged)
  Q_PROPERTY(QString darkTheme READ darkThemeText NOTIFY localeChanged)
  Q_PROPERTY(QString followSystem READ followSystemText NOTIFY localeChanged)
  Q_PROPERTY(QString languageChineseSimplified READ languageChineseSimplifiedText CONSTANT)
  Q_PROPERTY(QString languageEnglish READ languageEnglishText CONSTANT)
  Q_PROPERTY(QString username READ usernameText NOTIFY localeChanged)
  Q_PROPERTY(QString personalInfo READ personalInfoText NOTIFY localeChanged)
  Q_PROPERTY(QString loading READ loadingText NOTIFY localeChanged)
  Q_PROPERTY(QString close READ closeText NOTIFY localeChanged)

 public:
  AppStrings(AppLocaleProvider *provider, QJSEngine *engine, QObject *parent = nullptr);
  static AppStrings *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  // --- C++: the window's bound texts ---------------------------------------------------
  // Throws AppException("AppStrings 尚未初始化本地化实例") when the window bound none yet.
  static std::shared_ptr<const AppLocalizations> current(const WindowRuntime &runtime);
  // The bound texts' locale, or nothing when none are bound.
  static std::optional<QLocale> currentLocale(const WindowRuntime &runtime);
  // English texts bound (Chinese otherwise, also before any binding).
  static bool isEnglish(const WindowRuntime *runtime);
  static QString pick(const WindowRuntime *runtime, const QString &zh, const QString &en) {
    return isEnglish(runtime) ? en : zh;
  }

  bool isEnglishLocale() const;
  QString localeCode() const;
  QJSValue picker() const;
  Q_INVOKABLE QString choose(const QString &zh, const QString &en) const { return isEnglishLocale() ? en : zh; }

  QString themeModeText() const { return texts()->themeMode(); }
  QString lightThemeText() const { return texts()->lightTheme(); }
  QString darkThemeText() const { return texts()->darkTheme(); }
  QString followSystemText() const { return texts()->followSystem(); }
  QString languageChineseSimplifiedText() const { return texts()->languageChineseSimplified(); }
  QString languageEnglishText() const { return texts()->languageEnglish(); }
  QString usernameText() const { return texts()->username(); }
  QString personalInfoText() const { return texts()->personalInfo(); }
  QString loadingText() const { return texts()->loading(); }
  QString closeText() const { return texts()->close(); }

 signals:
  void localeChanged();

 private:
  std::shared_ptr<const AppLocalizations> texts() const;

  QPointer<AppLocaleProvider> _provider;
  QJSValue _pickZh;
  QJSValue _pickEn;
};
