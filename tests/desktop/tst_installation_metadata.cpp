// Installation metadata: the INI rules as tables, the default folders, the registry
// output, and the lookup order over real files in a temporary tree.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "../proxy/fake_ports.h"
#include "core/models/desktop/installation_metadata.h"
#include "core/services/desktop/installation_metadata_service.h"
#include "core/utils/async.h"

using Meta = std::optional<InstallationMetadata>;
// Meta is used as a test data column, and data columns pass through QVariant. An empty Meta means
// that no usable metadata was found.
Q_DECLARE_METATYPE(Meta)

namespace {
Meta meta(const QString &scope, const QString &dir) { return InstallationMetadata{scope, dir}; }

// Creates the folder with its missing parents. WriteOnly truncates, so a second call for the same
// folder replaces the file; lookupOrder() relies on that when it rewrites the file beside the
// program.
void write(const QString &folder, const QByteArray &text) {
  QDir().mkpath(folder);
  QFile f(QDir(folder).filePath("install-metadata.ini"));
  // On failure QVERIFY returns from this helper only. The failure is recorded, but the calling
  // test function goes on.
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// Runs the asynchronous lookup to its end and returns its answer. The outer optional tells whether
// the coroutine has finished, the inner one whether it found anything; with one level, a finished
// lookup without a result would look like one still running.
Meta lookup(InstallationMetadataService &service) {
  auto out = std::make_shared<std::optional<Meta>>();
  // The lambda captures nothing: arguments are copied into the coroutine's frame, while captures
  // would stay in the local lambda object. The shared pointer keeps the result slot alive even if
  // the wait below times out first.
  auto co = [](InstallationMetadataService *s, std::shared_ptr<std::optional<Meta>> o) -> QCoro::Task<void> {
    *o = co_await s->readInstallMetadata();
  };
  runDetached(co(&service, out), QStringLiteral("test"));
  // QTRY_VERIFY contains a plain return, which does not compile in a function returning a value,
  // hence the void lambda around it. After a timeout the caller gets an empty Meta.
  [&] { QTRY_VERIFY(out->has_value()); }();
  return out->value_or(Meta{});
}

// InstallDir differs from the folders the tests use, so the result shows whether the file's own
// folder or the listed one was taken. The CRLF line ends must not end up in the values.
const QByteArray kComplete = "[Installation]\r\nInstallScope=current_user\r\nDisplayVersion=1.0.0\r\nInstallDir=D:\\Other\r\n";
}  // namespace

class InstallationMetadataTest : public QObject {
  Q_OBJECT
 private slots:
  void parsesTheFile_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("authoritative");
    QTest::addColumn<Meta>("expected");
    QTest::newRow("beside the program: its own folder") << QString::fromLatin1(kComplete) << true
                                                        << meta("current_user", "/opt/app");
    QTest::newRow("default folder: the listed folder") << QString::fromLatin1(kComplete) << false
                                                       << meta("current_user", "D:\\Other");
    QTest::newRow("no InstallDir: the file's folder")
        << "[Installation]\nInstallScope=all_users\nDisplayVersion=2\n" << false << meta("all_users", "/opt/app");
    QTest::newRow("header in capitals counts") << "[INSTALLATION]\nInstallScope=x\nDisplayVersion=1\n" << true
                                               << meta("x", "/opt/app");
    QTest::newRow("key in lower case does not") << "[Installation]\ninstallscope=x\nDisplayVersion=1\n" << true
                                                << Meta{};
    // Only the indented line yields a scope: the commented lines, the one with an empty key and
    // the one without "=" are passed over, and blanks around both key and value are dropped.
    QTest::newRow("comments, = first, no =, blanks around")
        << "[Installation]\n;InstallScope=a\n#InstallScope=b\n=InstallScope\nInstallScope\n  InstallScope = all_users  "
           "\nDisplayVersion=1\n"
        << true << meta("all_users", "/opt/app");
    // The section itself has a version but no scope, so the result is empty only if the scopes
    // before it and under [Other] are ignored.
    QTest::newRow("keys outside the section") << "InstallScope=a\nDisplayVersion=1\n[Other]\nInstallScope=b\n"
                                                 "[Installation]\nDisplayVersion=1\n"
                                              << true << Meta{};
    QTest::newRow("later key replaces") << "[Installation]\nInstallScope=a\nDisplayVersion=1\nInstallScope=b\n"
                                        << true << meta("b", "/opt/app");
    // A version of blanks is trimmed to nothing and counts as missing, which rejects the whole
    // file.
    QTest::newRow("no version: skipped") << "[Installation]\nInstallScope=a\nDisplayVersion=  \n" << true << Meta{};
    QTest::newRow("value with =") << "[Installation]\nInstallScope=a=b\nDisplayVersion=1\n" << true
                                  << meta("a=b", "/opt/app");
  }
  void parsesTheFile() {
    QFETCH(QString, text);
    QFETCH(bool, authoritative);
    QFETCH(Meta, expected);
    QCOMPARE(installation_metadata::parseFileContent(text, authoritative, " /opt/app "), expected);
    // A blank folder gives no result for any row, not even for the one whose text lists an
    // InstallDir.
    QCOMPARE(installation_metadata::parseFileContent(text, authoritative, "  "), Meta{});
  }

