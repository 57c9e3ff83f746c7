// The translation files and the language switch: every entry of every src/l10n/*.ts is
// finished in both languages, each area is compiled in for both, and a window's language
// change reaches the texts QML says (qsTr), the ones it asks C++ for, and C++ texts.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include "../core_state/core_state_fixture.h"
#include "core/l10n/translations.h"
#include "core/providers/app_locale_provider.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/account_display.h"
#include "core/window/window_host.h"
#include "qml_test_util.h"
#include "test_clock.h"

namespace {

const QString kL10nDir = QStringLiteral(RAVOVOD_L10N_DIR);

struct Entry {
  QString context;
  QString source;
  QString comment;
  QString translation;
  QString type;  // the translation's type attribute ("" when finished)
  bool numerus = false;
  QStringList forms;  // a text with a count ("%n"): its plural forms
};

struct TsFile {
  QString language;
  QString sourceLanguage;
  QList<Entry> entries;
  QString error;
};

TsFile readTs(const QString &path) {
  TsFile ts;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ts.error = QStringLiteral("unreadable");
    return ts;
  }
  QXmlStreamReader xml(&file);
  QString context;
  Entry entry;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto name = xml.name();
    if (name == u"TS") {
      ts.language = xml.attributes().value(QLatin1String("language")).toString();
      ts.sourceLanguage = xml.attributes().value(QLatin1String("sourcelanguage")).toString();
    } else if (name == u"name") {
      context = xml.readElementText();
    } else if (name == u"message") {
      entry = Entry{context, {}, {}, {}, {}, xml.attributes().value(QLatin1String("numerus")) == u"yes"};
    } else if (name == u"source") {
      entry.source = xml.readElementText();
    } else if (name == u"comment") {
      entry.comment = xml.readElementText();
    } else if (name == u"translation") {
      entry.type = xml.attributes().value(QLatin1String("type")).toString();
      if (!entry.numerus) {
        entry.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        ts.entries.append(entry);
      }
    } else if (name == u"numerusform") {
      entry.forms << xml.readElementText();
      entry.translation = entry.forms.join(u'|');
      if (ts.entries.isEmpty() || ts.entries.last().source != entry.source ||
          ts.entries.last().context != entry.context || !ts.entries.last().numerus)
        ts.entries.append(entry);
      else
        ts.entries.last() = entry;
    }
  }
  if (xml.hasError()) ts.error = xml.errorString();
  return ts;
}

// The %1 … %9 markers of a text, in order of appearance.
QStringList markers(const QString &text) {
  static const QRegularExpression marker(QStringLiteral("%[1-9]"));
  QStringList found;
  for (auto it = marker.globalMatch(text); it.hasNext();) found << it.next().captured();
  found.sort();
  return found;
}

QStringList areaNames() {
  QFile file(kL10nDir + QStringLiteral("/areas"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QStringList names;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).section(u'#', 0, 0).trimmed();
    if (!line.isEmpty()) names << line.section(u' ', 0, 0, QString::SectionSkipEmpty);
  }
  return names;
}

// Switches the window's language (without telling other windows) and waits for it.
void switchTo(WindowRuntime &rt, const QString &code) {
  auto done = core_state_test::startVoid(rt.service<AppLocaleProvider>().setLocaleByCode(code, false));
  QVERIFY(QTest::qWaitFor([&] { return *done; }, 5000));
}

}  // namespace

class TranslationsTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() {
    WindowHost::instance().closeAll();
    Translations::current().use(QString::fromLatin1(Translations::kChinese));
  }

  void everyEntryIsFinishedInBothLanguages_data() {
    QTest::addColumn<QString>("path");
    const QStringList files = QDir(kL10nDir).entryList({QStringLiteral("*.ts")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) QTest::newRow(qPrintable(name)) << kL10nDir + u'/' + name;
  }
  void everyEntryIsFinishedInBothLanguages() {
    QFETCH(QString, path);
    const TsFile ts = readTs(path);
    QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
    const bool chinese = path.endsWith(QLatin1String("_zh_CN.ts"));
    QVERIFY2(chinese || path.endsWith(QLatin1String("_en.ts")), "a file is <area>_en.ts or <area>_zh_CN.ts");
    QCOMPARE(ts.language, chinese ? QStringLiteral("zh_CN") : QStringLiteral("en"));
    QCOMPARE(ts.sourceLanguage, QStringLiteral("zh_CN"));
    QVERIFY(!ts.entries.isEmpty());
    QStringList faults;
    for (const Entry &e : ts.entries) {
      const QString where = e.context + u'/' + e.source + (e.comment.isEmpty() ? QString() : u'#' + e.comment);
      if (!e.type.isEmpty())
        faults << where + QStringLiteral(": ") + e.type;
      else if (e.translation.isEmpty())
        faults << where + QStringLiteral(": empty");
      else if (chinese && e.translation != e.source)
        faults << where + QStringLiteral(": the Chinese is not its source text");
      else if (markers(e.translation.section(u'|', 0, 0)) != markers(e.source))
        faults << where + QStringLiteral(": other %n markers than the source");
      // A text with a count: one form in Chinese (its source), two in English (one, more),
      // each saying the count.
      if (e.numerus) {
        if (e.forms.size() != (chinese ? 1 : 2))
          faults << where + QStringLiteral(": %1 plural forms").arg(e.forms.size());
        for (const QString &form : e.forms)
          if (!form.contains(QLatin1String("%n"))) faults << where + QStringLiteral(": a plural form without %n");
        if (chinese && e.forms.value(0) != e.source)
          faults << where + QStringLiteral(": the Chinese is not its source text");
      }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
  }

  // Both files of every listed area exist with the same entries, and both are compiled in.
  void everyAreaIsCompiledInForBothLanguages() {
    const QStringList areas = areaNames();
    QVERIFY(areas.contains(QStringLiteral("core")));
    for (const QString &area : areas) {
      const TsFile en = readTs(kL10nDir + u'/' + area + QStringLiteral("_en.ts"));
      const TsFile zh = readTs(kL10nDir + u'/' + area + QStringLiteral("_zh_CN.ts"));
      QVERIFY2(en.error.isEmpty() && zh.error.isEmpty(), qPrintable(area));
      QSet<QString> enKeys, zhKeys;
      for (const Entry &e : en.entries) enKeys << e.context + u'\x1f' + e.source + u'\x1f' + e.comment;
      for (const Entry &e : zh.entries) zhKeys << e.context + u'\x1f' + e.source + u'\x1f' + e.comment;
      QCOMPARE(enKeys, zhKeys);
    }
    for (const char *language : {Translations::kEnglish, Translations::kChinese}) {
      QStringList compiled;
      for (const QString &file : Translations::filesOf(QLatin1String(language)))
        compiled << file.section(u'/', -1).section(u'_', 0, 0);
      QStringList expected = areas;
      expected.sort();
      QCOMPARE(compiled, expected);
    }
  }

  // Every compiled-in file is stored uncompressed, so that its translator reads it where it
  // lies instead of unpacking a copy that it keeps for the life of the process.
  void everyFileIsReadWhereItLies() {
    for (const char *language : {Translations::kEnglish, Translations::kChinese}) {
      const QStringList files = Translations::filesOf(QLatin1String(language));
      QVERIFY(!files.isEmpty());
      for (const QString &file : files) {
        const QResource resource(file);
        QVERIFY2(resource.isValid(), qPrintable(file));
        QVERIFY2(resource.compressionAlgorithm() == QResource::NoCompression, qPrintable(file));
        QVERIFY2(resource.data() && resource.size() > 0, qPrintable(file));
      }
    }
  }

  // The window's language reaches a qsTr binding of a screen, a choice made on Qt.uiLanguage,
  // a binding that asks C++ for a text (reading Qt.uiLanguage), a C++ text, and back.
  void aLanguageSwitchReachesEveryKindOfText() {
    TestClock clock;
    const core_state_test::HostedWindow w(AppWindowScope::primary(), &clock);
    QCOMPARE(w.rt->service<AppLocaleProvider>().localeCode(), QStringLiteral("zh-CN"));
    QObject *proxy = &w.rt->service<DesktopResourceProxyService>();
    auto item = qmltest::createFromText(*w.rt, R"(import QtQuick
import Ravovod
Item {
  property QtObject proxy
  readonly property string routeTitle: proxy ? proxy.buildStatusTitle(Qt.uiLanguage) : ""
  TitleBarLanguageSwitcher {}
})",
                                        {{"proxy", QVariant::fromValue(proxy)}});
    QVERIFY(item);
    QObject *button = qmltest::find(item.get(), QStringLiteral("languageButton"));
    QObject *english = qmltest::find(item.get(), QStringLiteral("language_en"));
    QVERIFY(button && english);

    struct Expected {
      QString code, tooltip, route, area;
    };
    const QList<Expected> rounds = {
        {"zh-CN", "切换语言", "未检测到可用的本地代理出口", "德国"},
        {"en", "Switch language", "No local proxy route detected", "Germany"},
        {"zh-CN", "切换语言", "未检测到可用的本地代理出口", "德国"},
    };
    for (const Expected &e : rounds) {
      switchTo(*w.rt, e.code);
      QCOMPARE(Translations::current().language(), e.code);
      QCOMPARE(button->property("tooltip").toString(), e.tooltip);
      QCOMPARE(english->property("current").toBool(), e.code == QLatin1String("en"));
      QCOMPARE(item->property("routeTitle").toString(), e.route);
      QCOMPARE(account_display::localizedAreaName(QStringLiteral("德国"), QStringLiteral("DE")), e.area);
    }
  }

  // The forced language of the overloads kept for callers that still pass a flag is the
  // asking thread's only, and ends with its scope.
  // Qt's own texts (the system file dialog's and message boxes' buttons) follow the window's
  // language too: Chinese from Qt's translations, English as Qt writes them.
  void qtsOwnButtonsSpeakTheWindowsLanguage() {
    Translations::current().use(QString::fromLatin1(Translations::kChinese));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Open"), QStringLiteral("打开"));
    // The Quick file dialog's labels, which Qt's Chinese catalogues lack.
    QCOMPARE(QCoreApplication::translate("FileDialog", "Filter"), QStringLiteral("筛选"));
    QCOMPARE(QCoreApplication::translate("FileDialog", "File name"), QStringLiteral("文件名"));
    Translations::current().use(QString::fromLatin1(Translations::kEnglish));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QCOMPARE(QCoreApplication::translate("FileDialog", "Filter"), QStringLiteral("Filter"));
  }

  void aForcedLanguageStaysInItsScope() {
    QCOMPARE(account_display::cardStatusLabel(QStringLiteral("on")), QStringLiteral("在线"));
    QCOMPARE(account_display::localizedAreaName(QStringLiteral("德国"), QStringLiteral("DE"), true),
             QStringLiteral("Germany"));
    QCOMPARE(account_display::cardStatusLabel(QStringLiteral("on")), QStringLiteral("在线"));
    Translations::current().use(QStringLiteral("en"));
    QCOMPARE(account_display::localizedAreaName(QStringLiteral("德国"), QStringLiteral("DE"), false),
             QStringLiteral("德国"));
    QCOMPARE(l10n::inLanguage(false, [] { return l10n::isEnglish(); }), false);
    QVERIFY(l10n::isEnglish());
    QCOMPARE(account_display::cardStatusLabel(QStringLiteral("on")), QStringLiteral("Online"));
  }
};

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
