// The TikTok workspace's pure rules: which screen shows, the layout by width, the overview
// handle, the account card's chips and values, why adding a conversation is refused, and
// the sizes of the add-conversation dialog and sheet.
#include <QTest>
#include <cmath>
#include <limits>

#include "core/json/json.h"
#include "features/home/tiktok_workspace/tiktok_workspace_rules.h"
#include "test_language.h"

using namespace tiktok_workspace;

namespace {
// An account with a fixed id and name; login and status are what the chip and refusal rules are
// tested on, and cardValues() fills in the rest.
Account account(bool loggedIn, const QString &status) {
  Account a;
  a.id = QStringLiteral("2001");
  a.username = QStringLiteral("shop");
  a.isLoggedIn = loggedIn;
  a.status = status;
  return a;
}
// Null stands for "no status map at all", which differs from an empty object. Other text has to be
// a JSON object.
std::optional<boost::json::object> statusMap(const char *text) {
  if (!text) return std::nullopt;
  return boost::json::parse(text).as_object();
}
}  // namespace

// Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row,
// fetching the columns by name. A row's values must follow the order and types of the addColumn
// calls, since a mismatch stops the test at run time. Where a rule gives text, the rows mostly
// carry both languages, and the slot evaluates the rule once in each. The order in which a rule
// checks its conditions is fixed by rows that meet two conditions at once.
class TikTokWorkspaceRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // The order expected is send permission, add permission, login, then account status. Status is
  // compared without regard to case or surrounding spaces, so "  ON " is allowed like "on".
  void disabledReason_data() {
    QTest::addColumn<bool>("canSend");
    QTest::addColumn<bool>("canAdd");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    // No reason means adding is allowed. QCOMPARE takes a null and an empty QString as equal, so
    // the rule may return either.
    const QString none;
    QTest::newRow("allowed") << true << true << true << "on" << none << none;
    QTest::newRow("on in capitals with spaces") << true << true << true << "  ON " << none << none;
    // Both permissions are missing here and the send message is expected, which puts that check
    // ahead of the add permission.
    QTest::newRow("no send (and no add) permission")
        << false << false << true << "on" << "当前客服账号没有发送消息权限，暂时无法添加会话"
        << "This support account cannot send messages, so adding conversations is unavailable.";
    QTest::newRow("no add permission") << true << false << true << "on" << "当前客服账号没有添加会话权限，暂时无法使用该入口"
                                       << "This support account cannot add conversations from this entry right now.";
    // Login is checked before status: a banned account that is also signed out is reported as
    // signed out.
    QTest::newRow("signed out before ban")
        << true << true << false << "ban" << "当前 TikTok 账号未登录，暂时无法添加会话"
        << "This TikTok account is signed out, so adding conversations is unavailable.";
    QTest::newRow("Off") << true << true << true << "Off" << "当前 TikTok 账号离线，暂时无法添加会话"
                         << "This TikTok account is offline, so adding conversations is unavailable.";
    QTest::newRow("expired") << true << true << true << "expired" << "当前 TikTok 账号已过期，暂时无法添加会话"
                             << "This TikTok account has expired, so adding conversations is unavailable.";
    QTest::newRow("arrears") << true << true << true << " arrears" << "当前 TikTok 账号欠费，暂时无法添加会话"
                             << "This TikTok account is overdue, so adding conversations is unavailable.";
    QTest::newRow("ban") << true << true << true << "BAN" << "当前 TikTok 账号已封禁，暂时无法添加会话"
                         << "This TikTok account is banned, so adding conversations is unavailable.";
    QTest::newRow("other") << true << true << true << "frozen" << "当前 TikTok 账号状态异常，暂时无法添加会话"
                           << "This TikTok account is not in a valid state, so adding conversations is unavailable.";
    // An empty status is not taken for "on"; it gets the same text as an unknown one such as
    // "frozen".
    QTest::newRow("empty status") << true << true << true << "" << "当前 TikTok 账号状态异常，暂时无法添加会话"
                                  << "This TikTok account is not in a valid state, so adding conversations is unavailable.";
  }
  void disabledReason() {
    QFETCH(bool, canSend);
    QFETCH(bool, canAdd);
    QFETCH(bool, loggedIn);
    QFETCH(QString, status);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    const Account a = account(loggedIn, status);
    // The rule is called inside the lambda because its text is made in the language in force at
    // that moment; calling it beforehand would test the wrong language.
    QCOMPARE(inUiLanguage(false, [&] { return startConversationDisabledReason(a, canSend, canAdd); }), zh);
    QCOMPARE(inUiLanguage(true, [&] { return startConversationDisabledReason(a, canSend, canAdd); }), en);
  }

  // Covers each status with a chip of its own, plus one unknown value that falls back to "Status
  // issue" in a neutral tone.
  void accountStateChip_data() {
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QString>("icon");
    // Being signed out outranks the status: "on" still gives the signed-out chip, with a lock in
    // place of the shield the other rows expect.
    QTest::newRow("signed out, status on") << false << "on" << "未登录" << "Signed out" << "neutral" << "lock";
    QTest::newRow("on") << true << " On " << "账号在线" << "Account online" << "primary" << "shield_check";
    QTest::newRow("off") << true << "off" << "账号离线" << "Account offline" << "neutral" << "shield_check";
    QTest::newRow("expired") << true << "EXPIRED" << "账号过期" << "Account expired" << "warning" << "shield_check";
    QTest::newRow("arrears") << true << "arrears" << "账号欠费" << "Account overdue" << "warning" << "shield_check";
    QTest::newRow("ban") << true << " ban " << "账号封禁" << "Account banned" << "error" << "shield_check";
    QTest::newRow("other") << true << "paused" << "状态异常" << "Status issue" << "neutral" << "shield_check";
  }
  void accountStateChip() {
    QFETCH(bool, loggedIn);
    QFETCH(QString, status);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QFETCH(QString, tone);
    QFETCH(QString, icon);
    const Account a = account(loggedIn, status);
    // The Chinese pass compares the whole chip, tone and icon included; the English pass compares
    // the label alone, as the language is expected to change nothing else.
    QCOMPARE(inUiLanguage(false, [&] { return accountState(a); }), (StateChip{zh, tone, icon}));
    QCOMPARE(inUiLanguage(true, [&] { return accountState(a); }).label, en);
  }

  // The groups overlap, so their order matters: a needed refresh comes before connected and before
  // errors, and whatever fits no group ends as pending init. The status is matched in any case and
  // with spaces around it, as " DIRECT " shows.
  void dmChip_data() {
    QTest::addColumn<QByteArray>("map");  // empty: none
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("tone");
    QTest::addColumn<QString>("icon");
    const QString refreshZh = "DM 待刷新", refreshEn = "DM needs refresh";
    const QString issueZh = "DM 异常", issueEn = "DM issue";
    const QString okZh = "DM 已连接", okEn = "DM connected";
    const QString busyZh = "DM 连接中", busyEn = "DM connecting";
    const QString initZh = "DM 待初始化", initEn = "DM pending init";
    // Having no map and having a map without fields are separate inputs with the same expected
    // chip.
    QTest::newRow("none") << QByteArray() << initZh << initEn << "neutral" << "hourglass";
    QTest::newRow("empty map") << QByteArray("{}") << initZh << initEn << "neutral" << "hourglass";
    // "disconnected" contains "connected", so a plain search for that word would wrongly show this
    // line as connected.
    QTest::newRow("disconnected") << QByteArray(R"({"status":"disconnected"})") << issueZh << issueEn << "error" << "error";
    // The refresh flag wins over a working connection: without it, the status "connected" would
    // give the success chip.
    QTest::newRow("connected, need_refresh 1") << QByteArray(R"({"status":"connected","need_refresh":1})") << refreshZh
                                               << refreshEn << "warning" << "key_off";
    QTest::newRow("need_refresh true") << QByteArray(R"({"status":"direct","need_refresh":true})") << refreshZh
                                       << refreshEn << "warning" << "key_off";
    // The flag counts as the number 1 or the boolean true. The text "true" is ignored here, so the
    // status decides, and the number 2 in the next row is ignored too.
    QTest::newRow("need_refresh text alone") << QByteArray(R"({"status":"connected","need_refresh":"true"})") << okZh
                                             << okEn << "success" << "broadcast";
    QTest::newRow("need_refresh 2") << QByteArray(R"({"need_refresh":2})") << initZh << initEn << "neutral"
                                    << "hourglass";
    QTest::newRow("refreshing") << QByteArray(R"({"status":"Refreshing"})") << refreshZh << refreshEn << "warning"
                                << "key_off";
    // This status alone would be an error, but a reason that speaks of a credential turns it into
    // a refresh, so the refresh check has to run before the error check.
    QTest::newRow("credential reason") << QByteArray(R"({"status":"error","reason":"Credential expired"})")
                                       << refreshZh << refreshEn << "warning" << "key_off";
    QTest::newRow("direct") << QByteArray(R"({"status":" DIRECT "})") << okZh << okEn << "success" << "broadcast";
    QTest::newRow("online") << QByteArray(R"({"status":"online"})") << okZh << okEn << "success" << "broadcast";
    // Like "disconnected", this word holds "connect" within it and still must not count as
    // connected.
    QTest::newRow("reconnecting") << QByteArray(R"({"status":"reconnecting"})") << busyZh << busyEn << "primary"
                                  << "sync";
    QTest::newRow("pending") << QByteArray(R"({"status":"pending"})") << busyZh << busyEn << "primary" << "sync";
    // There is no status here: the message text is searched as well, in any case, and "Retry" is
    // enough for the connecting chip.
    QTest::newRow("retry message only") << QByteArray(R"({"message":"will Retry soon"})") << busyZh << busyEn
                                        << "primary" << "sync";
    QTest::newRow("failed status") << QByteArray(R"({"status":"failed"})") << issueZh << issueEn << "error" << "error";
    // "idle" says nothing by itself; the word "error" in the reason makes this an issue.
    QTest::newRow("error reason") << QByteArray(R"({"status":"idle","reason":"socket error"})") << issueZh << issueEn
                                  << "error" << "error";
    QTest::newRow("degraded") << QByteArray(R"({"status":"degraded"})") << initZh << initEn << "neutral" << "hourglass";
    QTest::newRow("numeric status") << QByteArray(R"({"status":3})") << initZh << initEn << "neutral" << "hourglass";
    // A status that is neither text nor number must be passed over without a throw, even though
    // the array holds a word that would otherwise match.
    QTest::newRow("status not text") << QByteArray(R"({"status":["connected"]})") << initZh << initEn << "neutral"
                                     << "hourglass";
  }
  void dmChip() {
    QFETCH(QByteArray, map);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QFETCH(QString, tone);
    QFETCH(QString, icon);
    // constData() of an empty QByteArray points to an empty string, not to null, and the JSON
    // parser would reject that; the empty row is therefore turned into null by hand.
    const auto status = statusMap(map.isEmpty() ? nullptr : map.constData());
    QCOMPARE(inUiLanguage(false, [&] { return dmConnectionState(status); }), (StateChip{zh, tone, icon}));
    QCOMPARE(inUiLanguage(true, [&] { return dmConnectionState(status); }).label, en);
  }

  // `loaded` is the number of accounts held and `found` tells whether the selected id is among
  // them. The rows cross these with a running load, since the same gap means "wait" during a load
  // and "empty" after it.
  void chooseView_data() {
    QTest::addColumn<bool>("canView");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("view");
    // Everything else here would allow another view: a load is running and the selected account is
    // found.
    QTest::newRow("no permission beats everything") << false << true << 0 << "2001" << true << "permission";
    QTest::newRow("loading, none held, nothing selected") << true << true << 0 << "" << false << "loading";
    // With accounts already held and nothing selected, there is nothing to wait for, so a reload
    // does not bring the loading view back.
    QTest::newRow("loading, some held, nothing selected") << true << true << 3 << "" << false << "empty";
    // The selected account may still arrive with the running load, so this waits; the same input
    // with the load finished is "empty" three rows below.
    QTest::newRow("loading, selected not yet held") << true << true << 3 << "2009" << false << "loading";
    QTest::newRow("loading, selected held") << true << true << 3 << "2001" << true << "workspace";
    QTest::newRow("loaded, selected held") << true << false << 3 << "2001" << true << "workspace";
    QTest::newRow("loaded, selected missing") << true << false << 3 << "2009" << false << "empty";
    // An id of spaces is trimmed to no selection. The next row shows why that matters: taken as a
    // real id, it would give "loading" during a load.
    QTest::newRow("blank id is no selection") << true << false << 3 << "   " << false << "empty";
    QTest::newRow("blank id while loading with accounts") << true << true << 3 << "  " << false << "empty";
  }
  void chooseView() {
    QFETCH(bool, canView);
    QFETCH(bool, loading);
    QFETCH(int, loaded);
    QFETCH(QString, id);
    QFETCH(bool, found);
    QFETCH(QString, view);
    // The namespace is needed: inside this class the plain name finds the test slot and hides the
    // rule.
    QCOMPARE(viewName(tiktok_workspace::chooseView({canView, loading, loaded, id, found})), view);
  }

  // The slot passes store counts of 5, 2 and 17. They come back when nothing is selected; for an
  // id that is not held they must not appear, as they would seem to belong to that account.
  void emptyFigures_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("online");
    QTest::addColumn<qint64>("unread");
    QTest::newRow("nothing selected: the store's counts") << "" << qint64(5) << qint64(2) << qint64(17);
    QTest::newRow("spaces count as nothing") << "   " << qint64(5) << qint64(2) << qint64(17);
    QTest::newRow("an id that is not held: zeros") << "2009" << qint64(0) << qint64(0) << qint64(0);
  }
  void emptyFigures() {
    QFETCH(QString, id);
    QFETCH(qint64, total);
    QFETCH(qint64, online);
    QFETCH(qint64, unread);
    QCOMPARE(emptySelectionFigures(id, 5, 2, 17), (EmptySelectionFigures{total, online, unread}));
  }

  // The wide layout starts at exactly 1388, and the row of 1387.5 shows that a fractional width is
  // not rounded up to it.
  void layoutByWidth_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("compact");
    QTest::newRow("1387") << 1387.0 << true;
    QTest::newRow("1387.5") << 1387.5 << true;
    QTest::newRow("1388") << 1388.0 << false;
    QTest::newRow("1920") << 1920.0 << false;
    QTest::newRow("0") << 0.0 << true;
    // Each comparison with NaN is false, so a rule written as "below 1388 is compact" would fail
    // here while "not at least 1388" passes.
    QTest::newRow("NaN") << std::nan("") << true;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
  }
  void layoutByWidth() {
    QFETCH(double, width);
    QFETCH(bool, compact);
    QCOMPARE(isCompactLayout(width), compact);
  }

  // The argument is true while the panel is collapsed: the handle then stands at 4 and offers to
  // expand, otherwise it stands at 346 and offers to hide the panel.
  void overviewHandle() {
    QCOMPARE(overviewHandleX(true), 4.0);
    QCOMPARE(overviewHandleX(false), 346.0);
    QCOMPARE(inUiLanguage(false, [] { return overviewHandleTooltip(true); }), QStringLiteral("展开账号面板"));
    QCOMPARE(inUiLanguage(true, [] { return overviewHandleTooltip(false); }), QStringLiteral("Hide account panel"));
    QCOMPARE(inUiLanguage(true, [] { return overviewHandleLabel(true); }), QStringLiteral("Account panel"));
    QCOMPARE(inUiLanguage(false, [] { return overviewHandleLabel(false); }), QStringLiteral("收起面板"));
  }

  // The expected dialog is the window less 48 in width and 40 in height, capped at 920 by 780 and
  // floored at 0. For 700 by 500 that is 652 by 460.
  void hostSizes_data() {
    QTest::addColumn<double>("windowWidth");
    QTest::addColumn<double>("windowHeight");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("dialogWidth");
    QTest::addColumn<double>("dialogHeight");
    // 820 is the edge of two rules: the sheet factor drops to 0.84 from here on, and 820 less 40
    // just reaches the height cap of 780. One pixel less gives 0.9 and 779.
    QTest::newRow("820 high") << 1000.0 << 820.0 << 0.84 << 920.0 << 780.0;
    QTest::newRow("819 high") << 1000.0 << 819.0 << 0.9 << 920.0 << 779.0;
    QTest::newRow("large window capped") << 2560.0 << 1440.0 << 0.84 << 920.0 << 780.0;
    QTest::newRow("small window keeps margins") << 700.0 << 500.0 << 0.9 << 652.0 << 460.0;
    // 30 less either margin is below zero, and a negative size must not reach the layout.
    QTest::newRow("tiny window never negative") << 30.0 << 30.0 << 0.9 << 0.0 << 0.0;
  }
  void hostSizes() {
    QFETCH(double, windowWidth);
    QFETCH(double, windowHeight);
    QFETCH(double, factor);
    QFETCH(double, dialogWidth);
    QFETCH(double, dialogHeight);
    QCOMPARE(sheetHeightFactor(windowHeight), factor);
    const Size s = dialogContentSize(windowWidth, windowHeight);
    QCOMPARE(s.width, dialogWidth);
    QCOMPARE(s.height, dialogHeight);
  }

  // The values are trimmed before use. The area pill depends on the label as well: with neither it
  // stays empty, while a label without an area brings up the "not set" text.
  void cardValues_data() {
    QTest::addColumn<QString>("tiktokId");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("areaCode");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("idLine");
    QTest::addColumn<QString>("areaPill");
    QTest::addColumn<QString>("labelPill");
    // In English the area is shown by an English name although the account carries a Chinese one;
    // the lower-case code must do as well as "US". In Chinese the account's own name is kept, as
    // the next row shows.
    QTest::newRow("id and area") << " shop.one " << "美国" << "us" << "" << true << "@shop.one" << "United States" << "";
    QTest::newRow("area in Chinese") << "x" << " 美国 " << "US" << "" << false << "@x" << "美国" << "";
    QTest::newRow("no id") << "  " << "" << "" << "" << false << "未配置 TikTok ID" << "" << "";
    QTest::newRow("no id, English") << "" << "" << "" << "" << true << "TikTok ID not configured" << "" << "";
    QTest::newRow("label without area") << "x" << " " << "" << " VIP " << false << "@x" << "地区未设置" << "VIP";
    QTest::newRow("label without area, English") << "x" << "" << "" << "VIP" << true << "@x" << "Region not set"
                                                 << "VIP";
  }
  void cardValues() {
    QFETCH(QString, tiktokId);
    QFETCH(QString, area);
    QFETCH(QString, areaCode);
    QFETCH(QString, label);
    QFETCH(bool, english);
    QFETCH(QString, idLine);
    QFETCH(QString, areaPill);
    QFETCH(QString, labelPill);
    Account a = account(true, "on");
    a.tiktokId = tiktokId;
    a.areaName = area;
    a.areaCode = areaCode;
    a.labelName = label;
    // The language holds until the slot returns, so the three texts below are all made under it,
    // and Chinese is back before the next row.
    const UiLanguage language(english);
    QCOMPARE(tiktokIdLine(a), idLine);
    QCOMPARE(areaPillText(a), areaPill);
    QCOMPARE(labelPillText(a), labelPill);
  }

  // The initial is the first character after trimming, in upper case; a name of spaces alone falls
  // back to "T".
  void initials_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initial");
    QTest::newRow("latin") << "  shop" << "S";
    QTest::newRow("empty") << "   " << "T";
    QTest::newRow("chinese") << "小店" << "小";
    // The expected initial is two code points that take four QChars. Taking the first QChar would
    // leave half a surrogate pair, and taking one code point would lose the second part of the
    // emoji.
    QTest::newRow("emoji is one grapheme") << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD shop")
                                           << QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
  }
  void initials() {
    QFETCH(QString, name);
    QFETCH(QString, initial);
    QCOMPARE(avatarInitial(name), initial);
  }

  // The name is passed through as given, and the number follows it without a thousands separator:
  // 1234 stays "1234". Zero is still written out, but it is not highlighted.
  void metrics() {
    QCOMPARE(infoMetricText(QStringLiteral("账号总数"), 0), QStringLiteral("账号总数 0"));
    QCOMPARE(infoMetricText(QStringLiteral("Unread"), 1234), QStringLiteral("Unread 1234"));
    QVERIFY(!metricHighlighted(0));
    QVERIFY(metricHighlighted(7));
  }
};

// The rules need no window or GUI application, so this main creates a QCoreApplication and the
// suite runs without a display.
QTEST_GUILESS_MAIN(TikTokWorkspaceRulesTest)
#include "tst_tiktok_workspace_rules.moc"
