// The operator screens' pure rules: password strength, profile field checks, failure
// texts, avatar content checks, preference normalisers, title-bar initials and the
// version text of the settings sheet.
#include <QTest>

#include "core/utils/password_strength.h"
#include "features/settings/settings_sheet_model.h"
#include "test_language.h"
#include "widgets/dialogs/profile_dialog_rules.h"
#include "widgets/title_bar/user_info_widget_model.h"

namespace pr = profile_rules;

// Checks free-standing rule functions by comparing what they return for fixed inputs, with no
// window, server or stored settings behind them. Qt Test runs each private slot by itself; where a
// slot has a partner ending in _data, that partner fills a table first and the slot then runs once
// per row. QFETCH finds a column by name and type, so the two halves must be changed together. The
// slots share no state of their own. English texts are read inside inUiLanguage, and the plain
// calls expect Chinese.
class OperatorRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // The rows fit one sum: 25 for eight characters or 50 for twelve, 15 each for lower and upper
  // case, 10 each for digits and symbols, less penalties. The levels also bracket the borders: 25
  // is weak and 45 medium, 65 is medium and 75 strong.
  void passwordStrength_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    // A string literal streamed into a row is stored as a QString, so it fits the QString columns.
    // Empty input is the one case that is weak and yet shows no text.
    QTest::newRow("empty") << "" << 0 << "weak"
                           << ""
                           << "";
    QTest::newRow("six plain lower-case letters") << "kitmop" << 15 << "weak"
                                                  << "弱"
                                                  << "Weak";
    // 25 for the length, 15 + 15 for both cases and 10 for digits make 65; the next row swaps a
    // digit for a symbol and gains 10.
    QTest::newRow("eight mixed, no symbol") << "Kitmop42" << 65 << "medium"
                                            << "中等"
                                            << "Medium";
    QTest::newRow("eight mixed with symbol") << "Kitmop4!" << 75 << "strong"
                                             << "强"
                                             << "Strong";
    QTest::newRow("twelve, all kinds") << "Kitmop4!Rune" << 100 << "strong"
                                       << "强"
                                       << "Strong";
    // By its characters this would earn 25 + 15 + 15 = 55, but a listed password scores 0
    // outright. The list holds lower-case entries, so the capital P shows that the lookup ignores
    // case.
    QTest::newRow("common password") << "Password" << 0 << "weak"
                                     << "弱（常见密码）"
                                     << "Weak (common password)";
    // The 10 points for digits are outweighed by the penalty for repetition, and the score stops
    // at 0 instead of going negative. The plain text shows that the common list was not the
    // reason.
    QTest::newRow("six equal digits") << "777777" << 0 << "weak"
                                      << "弱"
                                      << "Weak";
    // 25 + 15 + 10 = 50, minus 15 (keyboard run) and 10 (ascending digits).
    QTest::newRow("keyboard run and digit sequence") << "qwerty123x" << 25 << "weak"
                                                     << "弱"
                                                     << "Weak";
    // Two different keyboard runs cost 15 once: 50 + 15 - 15.
    QTest::newRow("two keyboard runs") << "qwertyzxcvbn" << 50 << "medium"
                                       << "中等"
                                       << "Medium";
    // 25 + 15 + 15 = 55, less 10 for XyZ, which counts as a run although its case changes.
    QTest::newRow("letter sequence any case") << "kiTMopXyZ" << 45 << "medium"
                                              << "中等"
                                              << "Medium";
    // 25 + 15 + 15 + 10 = 65 before the repeated symbol takes off 20.
    QTest::newRow("four equal in a row") << "Kitmop!!!!" << 45 << "medium"
                                         << "中等"
                                         << "Medium";
  }
  void passwordStrength() {
    QFETCH(QString, password);
    QFETCH(int, score);
    QFETCH(QString, level);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    const PasswordStrength s = password_strength::calculate(password);
    QCOMPARE(s.score, score);
    QCOMPARE(s.percent, score / 100.0);
    // The level is a fixed key that does not depend on the language; only the text is translated.
    QCOMPARE(s.level, level);
    QCOMPARE(s.text, zh);
    QCOMPARE(inUiLanguage(true, [&] { return password_strength::calculate(password); }).text, en);
  }

  // Pins the size and form of the built-in lists, so adding or dropping an entry has to be matched
  // here.
  void commonListShape() {
    const QStringList &list = password_strength::commonPasswords();
    QCOMPARE(list.size(), 25);
    for (const QString &entry : list) {
      QVERIFY2(entry.size() >= 4 && entry.size() <= 9, qPrintable(entry));
      // An entry with a capital letter could never match a password that is lower-cased for the
      // lookup.
      QCOMPARE(entry, entry.toLower());
    }
    QCOMPARE(password_strength::keyboardRuns().size(), 9);
  }

  // An empty message means the text is accepted. Empty nicknames and addresses pass, so these
  // fields are optional.
  void fieldRules_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString fifty(50, QLatin1Char('a'));
    QTest::newRow("nickname empty") << "nickname"
                                    << ""
                                    << "";
    QTest::newRow("nickname 50") << "nickname" << fifty << "";
    QTest::newRow("nickname 51") << "nickname" << fifty + "b"
                                 << "昵称不能超过50个字符";
    QTest::newRow("nickname leading space") << "nickname"
                                            << " 小林"
                                            << "昵称不能以空格开头或结尾";
    // The tab sits between two characters, so this is caught by the control character rule and not
    // by the one for spaces at the ends.
    QTest::newRow("nickname tab") << "nickname"
                                  << "小\t林"
                                  << "昵称不能包含控制字符";
    // DEL lies above the printable ASCII range, so a test for codes below 0x20 alone would miss
    // it.
    QTest::newRow("nickname DEL") << "nickname" << QStringLiteral("a") + QChar(0x7F) << "昵称不能包含控制字符";
    QTest::newRow("email empty") << "email"
                                 << ""
                                 << "";
    QTest::newRow("email plain") << "email"
                                 << "agent01@ravovod.example"
                                 << "";
    // The domain needs no dot.
    QTest::newRow("email single-label domain") << "email"
                                               << "agent@localhost"
                                               << "";
    QTest::newRow("email no at") << "email"
                                 << "agent.example.com"
                                 << "请输入正确的邮箱地址";
    QTest::newRow("email label starts with hyphen") << "email"
                                                    << "a@-x.com"
                                                    << "请输入正确的邮箱地址";
    // In a regular expression a closing $ also matches just before a final newline, so a pattern
    // anchored that way would let this address through.
    QTest::newRow("email trailing newline") << "email"
                                            << "a@b.com\n"
                                            << "请输入正确的邮箱地址";
    // 243 letters plus the 12 characters of the domain part make 255, which gets its own message
    // instead of the one for a malformed address.
    QTest::newRow("email 255 long") << "email" << QString(243, QLatin1Char('a')) + "@example.com"
                                    << "邮箱地址过长";
    QTest::newRow("phone mainland") << "phone"
                                    << "13800138000"
                                    << "";
    // Together with the rows below this sets the accepted form: an optional plus, a first digit
    // other than 0, and 2 to 15 digits in all, with no separators.
    QTest::newRow("phone plus 15 digits") << "phone"
                                          << "+123456789012345"
                                          << "";
    QTest::newRow("phone two digits") << "phone"
                                      << "12"
                                      << "";
    QTest::newRow("phone single digit") << "phone"
                                        << "7"
                                        << "请输入正确的手机号";
    QTest::newRow("phone leading zero") << "phone"
                                        << "0123456"
                                        << "请输入正确的手机号";
    QTest::newRow("phone plus leading zero") << "phone"
                                             << "+0123456"
                                             << "请输入正确的手机号";
    QTest::newRow("phone 16 digits") << "phone"
                                     << "1234567890123456"
                                     << "请输入正确的手机号";
    QTest::newRow("phone with spaces") << "phone"
                                       << "+86 138 0000 0001"
                                       << "请输入正确的手机号";
    QTest::newRow("phone with hyphen") << "phone"
                                       << "138-0013-8000"
                                       << "请输入正确的手机号";
    // Unicode classes these characters as digits too, so a check such as QChar::isDigit would
    // accept them; the rule takes ASCII digits only.
    QTest::newRow("phone full-width digits")
        << "phone" << QStringLiteral("１３８００１３８０００") << "请输入正确的手机号";
  }
  void fieldRules() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Any field name other than the first two is checked as a phone number, so a misspelt name in
    // a row would not be reported as such.
    const QString got = field == u"nickname" ? pr::nicknameError(text)
                        : field == u"email"  ? pr::emailError(text)
                                             : pr::phoneError(text);
    QCOMPARE(got, message);
  }

  // The messages column holds one text per input, in the order current, new, confirm; an empty
  // text means that input is accepted.
  void passwordFieldRules_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QStringList>("messages");
    // All three inputs are equal here, yet the new password is reported as missing, not as the
    // same as the current one, and the empty confirmation does not count as a match.
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << QStringList{"请输入当前密码", "请输入新密码", "请再次输入新密码"};
    QTest::newRow("5 chars") << "old-pass"
                             << "abcde"
                             << "abcde" << QStringList{"", "密码长度为6-20位", ""};
    QTest::newRow("6 chars") << "old-pass"
                             << "abcdef"
                             << "abcdef" << QStringList{"", "", ""};
    QTest::newRow("21 chars") << "old-pass" << QString(21, 'x') << QString(21, 'x')
                              << QStringList{"", "密码长度为6-20位", ""};
    QTest::newRow("same as current") << "same-pass"
                                     << "same-pass"
                                     << "same-pass" << QStringList{"", "新密码不能与当前密码相同", ""};
    QTest::newRow("mismatch") << "old-pass"
                              << "new-pass"
                              << "new-pasz" << QStringList{"", "", "两次输入的密码不一致"};
    // Passwords are compared untrimmed, so the extra space makes the two differ.
    QTest::newRow("trailing space kept") << "old-pass"
                                         << "new-pass "
                                         << "new-pass" << QStringList{"", "", "两次输入的密码不一致"};
  }
  void passwordFieldRules() {
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, confirm);
    QFETCH(QStringList, messages);
    // Every row must supply three messages, since they are read by index.
    QCOMPARE(pr::currentPasswordError(current), messages[0]);
    QCOMPARE(pr::newPasswordError(current, next), messages[1]);
    QCOMPARE(pr::confirmPasswordError(next, confirm), messages[2]);
  }

  void failureTexts_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("network");
    QTest::newRow("zh kept") << "Exception: 网络连接失败: refused" << false << "网络连接失败: refused" << true;
    // Only the known phrase is translated; the detail after it stays as it came.
    QTest::newRow("en translated, rest kept")
        << "Exception: 网络连接失败: refused" << true << "Network connection failed: refused" << true;
    // Both prefixes go, along with the spaces after them, and the part without a translation stays
    // Chinese.
    QTest::newRow("nested prefixes") << "Exception: 保存: Exception:   修改密码失败" << true
                                     << "保存: Failed to update password" << false;
    // Nothing remains once the prefix is removed, so a general text takes its place.
    QTest::newRow("empty zh") << "Exception: " << false << "未知错误" << false;
    QTest::newRow("empty en") << "  " << true << "Unknown error" << false;
    // The match ignores case, and the shown text keeps its own.
    QTest::newRow("timeout word") << "Request Timed Out" << false << "Request Timed Out" << true;
    QTest::newRow("backend refusal") << "当前密码不正确" << true << "当前密码不正确" << false;
  }
  void failureTexts() {
    QFETCH(QString, raw);
    QFETCH(bool, english);
    QFETCH(QString, shown);
    QFETCH(bool, network);
    QCOMPARE(inUiLanguage(english, [&] { return pr::formatErrorMessage(raw); }), shown);
    // The network check gets the raw text, prefix included, so its answer does not depend on the
    // language shown.
    QCOMPARE(pr::isNetworkRelatedError(raw), network);
  }

  // Content and file name are judged separately, each with its own expected column.
  void imageChecks_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("content");
    QTest::addColumn<bool>("extension");
    QTest::newRow("png") << QByteArray::fromHex("89504e470d0a1a0a") << "a.png" << true << true;
    // Four bytes are enough to recognise the content. The name does not have to agree with it, and
    // its case is ignored.
    QTest::newRow("png named jpg") << QByteArray::fromHex("89504e47") << "a.JPG" << true << true;
    QTest::newRow("jpeg") << QByteArray::fromHex("ffd8ffe0") << "C:\\pics\\a.jpeg" << true << true;
    QTest::newRow("text named png") << QByteArray("hello") << "a.png" << false << true;
    // These bytes begin like the JPEG row above but are one short of the four needed.
    QTest::newRow("three bytes") << QByteArray::fromHex("ffd8ff") << "a.jpg" << false << true;
    QTest::newRow("gif") << QByteArray("GIF89a") << "a.gif" << false << false;
    // The extension is taken from the last part of the path, and "avatar" has none.
    QTest::newRow("dot in folder only") << QByteArray::fromHex("89504e47") << "/x.png/avatar" << true << false;
  }
  void imageChecks() {
    QFETCH(QByteArray, head);
    QFETCH(QString, name);
    QFETCH(bool, content);
    QFETCH(bool, extension);
    QCOMPARE(pr::isImageContent(head), content);
    QCOMPARE(pr::hasImageExtension(name), extension);
  }

  void preferenceNormalisers() {
    // Spaces and case are ignored and a region is cut off, but "english" falls back to zh: the
    // language part must match whole, not just begin with en.
    const QList<std::pair<QString, QString>> ui = {{"", "zh"},        {"en", "en"},    {" EN-us ", "en"},
                                                   {"english", "zh"}, {"zh_CN", "zh"}, {"fr", "zh"}};
    for (const auto &[in, out] : ui) QCOMPARE(pr::normalizeUiLanguageCode(in), out);
    const QList<std::pair<QString, QString>> reply = {{"", "zh"},          {"zh-CN", "zh"}, {"zh_cn", "zh"},
                                                      {"ja-JP", "ja"},     {"KO", "ko"},    {"de", "zh"},
                                                      {"esperanto", "zh"}, {"fr-CA", "fr"}};
    for (const auto &[in, out] : reply) QCOMPARE(pr::normalizeReplyLanguageCode(in), out);
    const QList<std::pair<QString, QString>> theme = {
        {"dark", "dark"}, {" System ", "auto"}, {"auto", "auto"}, {"light", "light"}, {"sepia", "light"}};
    for (const auto &[in, out] : theme) QCOMPARE(pr::normalizeThemeCode(in), out);
    QCOMPARE(pr::replyLanguageLabel("ja-JP"), QStringLiteral("日语"));
    QCOMPARE(inUiLanguage(true, [] { return pr::replyLanguageLabel("ja-JP"); }), QStringLiteral("Japanese"));
    // An unsupported code is labelled as the zh fallback, whose name stays Chinese even in the
    // English interface.
    QCOMPARE(inUiLanguage(true, [] { return pr::replyLanguageLabel("de"); }), QStringLiteral("简体中文"));
    // Fractions are cut, not rounded, and the result is held between 20 and 100.
    QCOMPARE(pr::normalizeMessagePageSize(37.9), 37);
    QCOMPARE(pr::normalizeMessagePageSize(5), 20);
    QCOMPARE(pr::normalizeMessagePageSize(250), 100);
    // The language comes from the argument, not from the current interface, so no language switch
    // is needed here.
    QCOMPARE(pr::preferencesSavedText(" EN"), QStringLiteral("Preferences saved and applied immediately"));
    QCOMPARE(pr::preferencesSavedText("zh"), QStringLiteral("偏好设置已保存并立即生效"));
  }

  void storedPageSize_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("size");
    QTest::newRow("none") << QByteArray() << 20;
    QTest::newRow("stored 50") << QByteArray(R"({"message_page_size":50})") << 50;
    QTest::newRow("stored text") << QByteArray(R"({"message_page_size":" 70 "})") << 70;
    QTest::newRow("too large") << QByteArray(R"({"message_page_size":500})") << 100;
    // The lower limit and the default are both 20, so small, absent and unreadable values end
    // alike.
    QTest::newRow("too small") << QByteArray(R"({"message_page_size":3})") << 20;
    QTest::newRow("unreadable") << QByteArray(R"({"message_page_size":"many"})") << 20;
  }
  void storedPageSize() {
    QFETCH(QByteArray, settings);
    QFETCH(int, size);
    std::optional<json::object> map;
    // An empty column stands for no settings at all; the map then stays unset, as empty text could
    // not be parsed as JSON.
    if (!settings.isEmpty()) map = json::parse(settings, "settings").as_object();
    QCOMPARE(pr::storedMessagePageSize(map), size);
  }

  // The first argument wins when it is not empty, then the second, then the letter U; the first
  // character is shown in upper case.
  void initials() {
    QCOMPARE(UserInfoWidgetModel::initialsOf("", "agent01"), QStringLiteral("A"));
    QCOMPARE(UserInfoWidgetModel::initialsOf("客服小林", "agent01"), QStringLiteral("客"));
    QCOMPARE(UserInfoWidgetModel::initialsOf("", ""), QStringLiteral("U"));
    QCOMPARE(UserInfoWidgetModel::initialsOf("lin", "agent01"), QStringLiteral("L"));
  }

  // A leading v is dropped, a build of 0 or none adds no suffix, and a version that already
  // carries a build keeps it: 1.4.2+9 with build 17 stays 1.4.2+9.
  void versionText() {
    QCOMPARE(SettingsSheetModel::versionText("1.4.2", "17"), QStringLiteral("1.4.2+17"));
    QCOMPARE(SettingsSheetModel::versionText("v1.4.2", "0"), QStringLiteral("1.4.2"));
    QCOMPARE(SettingsSheetModel::versionText("1.4.2+9", "17"), QStringLiteral("1.4.2+9"));
    QCOMPARE(SettingsSheetModel::versionText("1.4.2", ""), QStringLiteral("1.4.2"));
  }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it for the test to link.
QTEST_MAIN(OperatorRulesTest)
#include "tst_operator_rules.moc"
