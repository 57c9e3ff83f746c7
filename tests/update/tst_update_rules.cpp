// The update flow's pure rules: version texts and their order, the strict reading of the
// update information, the package name, the speed text, the installer arguments and the
// script that runs the installer after this process has ended.
#include <QTest>

#include "core/json/json.h"
#include "core/models/update_info.h"
#include "core/services/update_service.h"
#include "core/utils/update_rules.h"

using namespace update_rules;

// Calls the pure functions of update_rules, UpdateInfo's JSON reading and writing, and two static
// functions of UpdateService with fixed inputs, and compares exact results without a server, a
// file or a window. Table cases come in pairs: the slot ending in _data adds columns and rows,
// then Qt Test calls its partner once for each row, which fetches the columns by name. No state
// passes from one row or slot to the next, so a row can be added or moved freely as long as it
// fills its columns in order.
class UpdateRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void normalizeAndBuild_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("normalized");
    QTest::addColumn<QString>("built");
    // (a null version stands for "none")
    QTest::newRow("none") << QString() << "" << "0.0.0" << "0.0.0";
    QTest::newRow("blanks") << "   " << "" << "0.0.0" << "0.0.0";
    QTest::newRow("v with blanks") << " v1.2.3 " << "" << "1.2.3" << "1.2.3";
    QTest::newRow("capital V") << "V2" << "" << "2" << "2";
    // Only one leading v is taken off, so the second one stays in the text.
    QTest::newRow("one v only") << "vv1" << "" << "v1" << "v1";
    // A build of 0 counts as no build, just as a blank one does: nothing is appended.
    QTest::newRow("build 0") << "1.0.0" << "0" << "1.0.0" << "1.0.0";
    QTest::newRow("blank build") << "1.0.0" << "  " << "1.0.0" << "1.0.0";
    // A version that already carries a plus keeps its own build. The 8 is ignored rather than
    // giving 1.0.0+8 or 1.0.0+7+8.
    QTest::newRow("already built") << "1.0.0+7" << "8" << "1.0.0+7" << "1.0.0+7";
    QTest::newRow("v and blanks") << " v1.0.0 " << " 12 " << "1.0.0" << "1.0.0+12";
    QTest::newRow("running") << "4.0.6" << "1" << "4.0.6" << "4.0.6+1";
  }
  void normalizeAndBuild() {
    QFETCH(QString, version);
    QFETCH(QString, build);
    QFETCH(QString, normalized);
    QFETCH(QString, built);
    // A null QString differs from an empty one. Only the "none" row is null, so only that row
    // passes nullopt to normalizeVersion.
    const std::optional<QString> v = version.isNull() ? std::nullopt : std::optional<QString>(version);
    QCOMPARE(normalizeVersion(v), normalized);
    QCOMPARE(buildVersionString(version, build), built);
  }

  void comparison_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("newer");
    QTest::newRow("patch") << "4.0.6+1" << "4.0.7" << true;
    // The same version without a build is not newer than one with build 1, so a server that offers
    // plain 4.0.6 does not offer an update to 4.0.6+1.
    QTest::newRow("build beats none") << "4.0.6+1" << "4.0.6" << false;
    QTest::newRow("builds") << "4.0.6+1" << "4.0.6+2" << true;
    // The missing third piece counts as 0 and the v is dropped, so both sides are 1.2.0, and equal
    // is not newer.
    QTest::newRow("v and missing piece") << "1.2" << "v1.2.0" << false;
    QTest::newRow("hyphen suffix dropped") << "2.0.0" << "2.0.0-rc1" << false;
    // The text is split at its dots, which leaves 5 as a fourth piece. It meets a missing piece on
    // the other side, counted as 0, and 5 > 0 makes the candidate newer.
    QTest::newRow("fourth dot piece of suffix") << "1.2.3" << "1.2.3-beta.5" << true;
    // Pieces compare as numbers: 10 > 4, while a comparison of texts would put "10" before "4".
    QTest::newRow("four pieces") << "1.2.3.4" << "1.2.3.10" << true;
    QTest::newRow("letters") << "0.0.0" << "abc" << false;
    QTest::newRow("older") << "4.0.6" << "4.0.5" << false;
    QTest::newRow("major decides") << "1.99.99" << "2.0.0" << true;
    // Twenty digits do not fit a qint64, so the first piece becomes 0 and 0.0.0 is older than
    // 0.0.1.
    QTest::newRow("twenty digits count as 0") << "0.0.1" << "99999999999999999999.0.0" << false;
  }
  void comparison() {
    QFETCH(QString, current);
    QFETCH(QString, candidate);
    QFETCH(bool, newer);
    QCOMPARE(isNewerVersion(current, candidate), newer);
    // The service's own function must give the same answer as the rule in each row, so callers of
    // either one agree.
    QCOMPARE(UpdateService::isNewerVersion(current, candidate), newer);
  }

  void numericSegment_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<qint64>("value");
    QTest::newRow("3") << "3" << qint64(3);
    QTest::newRow("03") << "03" << qint64(3);
    QTest::newRow("3beta") << "3beta" << qint64(3);
    // Letters before the digits are skipped, as those after them are in "3beta".
    QTest::newRow("rc1") << "rc1" << qint64(1);
    QTest::newRow("beta") << "beta" << qint64(0);
    // The largest qint64 is 9223372036854775807. A larger number gives 0 instead of a wrapped
    // value.
    QTest::newRow("twenty digits") << "12345678901234567890" << qint64(0);
    QTest::newRow("blank") << "  " << qint64(0);
  }
  void numericSegment() {
    QFETCH(QString, piece);
    QFETCH(qint64, value);
    QCOMPARE(parseNumericSegment(piece), value);
  }

  void serverBase_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("base");
    QTest::newRow("blanks") << "   " << "";
    QTest::newRow("slash") << "https://u.example.com/" << "https://u.example.com";
    // Blanks, the last slash and then the file name go, the name in any letter case. The folder
    // /app before it stays.
    QTest::newRow("version file and slash") << " https://u.example.com/app/Version.JSON/ " << "https://u.example.com/app";
  }
  void serverBase() {
    QFETCH(QString, input);
    QFETCH(QString, base);
    QCOMPARE(normalizeServerBase(input), base);
  }

  void packageNameAndSpeed() {
    QCOMPARE(packageFileName(QStringLiteral("v1.2.3 beta/2"), QStringLiteral(".exe")),
             QStringLiteral("update_1.2.3_beta_2.exe"));
    // The slashes become underscores while the dots stay, so a version text yields one file name
    // and cannot lead out of the download folder.
    QCOMPARE(packageFileName(QStringLiteral("../../x"), QStringLiteral(".run")), QStringLiteral("update_.._.._x.run"));
    QCOMPARE(formatSpeed(0), QStringLiteral("0 B/s"));
    QCOMPARE(formatSpeed(1023.4), QStringLiteral("1023 B/s"));
    QCOMPARE(formatSpeed(2048), QStringLiteral("2.00 KB/s"));
    QCOMPARE(formatSpeed(1.5 * 1048576), QStringLiteral("1.50 MB/s"));
    // The unit is chosen before rounding: 1048575 is one byte below the MB limit, and 1048575 /
    // 1024 = 1023.999 is then printed as 1024.00 KB/s.
    QCOMPARE(formatSpeed(1048575), QStringLiteral("1024.00 KB/s"));
  }

  void installerArguments_data() {
    QTest::addColumn<bool>("hasMetadata");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<bool>("launch");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("current user in a folder")
        << true << "current_user" << "/opt/Ravovod" << true
        << QStringList{"/VERYSILENT", "/DIR=\"/opt/Ravovod\"", "/CURRENTUSER"};
    QTest::newRow("no launch last") << true << "current_user" << " /opt/R " << false
                                    << QStringList{"/VERYSILENT", "/DIR=\"/opt/R\"", "/CURRENTUSER", "/NOLAUNCH"};
    // A blank folder leaves out only /DIR; the scope switch is still passed.
    QTest::newRow("no folder") << true << "current_user" << "  " << true << QStringList{"/VERYSILENT", "/CURRENTUSER"};
    QTest::newRow("no metadata") << false << "" << "" << true << QStringList{"/VERYSILENT"};
    QTest::newRow("no metadata, no launch") << false << "" << "" << false << QStringList{"/VERYSILENT", "/NOLAUNCH"};
  }
  void installerArguments() {
    QFETCH(bool, hasMetadata);
    QFETCH(QString, scope);
    QFETCH(QString, dir);
    QFETCH(bool, launch);
    QFETCH(QStringList, args);
    std::optional<InstallationMetadata> metadata;
    if (hasMetadata) metadata = InstallationMetadata{scope, dir};
    QCOMPARE(UpdateService::installerArguments(metadata, launch), args);
  }

  // Texts from outside enter the script only single-quoted; the pid is a number.
  void installerScriptText() {
    // Inside single quotes the shell has no escape, so each apostrophe closes the quotes, adds an
    // escaped one and opens them again. The double quotes need nothing and reach the installer as
    // they are.
    const QString script = installerScript(QStringLiteral("/tmp/it's here/update_1.2.run"),
                                           {QStringLiteral("/VERYSILENT"), QStringLiteral("/DIR=\"/opt/o'brien\"")}, 4242);
    // kill -0 sends no signal and only asks whether the process still exists. The loop has to
    // stand before exec, because exec replaces the shell and nothing after it would run.
    QCOMPARE(script, QStringLiteral("#!/bin/sh\n"
                                    "setup_path='/tmp/it'\\''s here/update_1.2.run'\n"
                                    "parent_pid=4242\n"
                                    "while kill -0 \"$parent_pid\" 2>/dev/null; do sleep 1; done\n"
                                    "exec \"$setup_path\" '/VERYSILENT' '/DIR=\"/opt/o'\\''brien\"'\n"));
    // With no arguments the command ends at the path, without a trailing blank. Index 4 is the
    // fifth line, the one after the waiting loop.
    QCOMPARE(installerScript(QStringLiteral("/p"), {}, 1).split('\n').value(4), QStringLiteral("exec \"$setup_path\""));
  }

  // Strict reading: absent and null fields take their defaults; a value of another JSON type
  // fails the whole read.
  void readingDefaults() {
    const UpdateInfo empty = UpdateInfo::fromJson(json::object{});
    QCOMPARE(empty.version, QStringLiteral("0.0.0"));
    QCOMPARE(empty.minVersion, QStringLiteral("0.0.0"));
    QVERIFY(!empty.force);
    QCOMPARE(empty.size, 0);
    QVERIFY(empty.features.isEmpty() && empty.changelog.isEmpty() && !empty.notice);
    QVERIFY(empty.publishDate.isEmpty() && empty.downloadUrl.isEmpty() && empty.md5.isEmpty());

    const json::value withNulls = json::parse(
        R"({"version":null,"force":null,"size":null,"features":null,"changelog":[{"description":"d"}],"notice":null})");
    const UpdateInfo nulls = UpdateInfo::fromJson(withNulls.get_object());
    QCOMPARE(nulls.version, QStringLiteral("0.0.0"));
    QCOMPARE(nulls.changelog.value(0).type, QStringLiteral("feature"));
    QVERIFY(!nulls.notice);
    // A missing notice is left out of the written JSON rather than written as null.
    QVERIFY(!nulls.toJson().contains("notice"));
  }

  void strictTypes_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("number version") << QByteArray(R"({"version":4})");
    QTest::newRow("text force") << QByteArray(R"({"force":"true"})");
    QTest::newRow("fractional size") << QByteArray(R"({"size":1.5})");
    QTest::newRow("text size") << QByteArray(R"({"size":"12"})");
    // One wrong element fails the whole document; the valid "a" beside it is not kept.
    QTest::newRow("feature number") << QByteArray(R"({"features":["a",2]})");
    QTest::newRow("changelog text") << QByteArray(R"({"changelog":["x"]})");
    QTest::newRow("notice list") << QByteArray(R"({"notice":[]})");
    QTest::newRow("md5 number") << QByteArray(R"({"md5":123})");
    QTest::newRow("notice flag text") << QByteArray(R"({"notice":{"important":"yes"}})");
  }
  void strictTypes() {
    QFETCH(QByteArray, document);
    // The rows are valid JSON, and parsing stands outside the expected throw, so the exception has
    // to come from fromJson.
    const json::value v = json::parse(document);
    QVERIFY_THROWS_EXCEPTION(UpdateInfoTypeError, UpdateInfo::fromJson(v.get_object()));
  }

  void roundTripKeepsOrderAndValues() {
    const json::value v = json::parse(
        R"({"notice":{"title":"T","content":"C","important":true},"version":"4.1.0","publish_date":"2026-12-01",)"
        R"("release_notes":"notes","force":true,"min_version":"4.0.0","download_url":"https://x/p","features":["a","b"],)"
        R"("md5":"ABC","size":12345678901,"changelog":[{"type":"fix","description":"d"}]})");
    const UpdateInfo info = UpdateInfo::fromJson(v.get_object());
    // The size is above 4294967295, so a 32-bit field anywhere on the way would change it.
    QCOMPARE(info.size, 12345678901LL);
    QCOMPARE(info.notice->title, QStringLiteral("T"));
    const json::object out = info.toJson();
    QStringList keys;
    for (const auto &kv : out) keys << QString::fromStdString(std::string(kv.key()));
    // toJson writes its own fixed order whatever order was read: the notice came first in the
    // input and comes last here.
    QCOMPARE(keys, (QStringList{"version", "publish_date", "release_notes", "force", "min_version", "download_url",
                                "features", "md5", "size", "changelog", "notice"}));
    QCOMPARE(UpdateInfo::fromJson(json::parse(json::serialize(out)).get_object()), info);
  }
};

// The guiless main creates only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(UpdateRulesTest)
#include "tst_update_rules.moc"
