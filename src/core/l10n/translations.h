#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QQmlEngine;
class QTranslator;

// The process's UI language and its translators (docs/l10n.md). Every text is written once,
// in Chinese, the source language: qsTr() in QML, tr() / QCoreApplication::translate() in
// C++. The words of a language come from the translation files of every area, compiled in
// as :/i18n/<area>_<language>.qm (from src/l10n/<area>_en.ts and <area>_zh_CN.ts).
//
// Owned by WindowHost: all windows speak one language. A window switches it through its
// AppLocaleProvider, which the other windows then follow.
class Translations {
 public:
  static constexpr const char *kChinese = "zh-CN";
  static constexpr const char *kEnglish = "en";

  // Loads the translators of both languages and installs the Chinese ones.
  Translations();
  ~Translations();
  Translations(const Translations &) = delete;
  Translations &operator=(const Translations &) = delete;

  // The process's translations (the window host's).
  static Translations &current();
  // "en" for "en" and "en-…" (any case), "zh-CN" for anything else.
  static QString normalise(const QString &code);

  // "zh-CN" (the default) or "en".
  const QString &language() const { return _language; }
  bool isEnglish() const { return _language == QLatin1String(kEnglish); }

  // Installs the translators of `code`'s language in place of the current ones, then gives
  // every attached engine the language (Qt.uiLanguage) and has it re-evaluate its
  // translated bindings. Nothing when the language stays.
  void use(const QString &code);
  // A window's QML engine: it gets the current language now and every later one.
  void attach(QQmlEngine *engine);

  // The compiled translation files of `code`'s language (resource paths, sorted).
  static QStringList filesOf(const QString &code);

 private:
  class Forcing;
  void install(const QString &language);
  const std::vector<std::unique_ptr<QTranslator>> &setOf(const QString &language) const;

  QString _language;
  // Loaded once for both languages: the installed set is one of them, and the forcing
  // translator (installed last, asked first) answers from the other within l10n::InLanguage.
  std::map<QString, std::vector<std::unique_ptr<QTranslator>>> _byLanguage;
  std::unique_ptr<QTranslator> _forcing;
  QList<QPointer<QQmlEngine>> _engines;
};

namespace l10n {

// Within its scope, the texts this thread translates come in the given language, whatever
// the process's language. Only for the overloads kept for callers that still pass the
// window's language as a flag (each is marked so and goes when its callers move to the
// translator); other code never needs it.
class InLanguage {
 public:
  explicit InLanguage(bool english);
  ~InLanguage();
  InLanguage(const InLanguage &) = delete;
  InLanguage &operator=(const InLanguage &) = delete;

 private:
  const char *_previous;
};

// Whether texts come in English now: this thread's forced language (InLanguage), else the
// process's. For the few rules that differ by language beyond their words (number units,
// names looked up only in English).
bool isEnglish();

// Changes whenever the texts QCoreApplication::translate gives this thread may change: another
// language's translators installed, or a language forced (InLanguage) or let go. A text
// translated once may be kept while it stays the same (translators are installed only by
// Translations).
quint64 textsRevision();

// `f()` with its texts in the given language (see InLanguage).
template <class F>
auto inLanguage(bool english, F &&f) {
  const InLanguage scope(english);
  return std::forward<F>(f)();
}

}  // namespace l10n
