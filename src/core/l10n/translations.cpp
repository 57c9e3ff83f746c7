#include "core/l10n/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QQmlEngine>
#include <QTranslator>
#include <atomic>

#include "core/utils/logging.h"
#include "core/window/window_host.h"

namespace {

constexpr const char *kResourceDir = ":/i18n";

// The language this thread's texts are forced into (l10n::InLanguage), or none.
thread_local const char *tForced = nullptr;

// How many times a language's translators were installed (l10n::textsRevision).
std::atomic<quint64> gInstalls = 0;

// The suffix of a language's translation files: core_en.qm, core_zh_CN.qm.
QString fileSuffixOf(const QString &language) {
  return language == QLatin1String(Translations::kEnglish) ? QStringLiteral("en") : QStringLiteral("zh_CN");
}

// Qt's own Quick file dialog (the picture and file pickers) says "File name" and "Filter"
// in its "FileDialog" context, which Qt's Chinese catalogues lack (its buttons come from
// QPlatformTheme, which they have): the Chinese set answers those two itself.
class QtDialogGaps : public QTranslator {
 public:
  QString translate(const char *context, const char *sourceText, const char *, int) const override {
    if (qstrcmp(context, "FileDialog") != 0) return {};
    if (qstrcmp(sourceText, "Filter") == 0) return QStringLiteral("筛选");
    if (qstrcmp(sourceText, "File name") == 0) return QStringLiteral("文件名");
    return {};
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

// Installed last, so asked first: silent unless the asking thread forces a language, then
// the answer of that language's files (the source text when none has the message).
class Translations::Forcing : public QTranslator {
 public:
  explicit Forcing(const Translations &owner) : _owner(owner) {}

  QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override {
    const char *forced = tForced;
    if (!forced) return {};
    const auto &set = _owner.setOf(QLatin1String(forced));
    for (auto t = set.rbegin(); t != set.rend(); ++t)
      if (QString text = (*t)->translate(context, sourceText, disambiguation, n); !text.isNull()) return text;
    return QString::fromUtf8(sourceText);
  }
  bool isEmpty() const override { return false; }

 private:
  const Translations &_owner;
};

Translations::Translations() : _forcing(std::make_unique<Forcing>(*this)) {
  for (const char *language : {kChinese, kEnglish}) {
    auto &set = _byLanguage[QLatin1String(language)];
    // Qt's own texts (the buttons of the system's file dialog and message boxes) in Chinese,
    // where the system has them (Debian: qt6-translations-l10n); asked after ours. English
    // is Qt's source language.
    if (QLatin1String(language) == QLatin1String(kChinese)) {
      auto qt = std::make_unique<QTranslator>();
      if (qt->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        set.push_back(std::move(qt));
      set.push_back(std::make_unique<QtDialogGaps>());
    }
    for (const QString &file : filesOf(QLatin1String(language))) {
      auto translator = std::make_unique<QTranslator>();
      if (translator->load(file))
        set.push_back(std::move(translator));
      else
        qCWarning(lcUi) << "翻译文件无法读取:" << file;
    }
  }
  install(QLatin1String(kChinese));
}

Translations::~Translations() {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::removeTranslator(_forcing.get());
  for (const auto &t : setOf(_language)) QCoreApplication::removeTranslator(t.get());
}

const std::vector<std::unique_ptr<QTranslator>> &Translations::setOf(const QString &language) const {
  static const std::vector<std::unique_ptr<QTranslator>> none;
  const auto it = _byLanguage.find(language);
  return it == _byLanguage.end() ? none : it->second;
}

Translations &Translations::current() { return WindowHost::instance().translations(); }

QString Translations::normalise(const QString &code) {
  const QString c = code.trimmed().toLower();
  return c == QLatin1String("en") || c.startsWith(QLatin1String("en-")) ? QLatin1String(kEnglish)
                                                                        : QLatin1String(kChinese);
}

QStringList Translations::filesOf(const QString &code) {
  const QString suffix = QLatin1Char('_') + fileSuffixOf(normalise(code)) + QStringLiteral(".qm");
  QStringList files;
  for (const QString &name : QDir(QLatin1String(kResourceDir)).entryList({QLatin1Char('*') + suffix}, QDir::Files))
    files << QLatin1String(kResourceDir) + u'/' + name;
  files.sort();
  return files;
}

void Translations::install(const QString &language) {
  gInstalls.fetch_add(1, std::memory_order_relaxed);
  if (!QCoreApplication::instance()) {
    _language = language;
    return;
  }
  QCoreApplication::removeTranslator(_forcing.get());
  if (!_language.isEmpty())
    for (const auto &t : setOf(_language)) QCoreApplication::removeTranslator(t.get());
  _language = language;
  for (const auto &t : setOf(_language)) QCoreApplication::installTranslator(t.get());
  QCoreApplication::installTranslator(_forcing.get());
}

void Translations::use(const QString &code) {
  const QString language = normalise(code);
  if (language == _language) return;
  install(language);
  _engines.removeAll(nullptr);
  for (const QPointer<QQmlEngine> &engine : std::as_const(_engines)) {
    engine->setUiLanguage(_language);
    engine->retranslate();
  }
}

void Translations::attach(QQmlEngine *engine) {
  if (!engine || _engines.contains(engine)) return;
  _engines.removeAll(nullptr);
  _engines.append(engine);
  engine->setUiLanguage(_language);
}

namespace l10n {

InLanguage::InLanguage(bool english) : _previous(tForced) {
  Translations::current();  // the forcing translator is installed with the others
  tForced = english ? Translations::kEnglish : Translations::kChinese;
}

InLanguage::~InLanguage() { tForced = _previous; }

bool isEnglish() {
  if (const char *forced = tForced) return forced == Translations::kEnglish;
  return Translations::current().isEnglish();
}

quint64 textsRevision() {
  const char *forced = tForced;
  const quint64 forcing = !forced ? 0 : forced == Translations::kEnglish ? 1 : 2;
  return gInstalls.load(std::memory_order_relaxed) << 2 | forcing;
}

}  // namespace l10n