  void defaultFolders_data() {
    QTest::addColumn<QStringList>("env");  // programDir, XDG_DATA_HOME, HOME, XDG_DATA_DIRS
    QTest::addColumn<QStringList>("folders");
    // The program folder is also the fixed /opt folder here; it is listed once, at its first
    // place.
    QTest::newRow("defaults") << QStringList{"/opt/RavovodChat", "", "/home/op", ""}
                              << QStringList{"/opt/RavovodChat", "/home/op/.local/share/RavovodChat",
                                             "/usr/local/share/RavovodChat", "/usr/share/RavovodChat"};
    // XDG_DATA_DIRS is split at the colons: "/a" and "/b/" stay, the relative "rel" is dropped,
    // and trailing slashes go. The set variables replace both the HOME folder and the two /usr
    // folders.
    QTest::newRow("xdg set") << QStringList{"/x", "/data/", "/home/op", "/a:rel:/b/"}
                             << QStringList{"/x", "/data/RavovodChat", "/a/RavovodChat", "/b/RavovodChat",
                                            "/opt/RavovodChat"};
    QTest::newRow("nothing set: the program and the system folders")
        << QStringList{"/x", "", "", ""}
        << QStringList{"/x", "/usr/local/share/RavovodChat", "/usr/share/RavovodChat", "/opt/RavovodChat"};
  }
  void defaultFolders() {
    QFETCH(QStringList, env);
    QFETCH(QStringList, folders);
    QCOMPARE(installation_metadata::defaultFolders({env[0], env[1], env[2], env[3]}), folders);
  }

  void registryOutput() {
    const QString out =
        "\r\nHKEY_CURRENT_USER\\Software\\Ravovod\\CustomerWorkstation\r\n"
        "    InstallScope    REG_SZ    current_user\r\n"
        "    InstallDir    REG_SZ    C:\\Program Files\\Ravovod Chat\r\n"
        "    DisplayVersion    REG_SZ    1.2.3\r\n\r\n";
    QCOMPARE(InstallationMetadataService::parseRegistryQuery(out), meta("current_user", "C:\\Program Files\\Ravovod Chat"));
    // remove() changes the string in place, so it works on a copy of the constant text.
    QCOMPARE(InstallationMetadataService::parseRegistryQuery(QString(out).remove("    DisplayVersion    REG_SZ    1.2.3\r\n")),
             Meta{});
    // Value names are matched with their case. Unlike a file, registry output has no folder of its
    // own to fall back on, so a missing InstallDir rejects it.
    QCOMPARE(InstallationMetadataService::parseRegistryQuery(QString(out).replace("InstallDir", "installdir")), Meta{});
  }

  // The file beside the program wins with its own folder; then the registry (where there
  // is one, current user before the local machine); then the default folders.
  void lookupOrder() {
    // Sources are added from the weakest to the strongest, so each new one has to outrank those
    // already in place. The same service is asked each time and must see the changed files.
    QTemporaryDir tmp;
    const QString program = tmp.filePath("program");
    const QString dataHome = tmp.filePath("data");
    const installation_metadata::Environment env{program, dataHome, {}, tmp.filePath("sys")};
    FakeProcessPort registry;
    InstallationMetadataService service(env, &registry);
    QCOMPARE(lookup(service), Meta{});
    // With no answer prepared, both registry roots are asked before the lookup gives up.
    QCOMPARE(registry.calls.size(), 2);
    QCOMPARE(registry.calls[0].arguments,
             (QStringList{"query", "HKCU\\Software\\Ravovod\\CustomerWorkstation", "/reg:64"}));
    QCOMPARE(registry.calls[1].arguments[1], QStringLiteral("HKLM\\Software\\Ravovod\\CustomerWorkstation"));
    QCOMPARE(registry.calls[0].timeLimitMs, 2000);

    write(tmp.filePath("sys/RavovodChat"), "[Installation]\nInstallScope=all_users\nDisplayVersion=1\n");
    QCOMPARE(lookup(service), meta("all_users", tmp.filePath("sys/RavovodChat")));
    write(dataHome + "/RavovodChat", kComplete);
    QCOMPARE(lookup(service), meta("current_user", "D:\\Other"));

    registry.results.insert("reg.exe", FakeProcessPort::output("    InstallScope    REG_SZ    all_users\n"
                                                               "    InstallDir    REG_SZ    C:\\R\n"
                                                               "    DisplayVersion    REG_SZ    9\n"));
    QCOMPARE(lookup(service), meta("all_users", "C:\\R"));

    write(program, "[Installation]\nInstallScope=current_user\nDisplayVersion=1.0.0\n");
    // Cleared so that the check below covers this lookup alone: a hit beside the program ends the
    // search before the registry is asked.
    registry.calls.clear();
    QCOMPARE(lookup(service), meta("current_user", program));
    QVERIFY(registry.calls.isEmpty());

    // Without a registry (Linux) the step is left out.
    write(program, "[Installation]\nInstallScope=current_user\n");  // no version: not used
    // The data folder's file decides here; with the registry still in the search, the answer would
    // have been C:\R.
    InstallationMetadataService linux(env, nullptr);
    QCOMPARE(lookup(linux), meta("current_user", "D:\\Other"));
  }
};

QTEST_GUILESS_MAIN(InstallationMetadataTest)
#include "tst_installation_metadata.moc"
