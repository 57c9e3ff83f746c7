// Every QML module a screen imports is installed: each import of every QML file under src/
// resolves in a bare engine, with only what scripts/setup installs. A module missing from a
// user's machine would otherwise show only when its screen first opens (a blank page, or a
// dialog whose parts load later and crash).
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>
#include <map>

namespace {

// Module name → the first file that imports it.
std::map<QString, QString> importedModules() {
  std::map<QString, QString> modules;
  static const QRegularExpression import(QStringLiteral(R"(^\s*import\s+([A-Za-z][\w.]*)(\s+[\d.]+)?\s*(as\s+\w+)?\s*;?\s*$)"),
                                         QRegularExpression::MultilineOption);
  QDirIterator files(QStringLiteral(RAVOVOD_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto m = import.globalMatch(text); m.hasNext();) {
      const QString module = m.next().captured(1);
      if (module != u"Ravovod") modules.emplace(module, path);  // the program's own module
    }
  }
  // Modules that load others only when first used: Qt Quick's own file dialog builds its
  // pages from these the moment it opens.
  static const std::map<QString, QStringList> loadedLater{
      {QStringLiteral("QtQuick.Dialogs"),
       {QStringLiteral("QtQuick.Dialogs.quickimpl"), QStringLiteral("Qt.labs.folderlistmodel")}}};
  for (const auto &[module, later] : loadedLater)
    if (const auto user = modules.find(module); user != modules.end())
      for (const QString &m : later) modules.emplace(m, user->second + QStringLiteral(" (through ") + module + u')');
  return modules;
}

}  // namespace

class QmlModulesTest : public QObject {
  Q_OBJECT
 private slots:
  void everyImportedModuleIsInstalled() {
    const auto modules = importedModules();
    QVERIFY(modules.size() > 5);  // the walk found the screens
    QQmlEngine engine;
    for (const auto &[module, file] : modules) {
      QQmlComponent component(&engine);
      component.setData(QStringLiteral("import %1\nimport QtQml\nQtObject {}\n").arg(module).toUtf8(),
                        QUrl(QStringLiteral("file:///imports.qml")));
      QVERIFY2(!component.isError(),
               qPrintable(QStringLiteral("%1 (imported by %2): %3").arg(module, file, component.errorString())));
    }
  }
};

QTEST_MAIN(QmlModulesTest)
#include "tst_qml_modules.moc"
