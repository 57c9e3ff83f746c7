// The operator's profile and permission records, and the tolerant readers they share.
#include <QTest>

#include "core/json/json.h"
#include "core/models/cs_account_permissions.h"
#include "core/models/user_info.h"

namespace {
// The literal has to hold a JSON object at its top level, because the result is taken with
// as_object. Use val for scalars, lists and null.
json::object obj(const char *text) { return json::parse(QByteArray(text)).as_object(); }
json::value val(const char *text) { return json::parse(QByteArray(text)); }
}  // namespace

// Most tests here write their input as JSON text, parse it and hand the result to the readers or
// to fromJson, so a row shows exactly what a backend could send. The class holds no state and the
// tests can run in any order. The two round-trip tests also go the other way, through toJson,
// serialize and parse, to show that a record survives being stored.
class OperatorRecordsTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls this before asInt and then runs asInt once per row. The value column is JSON
  // source, so the inner quotes matter: "42" in quotes is a JSON string, bare 42 is a number.
  void asInt_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("text") << R"("42")" << qint64(42);
    QTest::newRow("number") << "42" << qint64(42);
    QTest::newRow("fraction truncated") << "42.9" << qint64(42);
    // Truncation is told apart from rounding down here: -42.9 gives -42, where a floor would give
    // -43.
    QTest::newRow("negative fraction toward zero") << "-42.9" << qint64(-42);
    QTest::newRow("padded text") << R"("  42 ")" << qint64(42);
    // The whole text must be a number. A leading 42 is not picked out of 42abc, and the result is
    // 0, the same as for empty text, null and a list.
    QTest::newRow("text with letters") << R"("42abc")" << qint64(0);
    QTest::newRow("empty text") << R"("")" << qint64(0);
    QTest::newRow("null") << "null" << qint64(0);
    QTest::newRow("list") << "[42]" << qint64(0);
    // This is 2^53 + 1, the first whole number a double cannot hold. A reader that went through
    // double would return 9007199254740992 and fail the row.
    QTest::newRow("large id exact") << "9007199254740993" << qint64(9007199254740993LL);
  }
  void asInt() {
    QFETCH(QString, value);
    QFETCH(qint64, expected);
    // The parsed value gets a name because asInt takes a pointer to it.
    const json::value v = json::parse(value.toUtf8());
    QCOMPARE(UserInfo::asInt(&v), expected);
  }

  void asTextAndNullable() {
    const json::value spaces = val(R"("   ")");
    // Three blanks trim to nothing. asText reports that as an empty string, while asNullableText
    // reports it as no value at all.
    QCOMPARE(UserInfo::asText(&spaces), QString());
    QVERIFY(!UserInfo::asNullableText(&spaces).has_value());
    const json::value number = val("7");
    QCOMPARE(UserInfo::asText(&number), QStringLiteral("7"));
    const json::value flag = val("true");
    QCOMPARE(UserInfo::asText(&flag), QStringLiteral("true"));
    // A null pointer is accepted and reads as empty text, just like a JSON null below.
    QCOMPARE(UserInfo::asText(nullptr), QString());
    const json::value nul = val("null");
    QCOMPARE(UserInfo::asText(&nul), QString());
  }

  // Only the presence of the nickname is compared, through hasNickname; its text is not checked by
  // these rows.
  void userInfoFields_data() {
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("username");
    QTest::addColumn<bool>("hasNickname");
    QTest::newRow("no status") << R"({"id":1})"
                               << "active"
                               << "" << false;
    // A status of blanks counts as missing and becomes active, but a padded one such as locked is
    // trimmed and kept.
    QTest::newRow("blank status") << R"({"status":"   "})"
                                  << "active"
                                  << "" << false;
    QTest::newRow("padded locked") << R"({"status":"  locked "})"
                                   << "locked"
                                   << "" << false;
    // The blank nickname is dropped without affecting the username beside it.
    QTest::newRow("spaces nickname absent") << R"({"nickname":"   ","username":"bo"})"
                                            << "active"
                                            << "bo" << false;
    QTest::newRow("nickname kept") << R"({"nickname":" Bo ","username":" bo "})"
                                   << "active"
                                   << "bo" << true;
  }
  void userInfoFields() {
    QFETCH(QString, profile);
    QFETCH(QString, status);
    QFETCH(QString, username);
    QFETCH(bool, hasNickname);
    const UserInfo u = UserInfo::fromJson(json::parse(profile.toUtf8()).as_object());
    QCOMPARE(u.status(), status);
    QCOMPARE(u.username(), username);
    QCOMPARE(u.nickname().has_value(), hasNickname);
  }

  // A list or a plain string under settings is discarded instead of failing the whole profile. A
  // map is kept whole, including a key that looks like a number, hence the two entries.
  void settingsMustBeAMap() {
    QVERIFY(!UserInfo::fromJson(obj(R"({"settings":[1,2]})")).settings());
    QVERIFY(!UserInfo::fromJson(obj(R"({"settings":"dark"})")).settings());
    const UserInfo u = UserInfo::fromJson(obj(R"({"settings":{"1":"x","theme":"dark"}})"));
    QVERIFY(u.settings());
    QCOMPARE(u.settings()->size(), size_t(2));
  }

  // The flag column holds a short name that permissionFlags maps to one member of the parsed
  // record.
  void permissionFlags_data() {
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("expected");
    // With can_add_conversations missing, the add flag takes the value of can_send_messages, here
    // yes, so true.
    QTest::newRow("send yes -> add falls back true") << R"({"can_send_messages":"yes"})"
                                                     << "add" << true;
    QTest::newRow("send yes") << R"({"can_send_messages":"yes"})"
                              << "send" << true;
    // An explicit 0 is an answer, so the fallback to the send permission no longer applies.
    QTest::newRow("add 0 beats fallback") << R"({"can_send_messages":"yes","can_add_conversations":0})"
                                          << "add" << false;
    QTest::newRow("edit 1 -> update true") << R"({"can_edit_account_info":1})"
                                           << "update" << true;
    // Update falls back to the edit permission in the same way, and again its own value, off,
    // wins.
    QTest::newRow("update off beside edit") << R"({"can_edit_account_info":1,"can_update_account_profile":"off"})"
                                            << "update" << false;
    // Auto reply defaults to true: null, an unknown word and a missing key all leave it on, while
    // a recognised no turns it off.
    QTest::newRow("auto reply null") << R"({"can_use_auto_reply":null})"
                                     << "auto" << true;
    QTest::newRow("auto reply unknown word") << R"({"can_use_auto_reply":"maybe"})"
                                             << "auto" << true;
    QTest::newRow("auto reply missing") << R"({})"
                                        << "auto" << true;
    QTest::newRow("auto reply no") << R"({"can_use_auto_reply":"no"})"
                                   << "auto" << false;
    QTest::newRow("TRUE capitals") << R"({"can_view_messages":"TRUE"})"
                                   << "view" << true;
    QTest::newRow("padded on") << R"({"can_view_messages":"  on "})"
                               << "view" << true;
    QTest::newRow("number 2") << R"({"can_view_messages":2})"
                              << "view" << true;
    // The number rows fit truncation followed by a test against zero: 0.5 becomes 0 and is false,
    // while 2 and -1 stay non-zero and are true.
    QTest::newRow("number 0.5 is false") << R"({"can_view_messages":0.5})"
                                         << "view" << false;
    QTest::newRow("number -1 is true") << R"({"can_view_messages":-1})"
                                       << "view" << true;
    // Empty text counts as no answer, so each flag takes its own default: false for view, true for
    // auto reply.
    QTest::newRow("empty text is fallback") << R"({"can_view_messages":""})"
                                            << "view" << false;
    QTest::newRow("empty text auto fallback") << R"({"can_use_auto_reply":""})"
                                              << "auto" << true;
  }
  void permissionFlags() {
    QFETCH(QString, permissions);
    QFETCH(QString, flag);
    QFETCH(bool, expected);
    const json::object map = json::parse(permissions.toUtf8()).as_object();
    const CSAccountPermissions p = CSAccountPermissions::fromJson(&map);
    // Any name not listed in this chain reads canViewMessages, so a new flag in the rows needs its
    // own branch here.
    const bool actual = flag == "add"      ? p.canAddConversations
                        : flag == "send"   ? p.canSendMessages
                        : flag == "update" ? p.canUpdateAccountProfile
                        : flag == "auto"   ? p.canUseAutoReply
                                           : p.canViewMessages;
    QCOMPARE(actual, expected);
  }

  // A profile without permissions still allows auto reply, so its flags differ from none(). The
  // missing map is written as an explicit null, and reading that null back must give the same
  // flags.
  void missingPermissionsKeepAutoReplyOnly() {
    const UserInfo u = UserInfo::fromJson(obj(R"({"id":3,"username":"op"})"));
    CSAccountPermissions expected;
    expected.canUseAutoReply = true;
    QCOMPARE(u.permissionFlags(), expected);
    QVERIFY(u.permissionFlags() != CSAccountPermissions::none());
    const json::object written = u.toJson();
    QVERIFY(written.at("permissions").is_null());
    const UserInfo again = UserInfo::fromJson(json::parse(json::serialize(written)).as_object());
    QCOMPARE(again.permissionFlags(), expected);
  }

  // The input lists its keys in a different order from the expected output and gives the id as
  // text, so the test covers both the fixed writing order and the conversion of "77" to 77.
  void toJsonKeyOrderAndRoundTrip() {
    const UserInfo u = UserInfo::fromJson(
        obj(R"({"permissions":{"can_view_messages":"1","x":5},"role":"supervisor","id":"77","username":"lead",)"
            R"("nickname":"Lead","avatar":"/uploads/a.png","email":"a@b.c","phone":"123","status":"suspended",)"
            R"("settings":{"language":"en","theme":"dark"}})"));
    const json::object written = u.toJson();
    QStringList keys;
    for (const auto &kv : written) keys << json::toQString(kv.key());
    // The extra parentheses keep the commas of the list from being taken as macro arguments.
    QCOMPARE(keys, (QStringList{"id", "username", "nickname", "avatar", "status", "email", "phone", "role", "settings",
                                "permissions"}));
    // The raw permissions map is written, not the parsed flags.
    QCOMPARE(written.at("permissions").as_object().at("x").as_int64(), 5);
    // The flag was parsed as true, yet the stored value is still the text "1".
    QVERIFY(written.at("permissions").as_object().at("can_view_messages").is_string());
    const UserInfo again = UserInfo::fromJson(json::parse(json::serialize(written)).as_object());
    QVERIFY(again == u);
    QCOMPARE(again.id(), 77);
    QVERIFY(again.isSupervisor());
    QVERIFY(again.permissionFlags().canViewMessages);
  }

  void permissionsToJsonOrder() {
    // The order is checked on the serialized text. Only the first three and last two keys are
    // pinned, so the ones between can move unnoticed.
    const QByteArray text = json::serialize(CSAccountPermissions::none().toJson());
    QVERIFY(text.startsWith(R"({"can_view_messages":false,"can_send_messages":false,"can_delete_dm_messages":false)"));
    QVERIFY(text.endsWith(R"("can_manage_operators":false,"can_view_all_conversations":false})"));
  }
};

QTEST_GUILESS_MAIN(OperatorRecordsTest)
#include "tst_operator_records.moc"
