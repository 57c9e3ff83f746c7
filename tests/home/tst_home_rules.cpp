// The home screen's pure rules: panel and sidebar geometry, badge texts, the refusal texts
// of account selection, the contact-card entry and the readers of the AI review summary.
#include <QTest>
#include <cmath>
#include <limits>

#include "core/json/json.h"
#include "features/home/home_rules.h"
#include "test_language.h"

using namespace home_rules;

// Checks functions that turn plain values into numbers, texts and flags, so no window, server or
// clock is needed. Each check is a pair of slots: Qt Test calls the one ending in _data first to
// fill a table, then runs its partner once per row, where QFETCH reads the columns by name. Column
// names and types therefore have to agree between the two. The rows concentrate on limits, blank
// or malformed input and the order in which competing conditions win. Texts depend on a UI
// language set around the call, not passed to it.
class HomeRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // The finite rows fit the window less 652 when collapsed or less 868 when expanded, held between
  // 220 and 320. So 900 gives 248 and an expanded 1100 gives 232, while an expanded 1200 would
  // give 332 and stops at 320. The gap of 216 between the two offsets equals the sidebar's 280
  // less 64.
  void panelWidth_data() {
    QTest::addColumn<double>("window");
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<int>("width");
    QTest::newRow("collapsed 1200") << 1200.0 << true << 320;
    QTest::newRow("collapsed 900") << 900.0 << true << 248;
    QTest::newRow("collapsed 700") << 700.0 << true << 220;
    QTest::newRow("expanded 1000") << 1000.0 << false << 220;
    QTest::newRow("expanded 1100") << 1100.0 << false << 232;
    QTest::newRow("expanded 1200") << 1200.0 << false << 320;
    QTest::newRow("zero") << 0.0 << true << 220;
    // NaN fails every ordered comparison, so a bare min/max could let it through or pick either
    // limit; the rule has to land on the lower one.
    QTest::newRow("NaN") << std::nan("") << true << 220;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false << 320;
  }
  void panelWidth() {
    QFETCH(double, window);
    QFETCH(bool, collapsed);
    QFETCH(int, width);
    QCOMPARE(rightPanelWidth(window, collapsed), width);
  }

  // The limit itself belongs to the unfolded side: 1167 folds, 1168 does not.
  void sidebarFolds_data() {
    QTest::addColumn<double>("window");
    QTest::addColumn<bool>("folds");
    QTest::newRow("minimum window") << 800.0 << true;
    QTest::newRow("just below") << 1167.0 << true;
    QTest::newRow("at the width") << 1168.0 << false;
    QTest::newRow("default window") << 1280.0 << false;
    QTest::newRow("zero") << 0.0 << true;
    // NaN counts as too narrow. A plain "window < 1168" would be false here and leave the sidebar
    // open, so the direction of the comparison matters.
    QTest::newRow("NaN") << std::nan("") << true;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
  }
  void sidebarFolds() {
    QFETCH(double, window);
    QFETCH(bool, folds);
    QCOMPARE(sidebarFoldsItself(window), folds);
  }

  // v is the collapse progress from 0 to 1. The width runs linearly, 280 - 216 * v, so 0.5 gives
  // 172, and the button stays 48 to the right of that edge at 220.
  void sidebarGeometry_data() {
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("buttonX");
    QTest::newRow("expanded") << 0.0 << 280.0 << 328.0;
    QTest::newRow("half way") << 0.5 << 172.0 << 220.0;
    QTest::newRow("collapsed") << 1.0 << 64.0 << 112.0;
  }
  void sidebarGeometry() {
    QFETCH(double, v);
    QFETCH(double, width);
    QFETCH(double, buttonX);
    QCOMPARE(sidebarWidth(v), width);
    QCOMPARE(collapseButtonX(v), buttonX);
  }

  // Counts up to 0 give no text, and 99 is the last one written out. QString treats null and empty
  // as equal in a comparison, so either passes for the blank rows.
  void badge_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << qint64(-3) << "";
    QTest::newRow("zero") << qint64(0) << "";
    QTest::newRow("one") << qint64(1) << "1";
    QTest::newRow("99") << qint64(99) << "99";
    QTest::newRow("100") << qint64(100) << "99+";
    QTest::newRow("huge") << qint64(1) * 1000000 << "99+";
  }
  void badge() {
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(badgeText(count), text);
  }

  // An empty reason means the account may be opened. The status is matched without regard to case
  // or surrounding blanks, so "  ON " passes like "on".
  void refusal_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << false << true << "on" << false << "账号不存在或已解绑，请刷新账号列表后重试";
    QTest::newRow("missing en") << false << true << "on" << true
                                << "The account does not exist or has been unbound. Refresh the account list and try "
                                   "again.";
    // With both faults present the missing login is reported, not the ban: the status is only
    // consulted for a signed-in account.
    QTest::newRow("signed out before status") << true << false << "ban" << false << "账号未登录，暂不支持打开聊天面板";
    QTest::newRow("on") << true << true << "on" << false << "";
    QTest::newRow("ON with blanks") << true << true << "  ON " << true << "";
    QTest::newRow("off") << true << true << "off" << false << "账号当前离线，请先恢复在线状态";
    QTest::newRow("expired en") << true << true << "Expired" << true
                                << "The account has expired. Renew it before opening chat.";
    QTest::newRow("arrears") << true << true << "arrears" << false << "账号处于欠费状态，请先处理欠费";
    QTest::newRow("ban en") << true << true << "ban" << true << "The account has been banned and cannot enter chat.";
    // Trimming serves the matching only; an unrecognised status is quoted in the message with its
    // blanks and case as stored.
    QTest::newRow("other keeps the stored form") << true << true << " Frozen " << false
                                                 << "账号状态异常（ Frozen ），暂不支持打开聊天";
    QTest::newRow("other en") << true << true << "locked" << true
                              << "The account status is abnormal (locked) and chat cannot be opened yet.";
  }
  void refusal() {
    QFETCH(bool, exists);
    QFETCH(bool, loggedIn);
    QFETCH(QString, status);
    QFETCH(bool, english);
    QFETCH(QString, reason);
    // The language has to be in force before the call, since accountRefusalReason takes no
    // language argument. The object needs its name: an unnamed temporary would be destroyed at the
    // end of this line.
    const UiLanguage language(english);
    QCOMPARE(accountRefusalReason(exists, loggedIn, status), reason);
  }

  // The name is trimmed before use, and one that is blank after trimming is replaced by a generic
  // name in the current language. The reason is passed in as "R" to show that it is appended
  // unchanged.
  void refusalMessage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("message");
    QTest::newRow("named") << " shop_a " << false << "shop_a 当前不可打开聊天面板：R";
    QTest::newRow("blank zh") << "  " << false << "当前账号 当前不可打开聊天面板：R";
    QTest::newRow("blank en") << "" << true << "Current account cannot open the chat panel: R";
  }
  void refusalMessage() {
    QFETCH(QString, name);
    QFETCH(bool, english);
    QFETCH(QString, message);
    const UiLanguage language(english);
    QCOMPARE(accountRefusalMessage(name, QStringLiteral("R")), message);
  }

  void panelTitles_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("card") << "contact-card" << "名片管理" << "Contact card";
    QTest::newRow("ai") << "auto-reply" << "AI 自动回复" << "AI auto-reply";
    QTest::newRow("inbox") << "workstation-notifications" << "内部消息" << "Internal notices";
    QTest::newRow("unknown") << "settings" << "" << "";
  }
  // Each row asks for the same id under both languages, with the lookup inside the callable so
  // that it runs while that language is set. An unknown id gives an empty title in both.
  void panelTitles() {
    QFETCH(QString, id);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QCOMPARE(inUiLanguage(false, [&] { return rightPanelTitle(id); }), zh);
    QCOMPARE(inUiLanguage(true, [&] { return rightPanelTitle(id); }), en);
  }

  // Numbers are cut toward zero, so -3.9 gives -3 where rounding down would give -4. Text is
  // trimmed but must then be a whole number: "3.5" gives 0 although the number 3.9 gives 3. Other
  // kinds give 0, and true does not count as 1.
  void intValue_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("value");
    QTest::newRow("integer") << QByteArray("7") << qint64(7);
    QTest::newRow("negative") << QByteArray("-2") << qint64(-2);
    QTest::newRow("number truncated") << QByteArray("3.9") << qint64(3);
    QTest::newRow("negative number truncated") << QByteArray("-3.9") << qint64(-3);
    QTest::newRow("text") << QByteArray("\"3\"") << qint64(3);
    QTest::newRow("text with blanks") << QByteArray("\" 3 \"") << qint64(3);
    QTest::newRow("decimal text") << QByteArray("\"3.5\"") << qint64(0);
    QTest::newRow("null") << QByteArray("null") << qint64(0);
    QTest::newRow("bool") << QByteArray("true") << qint64(0);
    QTest::newRow("map") << QByteArray("{}") << qint64(0);
  }
  void intValue() {
    QFETCH(QByteArray, json);
    QFETCH(qint64, value);
    const json::value v = json::parse(json);
    QCOMPARE(toIntValue(&v), value);
  }

  // The count is read as leniently as in toIntValue, but a negative one becomes 0 here, while
  // toIntValue keeps the sign.
  void pendingCount_data() {
    QTest::addColumn<QByteArray>("summary");
    QTest::addColumn<qint64>("count");
    QTest::newRow("text 3") << QByteArray(R"({"pending_review_count":"3"})") << qint64(3);
    QTest::newRow("negative gives 0") << QByteArray(R"({"pending_review_count":-2})") << qint64(0);
    QTest::newRow("empty map") << QByteArray("{}") << qint64(0);
    QTest::newRow("not a map") << QByteArray("[1]") << qint64(0);
    QTest::newRow("missing key") << QByteArray(R"({"tiktok_account_id":"1"})") << qint64(0);
    QTest::newRow("unreadable") << QByteArray(R"({"pending_review_count":"many"})") << qint64(0);
  }
  void pendingCount() {
    QFETCH(QByteArray, summary);
    QFETCH(qint64, count);
    const json::value v = json::parse(summary);
    QCOMPARE(pendingReviewCount(&v), count);
    // A null pointer stands for having no summary at all and must give 0 as well. It does not
    // depend on the row.
    QCOMPARE(pendingReviewCount(nullptr), qint64(0));
  }

  // The id inside account_summary wins over the outer account_id, so the first row gives "5" and
  // not "9". A blank or absent inner id falls back to the outer one. Ids may come as numbers or
  // text and are returned as trimmed text.
  void statusEventAccount_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("account");
    QTest::newRow("summary id") << QByteArray(R"({"account_id":"9","account_summary":{"tiktok_account_id":" 5 "}})")
                                << "5";
    QTest::newRow("numeric summary id") << QByteArray(R"({"account_summary":{"tiktok_account_id":5}})") << "5";
    QTest::newRow("blank summary id falls back")
        << QByteArray(R"({"account_id":" 9","account_summary":{"tiktok_account_id":"  "}})") << "9";
    QTest::newRow("no summary") << QByteArray(R"({"account_id":9})") << "9";
    QTest::newRow("nothing") << QByteArray(R"({"account_summary":[]})") << "";
  }
  void statusEventAccount() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, account);
    // as_object() is called without checking the kind, so the payload of each row has to be a map
    // at its top level.
    QCOMPARE(statusEventAccountId(json::parse(payload).as_object()), account);
  }

  // Either side is enough to make a notice: a blank id or a reserved one, compared after trimming
  // and ignoring case. The whole id has to match, so "system-2" stays an ordinary conversation.
  void noticeConversation_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("conversation");
    QTest::addColumn<bool>("notice");
    QTest::newRow("ordinary") << "12" << "c-1" << false;
    QTest::newRow("empty conversation") << "12" << " " << true;
    QTest::newRow("empty account") << "" << "c-1" << true;
    QTest::newRow("system account") << " System " << "c-1" << true;
    QTest::newRow("supervisor") << "12" << "SUPERVISOR" << true;
    QTest::newRow("broadcast demo") << "12" << " broadcast-demo " << true;
    QTest::newRow("look-alike") << "12" << "system-2" << false;
  }
  void noticeConversation() {
    QFETCH(QString, account);
    QFETCH(QString, conversation);
    QFETCH(bool, notice);
    QCOMPARE(isNoticeConversation(account, conversation), notice);
  }

  // The lack of a conversation is decided first, then the notice, which disables the entry even
  // with a ready, viewable card. After that the entry stays enabled whatever the card's state,
  // including restricted and error. No language is set here, so the Chinese tooltips also rely on
  // the earlier checks not leaving English behind.
  void contactCard_data() {
    QTest::addColumn<bool>("has");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("canView");
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("attention");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("no conversation") << false << false << "" << false << false << false << false << false
                                     << "请先选择一个会话";
    QTest::newRow("notice") << true << true << "ready" << true << true << false << false << false
                            << "内部通知不支持名片";
    // The one row that asks for attention. Opening the panel or losing the right to view, as in
    // the next two rows, ends it and brings back the plain tooltip.
    QTest::newRow("card, panel closed: breathes") << true << false << "ready" << true << true << false << true << true
                                                  << "已建档，点击打开名片管理";
    QTest::newRow("card, panel open: still") << true << false << "ready" << true << true << true << true << false
                                             << "打开名片管理";
    QTest::newRow("card not viewable") << true << false << "ready" << true << false << false << true << false
                                       << "打开名片管理";
    QTest::newRow("empty") << true << false << "empty" << false << false << false << true << false
                           << "当前会话尚未创建名片";
    QTest::newRow("restricted") << true << false << "restricted" << false << false << false << true << false
                                << "当前客服无查看名片权限";
    QTest::newRow("loading") << true << false << "loading" << false << false << false << true << false
                             << "正在同步当前会话名片状态";
    QTest::newRow("error") << true << false << "error" << false << false << false << true << false
                           << "名片状态加载失败，点击可尝试重新打开";
    QTest::newRow("nothing known") << true << false << "" << false << false << false << true << false
                                   << "打开名片管理";
  }
  void contactCard() {
    QFETCH(bool, has);
    QFETCH(bool, notice);
    QFETCH(QString, kind);
    QFETCH(bool, exists);
    QFETCH(bool, canView);
    QFETCH(bool, panelOpen);
    QFETCH(bool, enabled);
    QFETCH(bool, attention);
    QFETCH(QString, tooltip);
    // Five of the six arguments are bools, so two swapped ones would still compile; keep them in
    // the order of the columns.
    const ContactCardEntry e = contactCardEntry(has, notice, kind, exists, canView, panelOpen);
    QCOMPARE(e.enabled, enabled);
    QCOMPARE(e.attention, attention);
    QCOMPARE(e.tooltip, tooltip);
  }

  // The strength climbs to 1 at half the cycle and is back at 0 at its end, so a repeated cycle
  // joins without a jump.
  void breath_data() {
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("b");
    QTest::newRow("start") << 0.0 << 0.0;
    QTest::newRow("quarter") << 0.25 << 0.5;
    QTest::newRow("peak") << 0.5 << 1.0;
    QTest::newRow("end") << 1.0 << 0.0;
  }
  void breath() {
    QFETCH(double, p);
    QFETCH(double, b);
    // An absolute tolerance is used because QCOMPARE's fuzzy test for doubles is relative: against
    // an expected 0 even a tiny rounding remainder would fail.
    QVERIFY(std::abs(breathStrength(p) - b) < 1e-9);
  }
};

// The class with Q_OBJECT lives in a .cpp file, so the moc output has to be included after it;
// without that the link fails on the missing meta-object code.
QTEST_MAIN(HomeRulesTest)
#include "tst_home_rules.moc"
