// Where a picker opens: the user's pictures folder where it exists (the desktop may name
// another one than ~/Pictures), else home; never the working folder.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/utils/user_folders.h"

class UserFoldersTest : public QObject {
  Q_OBJECT

 private slots:
  void pictureFolder_data() {
    QTest::addColumn<QString>("named");    // XDG_PICTURES_DIR below home, "" for the default
    QTest::addColumn<bool>("made");        // whether that folder exists
    QTest::addColumn<QString>("expected");  // below home, "" for home itself
    QTest::newRow("default Pictures, made") << "" << true << "Pictures";
    QTest::newRow("default Pictures, missing") << "" << false << "";
    QTest::newRow("desktop names its own, made") << "Bilder" << true << "Bilder";
    QTest::newRow("desktop names its own, missing") << "Bilder" << false << "";
  }
  void pictureFolder() {
    QFETCH(QString, named);
    QFETCH(bool, made);
    QFETCH(QString, expected);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    QDir(home.path()).mkpath(".config");
    const QString folder = named.isEmpty() ? QStringLiteral("Pictures") : named;
    if (!named.isEmpty()) {
      QFile dirs(home.path() + "/.config/user-dirs.dirs");
      QVERIFY(dirs.open(QIODevice::WriteOnly));
      dirs.write("XDG_PICTURES_DIR=\"$HOME/" + named.toUtf8() + "\"\n");
    }
    if (made) QVERIFY(QDir(home.path()).mkpath(folder));
    const QString got = user_folders::pictureFolder();
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(got, expected.isEmpty() ? QDir::cleanPath(home.path()) : QDir::cleanPath(home.path() + "/" + expected));
    QVERIFY(got != QDir::currentPath());
  }
};

QTEST_GUILESS_MAIN(UserFoldersTest)
#include "tst_user_folders.moc"
