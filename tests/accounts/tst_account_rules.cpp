// Rules the account screens rely on, as pure functions: filters and counts, footer and
// copy texts, DM-line status, tags, proxy and region texts, reorder indices, number and
// time formats, and the profile editor's locks, bio rule, update list and failure summary.
#include <QTest>

#include "core/json/json.h"
#include "core/models/account.h"
#include "core/models/account_rules.h"
#include "core/utils/account_display.h"
#include "test_language.h"

using namespace account_rules;
using namespace account_display;

namespace {
// Builds an account through the real JSON path, so a key left out of the text reaches fromJson as
// absent rather than as a default set by the test. The text has to be a JSON object, because
// as_object() is called on the parse result without a check.
Account acc(const char *text) { return Account::fromJson(json::parse(QByteArray(text)).as_object()); }
// Reduces a list to its ids in list order. Comparing the result with QCOMPARE therefore checks
// both which accounts pass a filter and that they keep their original order.
QStringList ids(const QList<Account> &list) {
  QStringList out;
  for (const auto &a : list) out << a.id;
  return out;
}
// Five accounts whose gaps matter as much as their values: 2 and 4 have no isLoggedIn, 3 has no
// type, email or area, and 4 carries an unknown status and an empty area name. Many expected ids,
// counts and texts below are worked out from this list, and some tests pick entries by position,
// so add new accounts at the end and recheck the totals.
QList<Account> sample() {
  return {
      acc("{\"id\":\"1\",\"name\":\"alice\",\"tkId\":\"AliceTT\",\"email\":\"a@x.io\",\"areaName\":\"美国\",\"status\":"
          "\"on\",\"isLoggedIn\":true,\"type\":\"business\"}"),
      acc("{\"id\":\"2\",\"name\":\"bob\",\"tkId\":\"bob2\",\"areaName\":\"英国\",\"status\":\"off\",\"type\":"
          "\"personal\"}"),
      acc("{\"id\":\"3\",\"name\":\"carol\",\"alias\":\"Shop Carol\",\"status\":\"expired\",\"isLoggedIn\":true}"),
      acc("{\"id\":\"4\",\"name\":\"dave\",\"status\":\"weird\",\"type\":\"creator\",\"areaName\":\"\"}"),
      acc("{\"id\":\"5\",\"name\":\"eve\",\"status\":\"on\",\"isLoggedIn\":true,\"areaName\":\"美国\",\"type\":"
          "\"ordinary\"}"),
  };
}
}  // namespace

// Qt Test runs the private slots as tests, and a slot named like another plus _data supplies the
// rows for it. Expectations written without inUiLanguage are in Chinese, the language in force by
// default here; inUiLanguage(true, ...) evaluates its callback in English and hands back the
// result.
class AccountRulesTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row sets the five filter fields, then gives the ids that should remain and the number of
  // fields that count as active. A field is neutral at "all" for login, type and area, and at the
  // empty string for status and search.
  void filtering_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("activeCount");
    QTest::newRow("none") << "all"
                          << ""
                          << "all"
                          << "all"
                          << "" << QStringList{"1", "2", "3", "4", "5"} << 0;
    QTest::newRow("logged") << "logged"
                            << ""
                            << "all"
                            << "all"
                            << "" << QStringList{"1", "3", "5"} << 1;
    // Accounts 2 and 4 have no isLoggedIn key at all, so a missing flag has to read as not logged
    // in.
    QTest::newRow("unlogged") << "unlogged"
                              << ""
                              << "all"
                              << "all"
                              << "" << QStringList{"2", "4"} << 1;
    QTest::newRow("status exact") << "all"
                                  << "on"
                                  << "all"
                                  << "all"
                                  << "" << QStringList{"1", "5"} << 1;
    // The ordinary filter takes "personal" (2), a missing type (3) and "ordinary" (5), but not
    // "creator" (4). typeCounts groups differently: there account 4 does fall under ordinary, so
    // the filter and the count can disagree by design of these expectations.
    QTest::newRow("ordinary incl absent+personal") << "all"
                                                   << ""
                                                   << "ordinary"
                                                   << "all"
                                                   << "" << QStringList{"2", "3", "5"} << 1;
    QTest::newRow("business") << "all"
                              << ""
                              << "business"
                              << "all"
                              << "" << QStringList{"1"} << 1;
    QTest::newRow("area") << "all"
                          << ""
                          << "all"
                          << "美国"
                          << "" << QStringList{"1", "5"} << 1;
    // Matching ignores case: "ALICE" finds account 1, whose name is "alice" and whose TikTok id is
    // "AliceTT".
    QTest::newRow("search case-insensitive") << "all"
                                             << ""
                                             << "all"
                                             << "all"
                                             << "ALICE" << QStringList{"1"} << 1;
    QTest::newRow("search tiktok id") << "all"
                                      << ""
                                      << "all"
                                      << "all"
                                      << "bob2" << QStringList{"2"} << 1;
    // "shop" is found only in the alias "Shop Carol"; the name of account 3 is "carol", so the
    // alias has to be searched as well as the name.
    QTest::newRow("search alias") << "all"
                                  << ""
                                  << "all"
                                  << "all"
                                  << "shop" << QStringList{"3"} << 1;
    QTest::newRow("search area") << "all"
                                 << ""
                                 << "all"
                                 << "all"
                                 << "英国" << QStringList{"2"} << 1;
    // A single space is a real search term. It matches only the alias "Shop Carol", and it counts
    // as one active filter; trimming the term would return all five accounts and a count of 0.
    QTest::newRow("search space untrimmed") << "all"
                                            << ""
                                            << "all"
                                            << "all"
                                            << " " << QStringList{"3"} << 1;
    // All conditions must hold together. Logged in leaves 1, 3 and 5; status "on" leaves 1 and 5;
    // ordinary drops 1, which is a business account; the area and the letter "e" then keep 5,
    // named "eve". All five fields are set, so the active count is 5.
    QTest::newRow("combined") << "logged"
                              << "on"
                              << "ordinary"
                              << "美国"
                              << "e" << QStringList{"5"} << 5;
  }
  void filtering() {
    QFETCH(QString, login);
    QFETCH(QString, status);
    QFETCH(QString, type);
    QFETCH(QString, area);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    QFETCH(int, activeCount);
    // Aggregate initialisation goes by position, so the order login, status, type, area, search
    // must match the member order of AccountFilter. The fields set here are all strings, so a swap
    // would still compile.
    AccountFilter f{login, status, type, area, search};
    QCOMPARE(ids(filterAccounts(sample(), f)), expected);
    QCOMPARE(f.activeFilterCount(), activeCount);
    QCOMPARE(f.hasActiveFilter(), activeCount > 0);
  }

  // Checks the numbers offered next to the filter choices, all derived from the same sample list.
  void counts() {
    const auto list = sample();
    // Areas come out once each and in order of first appearance: 美国 belongs to accounts 1 and 5
    // but is listed once, ahead of 英国 from account 2.
    QCOMPARE(availableAreas(list), (QStringList{"美国", "英国"}));  // empty name not offered
    const auto s = statusCounts(list);
    QCOMPARE(s.value("on"), 2);
    QCOMPARE(s.value("off"), 1);
    QCOMPARE(s.value("expired"), 1);
    QCOMPARE(s.value("ban"), 0);
    // The sample holds only three of the known statuses (on, off, expired), so a size of 5 means
    // the map also has entries for known statuses with a count of zero.
    QCOMPARE(s.size(), 5);  // "weird" is not counted
    const auto t = typeCounts(list);
    QCOMPARE(t.value("business"), 1);
    // Everything but the business account lands here: 2 (personal), 3 (no type), 4 (creator) and 5
    // (ordinary).
    QCOMPARE(t.value("ordinary"), 4);  // creator counts as ordinary here
    const auto a = areaCounts(list);
    QCOMPARE(a.value("美国"), 2);
    QCOMPARE(a.value(""), 0);  // an empty area never reaches the model: it reads as absent
    // value() returns 0 for a missing key as well as for a stored zero, so contains() is needed to
    // show that no entry for the empty area was created.
    QVERIFY(!a.contains(QString()));
  }

  // The rate is a whole percentage given as text without a percent sign. A total of 0 must give
  // "0" instead of dividing by zero, 2 of 3 is 66.67 and becomes "67", and an exact half goes up.
  void footer_data() {
    QTest::addColumn<int>("online");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("rate");
    QTest::newRow("none") << 0 << 0 << "0";
    QTest::newRow("all") << 3 << 3 << "100";
    QTest::newRow("third") << 1 << 3 << "33";
    QTest::newRow("two thirds") << 2 << 3 << "67";
    QTest::newRow("half rounds up") << 1 << 8 << "13";  // 12.5
  }
  void footer() {
    QFETCH(int, online);
    QFETCH(int, total);
    QFETCH(QString, rate);
    QCOMPARE(onlineRate(online, total), rate);
  }

  void footerStatsOverAccounts() {
    const FooterStats s = footerStats(sample());
    // Online follows isLoggedIn and not the status: accounts 1, 3 and 5 are logged in, although 3
    // is expired and only two accounts have status "on". 3 of 5 gives the rate 60.
    QCOMPARE(s.online, 3);
    QCOMPARE(s.total, 5);
    QCOMPARE(s.rate, QStringLiteral("60"));
  }

  // The copied text prefers the alias to the name. A missing email or area becomes N/A, whereas a
  // missing TikTok id leaves its line blank, and the status is the raw value in both languages.
  // Each line, the last included, ends with a newline.
  void copyText() {
    const Account a = sample().at(2);
    QCOMPARE(copyInfoText(a),
             QString::fromUtf8("账号名称: Shop Carol\nTikTok ID: \n邮箱: N/A\n地区: N/A\n状态: expired\n"));
    QCOMPARE(inUiLanguage(true, [&] { return copyInfoText(sample().at(0)); }),
             QString::fromUtf8("Account Name: alice\nTikTok ID: AliceTT\nEmail: a@x.io\nRegion: 美国\nStatus: on\n"));
  }

  // The three cases cover how the reason is chosen: a known bad status has its own wording, an
  // unknown one is quoted in brackets, and status "on" without a login blames the sign-in state.
  // An account without a name or alias is called "Current account".
  void blockedTip() {
    QCOMPARE(blockedActionTip(sample().at(2)), QString::fromUtf8("Shop Carol 当前不可执行该操作：账号已过期"));
    QCOMPARE(inUiLanguage(true, [&] { return blockedActionTip(acc("{\"status\":\"zzz\"}")); }),
             QStringLiteral("Current account cannot perform this action: The account status is abnormal (zzz)"));
    QCOMPARE(inUiLanguage(true, [&] { return blockedActionTip(acc("{\"name\":\"x\",\"status\":\"on\"}")); }),
             QStringLiteral("x cannot perform this action: The account sign-in state is abnormal"));
  }

  // Rows give the raw status, reason and message of a DM line and the single state they should be
  // reduced to. An empty result means that nothing was recognised. The rows with several inputs
  // set matter most, since they fix which input takes precedence.
  void dmNormalisation_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    // The heartbeat reason overrides even an explicit "connected" status, so this check has to
    // come before a known status is accepted.
    QTest::newRow("heartbeat reason") << "connected"
                                      << "heartbeat_only_direct"
                                      << ""
                                      << "switch_proxy_retry";
    QTest::newRow("heartbeat text") << ""
                                    << ""
                                    << "直连仅收到心跳"
                                    << "switch_proxy_retry";
    // Surrounding spaces and letter case are removed before the status is compared with the known
    // ones, and the cleaned form is what comes back.
    QTest::newRow("known kept") << " Need_Refresh "
                                << ""
                                << ""
                                << "need_refresh";
    // "connecting" is a known status, yet it gives way when the message already says 已连接
    // (connected). Returning every known status straight away would leave such a line shown as
    // connecting.
    QTest::newRow("connecting but connected") << "connecting"
                                              << ""
                                              << "已连接"
                                              << "connected";
    // Same override as the row above, but the proxy reason refines the outcome: the line is up,
    // only not through its proxy.
    QTest::newRow("connecting connected proxy") << "connecting"
                                                << "proxy_unavailable"
                                                << "已连接"
                                                << "proxy_fallback_direct";
    // The override is limited: the same 已连接 message does not lift "refresh_failed", so a known
    // failure is not hidden by the text.
    QTest::newRow("connected kept with text") << "refresh_failed"
                                              << ""
                                              << "已连接"
                                              << "refresh_failed";
    QTest::newRow("online") << "online"
                            << ""
                            << ""
                            << "connected";
    QTest::newRow("success") << "SUCCESS"
                             << ""
                             << ""
                             << "connected";
    QTest::newRow("credential saved") << "credential_saved"
                                      << ""
                                      << ""
                                      << "ready";
    QTest::newRow("token expired") << "token_expired"
                                   << ""
                                   << ""
                                   << "need_refresh";
    QTest::newRow("error") << "error"
                           << ""
                           << ""
                           << "connect_failed";
    // An unrecognised status does not stop the search; the reason is still examined and decides
    // the result.
    QTest::newRow("proxy reason") << "???"
                                  << "proxy_unavailable"
                                  << ""
                                  << "proxy_fallback_direct";
    QTest::newRow("direct connect text") << ""
                                         << ""
                                         << "直连建立连接"
                                         << "proxy_fallback_direct";
    QTest::newRow("connected text") << ""
                                    << ""
                                    << "已连接"
                                    << "connected";
    // The text stands in the reason column here, so wording is looked for in the reason as well as
    // in the message.
    QTest::newRow("reconnect text") << ""
                                    << "重连"
                                    << ""
                                    << "connecting";
    QTest::newRow("pending text") << ""
                                  << ""
                                  << "待初始化"
                                  << "pending";
    QTest::newRow("broken text") << ""
                                 << ""
                                 << "断开"
                                 << "disconnected";
    QTest::newRow("failed text") << ""
                                 << ""
                                 << "失败"
                                 << "connect_failed";
    QTest::newRow("refresh text") << ""
                                  << ""
                                  << "需要刷新"
                                  << "need_refresh";
    QTest::newRow("snapshot") << ""
                              << "connectable_snapshot"
                              << ""
                              << "pending";
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "";
    // Input that is present but unknown in all three fields gives the same empty result as no
    // input, rather than passing the raw status through.
    QTest::newRow("unknown") << "blah"
                             << "x"
                             << "y"
                             << "";
  }
  void dmNormalisation() {
    QFETCH(QString, status);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(normalizedDmStatus(status, reason, message), expected);
  }

  void dmTags() {
    QCOMPARE(dmTag("connected", "", "", false).label, QString::fromUtf8("DM已连接"));
    // "connected" together with the proxy reason gets its own label and the colour orange, so a
    // direct connection can be told from a normal one.
    QCOMPARE(inUiLanguage(true, [&] { return dmTag("connected", "proxy_unavailable", "", false); }).label,
             QStringLiteral("DM connected (direct)"));
    QCOMPARE(inUiLanguage(true, [&] { return dmTag("connected", "proxy_unavailable", "", false); }).color,
             QStringLiteral("orange"));
    QCOMPARE(inUiLanguage(true, [&] { return dmTag("need_refresh", "", "", true); }).label,
             QStringLiteral("DM refreshing"));
    QCOMPARE(inUiLanguage(true, [&] { return dmTag("managed_by_commercial", "", "", false); }).label,
             QStringLiteral("Line 1"));
    // The line state is matched without regard to case, as "Degraded" shows. A state that is not
    // known, such as "odd" below, falls back to the waiting-for-sync label 待同步.
    QCOMPARE(inUiLanguage(true, [&] { return dmTag("managed_by_commercial", "", "Degraded", false); }).label,
             QStringLiteral("Line 1 degraded"));
    QCOMPARE(dmTag("managed_by_commercial", "", "odd", false).label, QString::fromUtf8("线路1待同步"));
    QCOMPARE(inUiLanguage(true, [&] { return dmTag("", "", "", false); }).label, QStringLiteral("DM status unknown"));
    // card-level examples
    QCOMPARE(dmTag(normalizedDmStatus("online", "", ""), "", "", false).label, QString::fromUtf8("DM已连接"));
    // Chains the two steps: normalisation first yields "proxy_fallback_direct", and dmTag then
    // labels that state. The label differs from the one for "connected" with the same reason, so
    // skipping normalisation changes what is shown.
    QCOMPARE(
        dmTag(normalizedDmStatus("connecting", "proxy_unavailable", "已连接"), "proxy_unavailable", "", false).label,
        QString::fromUtf8("代理异常(直连)"));
    // A status of blanks counts as empty and gives no tag, but a running refresh is enough to show
    // one even when every text is empty.
    QVERIFY(!hasDmTag(" ", "", "", false));
    QVERIFY(hasDmTag("", "", "", true));
  }

  // The tooltip is an optional value: a commercial line that is connected has nothing to explain
  // and gives none, while the failing and expired cases below must give one before it is
  // dereferenced.
  void dmTooltip() {
    QVERIFY(!inUiLanguage(
        true, [&] { return dmStatusTooltip("managed_by_commercial", "commercial", "", "connected", "", false); }));
    // One character over the limit of 300, so the expected text has 300 letters followed by an
    // ellipsis. A string of exactly 300 would not show whether the cut happens.
    const QString err = QString(301, QLatin1Char('e'));
    const QString tip = *inUiLanguage(
        true, [&] { return dmStatusTooltip("managed_by_commercial", "commercial", "", "failed", err, false); });
    QCOMPARE(tip, QStringLiteral("Status: Line 1 failed\nLine 1 error: ") + QString(300, QLatin1Char('e')) +
                      QStringLiteral("…\nRecent notification fetch: no record"));
    // Neither the code "token_expired" nor the raw text "access_key missing" reaches the user;
    // both the explanation and the reason line show the same friendly sentence.
    const QString tip2 = *dmStatusTooltip("need_refresh", "token_expired", "access_key missing", "", "", false);
    QCOMPARE(tip2, QString::fromUtf8("状态: DM待刷新\n说明: 私信连接凭证需要刷新\n原因: 私信连接凭证需要刷新\n"
                                     "最近通知补抓: 暂无记录"));
    // Known codes are recognised after trimming and translated. Text that is no known code passes
    // through, trimmed but otherwise unchanged, as the next check shows.
    QCOMPARE(inUiLanguage(true, [&] { return friendlyDmStatusText(" proxy_unavailable "); }),
             QStringLiteral("Proxy unavailable, trying direct connection"));
    QCOMPARE(inUiLanguage(true, [&] { return friendlyDmStatusText(" as is "); }), QStringLiteral("as is"));
  }

  // Covers the text lines and tags of a card. CardDisplay holds the chosen field names, and the
  // lines fall back from one field to the next depending on what is chosen and what the account
  // has.
  void cardLinesAndTags() {
    const Account a =
        acc("{\"id\":\"1\",\"name\":\"user1\",\"alias\":\"Shop\",\"tkId\":\"@tt\",\"areaName\":\"英国\",\"areaCode\":"
            "\"gb\", "
            "\"status\":\"on\",\"isLoggedIn\":false,\"labelName\":\"VIP\",\"sentMessageCount\":1500,\"proxy\":\"1.1.1."
            "1:80\",\"email\":\"e@x\"}");
    // An empty choice stands for the default layout, not for a card without fields: alias and name
    // still appear, while the id and email that this account has stay off the detail line.
    const CardDisplay defaults({});
    QCOMPARE(cardPrimaryLine(a, defaults), QStringLiteral("Shop"));
    QCOMPARE(cardSecondLine(a, defaults), QStringLiteral("user1"));
    QCOMPARE(cardDetailLine(a, defaults), QString());
    // With alias and name equal, the second line is left empty so that the same text is not
    // printed twice.
    const Account same = acc("{\"name\":\"user1\",\"alias\":\"user1\"}");
    QCOMPARE(cardPrimaryLine(same, defaults), QStringLiteral("user1"));
    QCOMPARE(cardSecondLine(same, defaults), QString());
    // Leaves out name and alias. An account without a TikTok id then has nothing left to show and
    // gets the generic word, while one that has an id shows it in place of the name.
    const CardDisplay idOnly({"tkId", "email"});
    QCOMPARE(inUiLanguage(true, [&] { return cardPrimaryLine(same, idOnly); }),
             QStringLiteral("Account"));  // alias hidden too
    QCOMPARE(inUiLanguage(true, [&] { return cardPrimaryLine(a, idOnly); }), QStringLiteral("@@tt"));
    // Both id and email are chosen and present, but the detail line shows only the id; the email
    // appears when it is the only one chosen.
    QCOMPARE(inUiLanguage(true, [&] { return cardDetailLine(a, idOnly); }), QStringLiteral("ID: @tt"));
    QCOMPARE(inUiLanguage(true, [&] { return cardDetailLine(a, CardDisplay({"email"})); }),
             QStringLiteral("Email: e@x"));

    const auto tags = inUiLanguage(true, [&] {
      return cardTags(a, CardDisplay({"area", "labelName", "dmCount", "status", "proxy"}), {}, true);
    });
    QStringList keys;
    for (const auto &t : tags) keys << t.key;
    // "deactivated" and "chatBlocked" are not among the chosen fields, so cardTags adds them
    // itself. The order is part of the expectation, and the positions 0, 2, 5 and 6 used below
    // depend on it.
    QCOMPARE(keys, (QStringList{"area", "label", "dmCount", "deactivated", "status", "chatBlocked", "proxy"}));
    QCOMPARE(tags.at(0).text, QStringLiteral("United Kingdom"));
    // The message count is written out in full; formatCount would have shortened 1500 to "1.5K" in
    // English.
    QCOMPARE(tags.at(2).text, QStringLiteral("1500"));
    QCOMPARE(tags.at(5).tooltip,
             QStringLiteral("This account cannot open chat\nReason: Account sign-in state is invalid"));
    QCOMPARE(tags.at(6).tooltip, QStringLiteral("Proxy: 1.1.1.1:80"));
    // Disabled proxy shows no icon; online account shows no chat-blocked tag.
    const Account ok = acc("{\"status\":\"on\",\"isLoggedIn\":true}");
    QVERIFY(cardTags(ok, CardDisplay({"proxy"}), {}, false).isEmpty());
  }

  // The card and the popover word the same proxy setting differently, so each row gives the text
  // for both.
  void proxyTexts_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("popover");
    // The disabled mode wins over a stored address, so the address is not shown in either place.
    QTest::newRow("disabled with proxy") << "disabled"
                                         << "1.1.1.1"
                                         << "已禁用"
                                         << "已禁用";
    // The card has only the address, whereas the popover puts the kind of proxy in front of it.
    QTest::newRow("session with proxy") << "session"
                                        << "1.1.1.1"
                                        << "1.1.1.1"
                                        << "会话代理 · 1.1.1.1";
    QTest::newRow("global bare") << "global"
                                 << ""
                                 << "全局代理"
                                 << "全局代理";
    // A mode without a known label is shown as it stands instead of being treated as disabled.
    QTest::newRow("custom mode") << "socks"
                                 << ""
                                 << "socks"
                                 << "socks";
    // With neither mode nor address, the card says disabled but the popover text stays empty.
    QTest::newRow("blank") << ""
                           << ""
                           << "已禁用"
                           << "";
  }
  void proxyTexts() {
    QFETCH(QString, mode);
    QFETCH(QString, proxy);
    QFETCH(QString, card);
    QFETCH(QString, popover);
    QCOMPARE(cardProxyText(mode, proxy), card);
    QCOMPARE(popoverProxyText(mode, proxy), popover);
  }

  // A region is resolved by its code first, then by its stored name, and otherwise the stored name
  // is kept. The code is accepted in lower case.
  void regions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");
    QTest::newRow("code lower") << "英国"
                                << "gb" << true << "United Kingdom";
    QTest::newRow("name lookup") << "德国"
                                 << "" << true << "Germany";
    // Spaces around the stored name must not appear in the result.
    QTest::newRow("zh stored") << " 德国 "
                               << "DE" << false << "德国";
    // MA is not resolved and neither is the name, so the stored Chinese name is shown even in the
    // English interface.
    QTest::newRow("miss kept") << "火星"
                               << "MA" << true << "火星";
    QTest::newRow("code beats name") << "德国"
                                     << "jp" << true << "Japan";
    // The empty name is decided before the code is looked at: a valid US code still gives "-".
    QTest::newRow("empty popover") << ""
                                   << "US" << true << "-";
  }
  void regions() {
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(bool, english);
    QFETCH(QString, expected);
    QCOMPARE(inUiLanguage(english, [&] { return areaText(name, code); }), expected);
  }

  // Input indices are rows on screen, output indices are positions in the account list. With pins,
  // the divider takes one row at index pinned, which has to be subtracted for the accounts below
  // it. Without pins there is no divider. The kind column is a plain int so that the enum needs no
  // registration with Qt's type system.
  void reorder_data() {
    QTest::addColumn<int>("oldIndex");
    QTest::addColumn<int>("newIndex");
    QTest::addColumn<int>("pinned");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("outOld");
    QTest::addColumn<int>("outNew");
    // newIndex names the gap before the dragged row is taken out. Moving row 0 to gap 3 shifts the
    // rest up by one, so the final position is 2.
    QTest::newRow("no pins first to end") << 0 << 3 << 0 << int(ReorderDecision::Accept) << 0 << 2;
    // Rows 0 and 1 are pinned and row 2 is the divider. The old index loses one for the divider, 3
    // to 2. The new one loses one for the removed row and one for the divider, 5 to 3.
    QTest::newRow("down past divider") << 3 << 5 << 2 << int(ReorderDecision::Accept) << 2 << 3;
    // An upward move does not shift the target, so only the divider is subtracted: 5 becomes 4 and
    // 3 becomes 2.
    QTest::newRow("last to first unpinned") << 5 << 3 << 2 << int(ReorderDecision::Accept) << 4 << 2;
    // Drops on the divider and drags of it are ignored silently, unlike the two refusals below,
    // which have kinds of their own. In all these cases both indices are -1 and must not be used
    // to move anything.
    QTest::newRow("onto divider") << 4 << 2 << 2 << int(ReorderDecision::Ignore) << -1 << -1;
    QTest::newRow("from divider") << 2 << 4 << 2 << int(ReorderDecision::Ignore) << -1 << -1;
    QTest::newRow("into pinned area") << 3 << 1 << 2 << int(ReorderDecision::RefusePinnedArea) << -1 << -1;
    QTest::newRow("drag pinned") << 0 << 1 << 2 << int(ReorderDecision::RefusePinnedDrag) << -1 << -1;
  }
  void reorder() {
    QFETCH(int, oldIndex);
    QFETCH(int, newIndex);
    QFETCH(int, pinned);
    QFETCH(int, kind);
    QFETCH(int, outOld);
    QFETCH(int, outNew);
    const ReorderDecision d = adjustReorder(oldIndex, newIndex, pinned);
    QCOMPARE(int(d.kind), kind);
    QCOMPARE(d.oldIndex, outOld);
    QCOMPARE(d.newIndex, outNew);
    if (d.kind == ReorderDecision::RefusePinnedArea)
      QCOMPARE(d.warning(), QString::fromUtf8("无法移动到顶置区域，请先取消其他账号的顶置"));
  }

  // Chinese shortens from 10,000 in units of 万 (10,000) and 亿 (100 million), English from 1,000 in
  // K, M and B. Both keep one decimal. The values are wrapped in qint64 because Qt Test checks
  // that each value has exactly the type of its column.
  void numbers_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("999") << qint64(999) << "999"
                         << "999";
    QTest::newRow("1000") << qint64(1000) << "1000"
                          << "1.0K";
    QTest::newRow("10000") << qint64(10000) << "1.0万"
                           << "10.0K";
    // The unit is chosen before rounding. 999999 is still below a million, so English divides by
    // 1,000 and rounds 999.999 to "1000.0K" instead of moving up to "1.0M"; Chinese gives 99.9999
    // 万, rounded to 100.0.
    QTest::newRow("999999") << qint64(999999) << "100.0万"
                            << "1000.0K";
    QTest::newRow("123456789") << qint64(123456789) << "1.2亿"
                               << "123.5M";
    QTest::newRow("2.5e9") << qint64(2500000000) << "25.0亿"
                           << "2.5B";
  }
  void numbers() {
    QFETCH(qint64, value);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QCOMPARE(formatCount(value), zh);
    QCOMPARE(inUiLanguage(true, [&] { return formatCount(value); }), en);
  }

  // 99 is the last number shown exactly; from 100 on, the badge stays at "99+".
  void badges() {
    QCOMPARE(badgeText(99), QStringLiteral("99"));
    QCOMPARE(badgeText(100), QStringLiteral("99+"));
  }

  // Ages are cut down to whole units, never rounded up: 5 minutes 59 seconds is 5 minutes, and 6
  // days 23 hours is 6 days. A time in the future, as from a clock that runs ahead, reads as just
  // now.
  void relativeTimes_data() {
    QTest::addColumn<qint64>("agoMs");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    const qint64 m = 60'000, h = 60 * m, d = 24 * h;
    QTest::newRow("future") << qint64(-30'000) << "刚刚"
                            << "Just now";
    QTest::newRow("59s") << qint64(59'999) << "刚刚"
                         << "Just now";
    QTest::newRow("5min") << 5 * m + 59'000 << "5 分钟前"
                          << "5 min ago";
    QTest::newRow("3h") << 3 * h << "3 小时前"
                        << "3 hr ago";
    QTest::newRow("6d23h") << 6 * d + 23 * h << "6 天前"
                           << "6 d ago";
  }
  void relativeTimes() {
    QFETCH(qint64, agoMs);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    // A fixed current time is passed in, so the results do not depend on when the test runs.
    const qint64 now = 1'735'700'400'000LL;
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(now - agoMs);
    QCOMPARE(formatRelativeTime(t, now), zh);
    QCOMPARE(inUiLanguage(true, [&] { return formatRelativeTime(t, now); }), en);
  }
  // At exactly seven days the text switches from an age to a date. The time is built in local time
  // and expected in local time, so the check holds in whatever zone the test runs.
  void relativeTimeWeekShowsDate() {
    const QDateTime t(QDate(2024, 12, 25), QTime(11, 0));
    QCOMPARE(inUiLanguage(true, [&] { return formatRelativeTime(t, t.toMSecsSinceEpoch() + 7LL * 86'400'000); }),
             QStringLiteral("2024-12-25 11:00"));
  }

  void popoverTexts() {
    // Passing false and true selects the cloud wording, so the second flag alone is enough for it.
    QCOMPARE(inUiLanguage(true, [&] { return fingerprintText(false, true); }), QStringLiteral("Configured in cloud"));
    // Type labels are looked up after trimming. An unknown type is shown as it is, and an empty
    // one as a dash.
    QCOMPARE(inUiLanguage(true, [&] { return accountTypeLabel(" ordinary "); }), QStringLiteral("Personal account"));
    QCOMPARE(inUiLanguage(true, [&] { return accountTypeLabel("creator"); }), QStringLiteral("creator"));
    QCOMPARE(inUiLanguage(true, [&] { return accountTypeLabel(""); }), QStringLiteral("-"));
    // Status lookup here is case-sensitive: "ON" is not "on" and falls to the offline label. The
    // colour below behaves alike, with "On" giving grey, so callers have to pass the status in
    // lower case.
    QCOMPARE(inUiLanguage(true, [&] { return popoverStatusLabel("ON"); }), QStringLiteral("Offline"));
    QCOMPARE(inUiLanguage(true, [&] { return cardStatusLabel("arrears"); }), QStringLiteral("Overdue"));
    QCOMPARE(statusColor("On"), QStringLiteral("grey"));
  }

  // Days left are rounded up from the remaining time, so a lock with only hours to go still
  // reports 1 and drops to 0 only once the period is complete.
  void changeLocks_data() {
    QTest::addColumn<qint64>("agoMs");  // -1: never changed
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("daysLeft");
    const qint64 h = 3'600'000, d = 24 * h;
    QTest::newRow("never") << qint64(-1) << 30 << 0;
    QTest::newRow("10 days") << 10 * d << 30 << 20;
    // 30 days are 720 hours and 697 have passed; the 23 that remain round up to 1 day.
    QTest::newRow("29d 1h") << 29 * d + h << 30 << 1;
    QTest::newRow("29d 1h 59m truncates hours") << 29 * d + h + 59 * 60'000 << 30 << 1;
    QTest::newRow("exactly 30d") << 30 * d << 30 << 0;
    QTest::newRow("nickname 7d") << 7 * d << 7 << 0;
    // One hour into a 7-day period leaves 167 hours, just under 7 days, which rounds up to the
    // full 7.
    QTest::newRow("nickname 1h") << h << 7 << 7;
  }
  void changeLocks() {
    QFETCH(qint64, agoMs);
    QFETCH(int, period);
    QFETCH(int, daysLeft);
    const qint64 now = 1'735'700'400'000LL;
    std::optional<QDateTime> changed;
    // The marker -1 leaves the optional empty, which stands for a name that was never changed and
    // so is not locked.
    if (agoMs >= 0) changed = QDateTime::fromMSecsSinceEpoch(now - agoMs);
    QCOMPARE(remainingLockDays(changed, now, period), daysLeft);
  }

  // Either condition opens the bio fields: at least 1000 followers, with 1000 itself included, or
  // a pro account with no follower count given.
  void bioRule() {
    QVERIFY(!canEditBioFields(acc("{\"follower_count\":999}")));
    QVERIFY(canEditBioFields(acc("{\"follower_count\":1000}")));
    QVERIFY(canEditBioFields(acc("{\"isProAccount\":true}")));
  }

  // The form's members are, in order, username, nickname, signature, bio link and bio email.
  // Validation keeps one message per field, and isEmpty() means that none was set.
  void formValidation() {
    ProfileForm f{"good.name_1", "Nick", "", "", ""};
    QVERIFY(validateProfileForm(f).isEmpty());
    // Blanks alone count as a missing nickname.
    f.nickname = "  ";
    QCOMPARE(validateProfileForm(f).nickname, QString::fromUtf8("请输入昵称"));
    // 31 characters is one past the limit, and the letters are all allowed, so only the length can
    // cause the message.
    f = {QString(31, QLatin1Char('a')), "n", "", "", ""};
    QCOMPARE(validateProfileForm(f).username, QString::fromUtf8("用户名最多 30 个字符"));
    // Two bad fields at once: the hyphen is not allowed in a username and "x@y" is not accepted as
    // an address. Both messages must be present, so validation may not stop at the first error.
    f = {"bad-name", "n", "", "", "x@y"};
    const auto e = inUiLanguage(true, [&] { return validateProfileForm(f); });
    QCOMPARE(e.username, QStringLiteral("Username can contain only letters, numbers, underscores, and dots"));
    QCOMPARE(e.bioEmail, QStringLiteral("Enter a valid email address"));
  }

  // buildProfileUpdates compares the form with the account and returns only the changes that may
  // be sent. The nickname is compared with the account's alias.
  void updateList() {
    const qint64 now = 1'735'700'400'000LL;
    const Account a =
        acc("{\"id\":\"1\",\"name\":\"old\",\"alias\":\"Nick\",\"autograph\":\"hello\",\"bio_url\":\"https://a\", "
            "\"follower_count\":5}");
    // Emptied signature is sent; emptied link is not; bio fields locked by the bio rule.
    ProfileForm f{" new ", "Nick", " ", "", "x@y.io"};
    auto list = buildProfileUpdates(a, f, now);
    // Two entries remain: the username, trimmed to "new", and the signature, whose blank is
    // trimmed to an empty value. The nickname equals the alias, and the email is held back because
    // 5 followers are too few.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).field, QStringLiteral("username"));
    QCOMPARE(list.at(0).value, QStringLiteral("new"));
    QCOMPARE(list.at(1).field, QStringLiteral("signature"));
    QCOMPARE(list.at(1).value, QString());
    // Locked username is not sent; bio fields sent for a pro account.
    const Account locked =
        acc("{\"id\":\"1\",\"name\":\"old\",\"alias\":\"Nick\",\"isProAccount\":true, "
            "\"username_updated_at\":\"2024-12-25T11:00:00+08:00\"}");
    // The username was changed exactly seven days before now and is still locked, so its period
    // must be longer than that. The nickname has no change time and may go out. The empty
    // signature matches an account that has none, so it is not sent.
    list = buildProfileUpdates(locked, {"new", "Nick2", "", "https://b", "x@y.io"}, now);
    QStringList fields;
    for (const auto &u : list) fields << u.field;
    QCOMPARE(fields, (QStringList{"nickname", "bio_url", "bio_email"}));
    const QByteArray body = json::serialize(profileBatchBody(list));
    const QByteArray expectedBody =
        "{\"updates\":[{\"field\":\"nickname\",\"value\":\"Nick2\"},{\"field\":\"bio_url\",\"value\":\"https://"
        "b\"},{\"field\":\"bio_email\",\"value\":\"x@y.io\"}]}";
    // Compares the serialised bytes, so the order of the updates and of the keys within each one
    // is checked along with the values.
    QCOMPARE(body, expectedBody);
    // Nothing changed: empty list.
    QVERIFY(buildProfileUpdates(a, ProfileForm::fromAccount(a), now).isEmpty());
  }

  // profileBatchFailure returns no value for success and otherwise the text to show. The rows go
  // through its sources of text: errors per field, then the reply's message, then the names of the
  // failed fields, and last a generic sentence.
  void failureSummary_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");  // "<ok>" for success
    QTest::newRow("no counts, no results") << "{\"message\":\"ok\"}" << false << "<ok>";
    QTest::newRow("all succeeded") << "{\"failed_count\":0,\"results\":[{\"field\":\"username\",\"success\":true}]}"
                                   << false << "<ok>";
    // The count is accepted as a string too. With no results and no message, only the generic
    // sentence is left.
    QTest::newRow("failed count text") << "{\"failed_count\":\"2\"}" << false << "部分资料更新失败，请稍后重试";
    QTest::newRow("zh line")
        << "{\"failed_count\":1,\"results\":[{\"field\":\"username\",\"success\":false,\"error\":\" taken \"}]}"
        << false << "用户名：taken";
    // Each failed field gets a line of its own, and the successful bio_url is left out. A field
    // without a known label keeps its raw name, as "odd" does.
    QTest::newRow("en lines")
        << "{\"failed_count\":2,\"results\":[{\"field\":\"nickname\",\"success\":false,\"error\":\"a\"}, "
           "{\"field\":\"odd\",\"success\":false,\"error\":\"b\"},{\"field\":\"bio_url\",\"success\":true}]}"
        << true << "Nickname: a\nodd: b";
    QTest::newRow("message fallback") << "{\"failed_count\":1,\"results\":[],\"message\":\" busy \"}" << false
                                      << "busy";
    // Entries in results that are not objects must be skipped without breaking the summary; the
    // count of 1 still makes the reply a failure.
    QTest::newRow("generic") << "{\"failed_count\":1,\"results\":[1,\"x\"]}" << true
                             << "Some profile updates failed. Please try again later.";
    // A reply whose failed_count is 0 or missing still fails when a result says so.
    QTest::newRow("count 0 but result failed")
        << "{\"failed_count\":0,\"results\":[{\"field\":\"signature\",\"success\":false,\"error\":\"too long\"}]}"
        << false << "个性签名：too long";
    // An entry without a success key counts as failed, which is why bio_email is listed. Since no
    // entry has an error text and the reply has no message, the labels of the failed fields are
    // joined into one sentence.
    QTest::newRow("count missing, failed without error")
        << "{\"results\":[{\"field\":\"username\",\"success\":false},{\"field\":\"bio_email\"}]}" << false
        << "以下资料未更新成功：用户名、联系邮箱";
    // The string "false" is read as a failure, and the reply's message is preferred to the list of
    // field names.
    QTest::newRow("count missing, message wins")
        << "{\"results\":[{\"field\":\"username\",\"success\":\"false\"}],\"message\":\"m\"}" << true << "m";
  }
  void failureSummary() {
    QFETCH(QString, reply);
    QFETCH(bool, english);
    QFETCH(QString, expected);
    const auto failure =
        inUiLanguage(english, [&] { return profileBatchFailure(json::parse(reply.toUtf8()).as_object()); });
    // The marker cannot be confused with an empty failure text. If a failure turns up here, its
    // text is printed to show which rule produced it.
    if (expected == QLatin1String("<ok>")) {
      QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
    } else {
      // QVERIFY returns from the slot when it fails, so the dereference on the next line is
      // reached only with a value present.
      QVERIFY(failure.has_value());
      QCOMPARE(*failure, expected);
    }
  }
};

// Runs the tests with a core application and no GUI, which is enough for functions that only
// compute texts and values. The moc include after it is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_GUILESS_MAIN(AccountRulesTest)
#include "tst_account_rules.moc"
