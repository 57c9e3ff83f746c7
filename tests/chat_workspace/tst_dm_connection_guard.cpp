// The DM connection guard as tables: status maps in, the banner, the composer's state and
// the repair buttons out; the keyword tests, the friendly texts and their joining order;
// the commercial line; the account's own state; the refreshing flag.
#include <QTest>

#include "core/json/json.h"
#include "features/chat/workspace/dm_connection_guard.h"
#include "test_language.h"

using dm_guard::GuardState;

namespace {

// Feeds JSON status maps through the guard and compares the state it returns: status, title,
// detail, composer hint and the send, banner and button flags. This helper is the common path: it
// sets the UI language, parses the map and calls resolve() with the refreshing flag and the
// optional account state. The tables then vary one input at a time: the map alone, the commercial
// line's fields, the account, and the refreshing flag. Together they fix an order of precedence in
// which a blocked account outranks refreshing, and refreshing outranks the map. The keyword,
// friendly-text and joining helpers are also tested directly.
GuardState resolveJson(const QByteArray &map, bool refreshing = false,
                       std::optional<dm_guard::AccountState> account = std::nullopt, bool english = false) {
  // Must be in place before resolve() runs, because the returned state holds finished texts in the
  // language of that moment.
  const UiLanguage language(english);
  // Empty bytes stand for "no map at all" and become a null pointer; empty text is not valid JSON
  // and could not be parsed.
  if (map.isEmpty()) return dm_guard::resolve(nullptr, refreshing, account);
  // The parsed value needs a name of its own: resolve() gets a pointer to the object inside it, so
  // it has to live until that call returns.
  const json::value v = json::parse(map);
  return dm_guard::resolve(&v.as_object(), refreshing, account);
}

}  // namespace

// No state is shared between the slots; every test builds its own GuardState, so the order in
// which they run does not matter.
class DmConnectionGuardTest : public QObject {
  Q_OBJECT
 private slots:
  // These rows fix which field wins when several are present: need_refresh before status, a status
  // before the words in the message, and the message text only when no status is given.
  void statusMapsResolve_data() {
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    // canSend, banner, refresh, retry as "1"/"0" in that order.
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("hint");

    QTest::newRow("no map: pending") << QByteArray() << "pending" << "DM 待初始化" << "请先刷新私信连接或重试连接。"
                                     << "0111" << "DM 待初始化，请先连接后发送";
    QTest::newRow("ready") << QByteArray(R"({"status":"ready"})") << "ready" << "DM 待初始化"
                           << "请先刷新私信连接并发起连接。" << "0111" << "DM 待初始化，请先连接后发送";
    // The number 1 overrides a connected status. The flags 0110 mean no sending, a banner and a
    // refresh button, but no retry button.
    QTest::newRow("need_refresh 1 beats connected")
        << QByteArray(R"({"status":"connected","need_refresh":1})") << "need_refresh" << "私信连接授权已失效"
        << "请刷新私信连接后再发送消息。" << "0110" << "私信连接授权失效，请先刷新私信连接";
    // The same value as a string is ignored, so the map counts as connected and the banner stays
    // away.
    QTest::newRow("need_refresh as text is no flag")
        << QByteArray(R"({"status":"connected","need_refresh":"1"})") << "connected" << "" << "" << "1000" << "";
    // There is no status field here: the reason says a connection exists, and the message decides
    // whether it already counts as connected.
    QTest::newRow("existing connection, websocket 已连接")
        << QByteArray(R"({"reason":"existing_connection","message":"websocket 已连接"})") << "connected" << ""
        << "" << "1000" << "";
    // The same reason without a connected word gives connecting. The detail shows the message
    // first and the friendly text of the reason in brackets.
    QTest::newRow("existing connection without a connected word")
        << QByteArray(R"({"reason":"existing_connection","message":"starting"})") << "connecting" << "连接建立中"
        << "starting（托管连接已在运行）" << "0101" << "连接建立中，请稍候…";
    // Connected over a direct line after a proxy failure: sending stays allowed, yet the banner
    // and both buttons are shown, hence 1111.
    QTest::newRow("connected with proxy_unavailable")
        << QByteArray(R"({"status":"connected","reason":"proxy_unavailable"})") << "connected"
        << "代理异常，当前已切换直连" << "代理不可用，当前尝试直连" << "1111" << "";
    // A status the guard does not know is passed through unchanged and quoted in the detail.
    // Sending is off, but the composer gets no hint.
    QTest::newRow("unnamed status") << QByteArray(R"({"status":"queued_auth"})") << "queued_auth" << "连接状态同步中"
                                    << "当前状态：queued_auth" << "0111" << "";
    QTest::newRow("manual reconnect: message leads, reason in brackets")
        << QByteArray(R"({"status":"connecting","reason":"manual_reconnect","message":"正在重试连接 TikTok WebSocket"})")
        << "connecting" << "连接建立中" << "正在重试连接 TikTok WebSocket（正在按客服指令重试连接）" << "0101"
        << "连接建立中，请稍候…";
    // Status, reason and message all hold the same value; its friendly text must not be repeated
    // in brackets behind itself.
    QTest::newRow("equal friendly texts shown once")
        << QByteArray(R"({"status":"credential_updated","reason":"credential_updated","message":"credential_updated"})")
        << "credential_updated" << "私信连接已更新" << "私信连接授权已更新" << "0101" << "连接建立中，请稍候…";
    // This is the status "refreshing" reported by the map, and it shows a banner. The refreshing
    // flag passed to resolve() gives the same status name but hides the banner, as a later test
    // checks.
    QTest::newRow("refreshing status default detail")
        << QByteArray(R"({"status":"refreshing"})") << "refreshing" << "服务端授权采集中"
        << "服务端正在使用账号 Cookie 采集 TikTok DM 授权，请稍候。" << "0101" << "连接建立中，请稍候…";
    // The reason alone is enough to derive a status, and it is one that permits sending.
    QTest::newRow("proxy reason without status: direct fallback")
        << QByteArray(R"({"reason":"proxy_unavailable"})") << "proxy_fallback_direct" << "代理连接异常"
        << "代理不可用，当前尝试直连" << "1111" << "";
    QTest::newRow("disconnected") << QByteArray(R"({"status":"disconnected"})") << "disconnected" << "DM 未连接"
                                  << "连接已断开，请重试连接或刷新私信连接。" << "0111" << "DM 未连接，暂不可发送";
    // The message sets the status to pending, and the detail shows its friendly text in place of
    // the raw token_expired.
    QTest::newRow("credential words in free text: pending")
        << QByteArray(R"({"message":"token_expired"})") << "pending" << "DM 待初始化" << "私信连接凭证需要刷新"
        << "0111" << "DM 待初始化，请先连接后发送";
    // A word such as "exception" makes this a failed connection; the message has no friendly text,
    // so it appears as written.
    QTest::newRow("failure text") << QByteArray(R"({"message":"handshake exception"})") << "connect_failed"
                                  << "DM 未连接" << "handshake exception" << "0111" << "DM 未连接，暂不可发送";
    QTest::newRow("heartbeat-only direct")
        << QByteArray(R"({"status":"degraded","reason":"heartbeat_only_direct"})") << "degraded" << "连接状态同步中"
        << "直连仅收到心跳，正在切回账号代理重试" << "0111" << "";
    // A line that reports it is disconnected must never read as connected, whether the
    // word stands alone or behind a connecting status.
    QTest::newRow("free text disconnected is not connected")
        << QByteArray(R"({"message":"TikTok WebSocket disconnected"})") << "disconnected" << "DM 未连接"
        << "TikTok WebSocket disconnected" << "0111" << "DM 未连接，暂不可发送";
    QTest::newRow("connecting with disconnected text stays connecting")
        << QByteArray(R"({"status":"connecting","message":"websocket disconnected"})") << "connecting"
        << "连接建立中" << "websocket disconnected" << "0101" << "连接建立中，请稍候…";
    QTest::newRow("existing connection reported disconnected")
        << QByteArray(R"({"reason":"existing_connection","message":"disconnected"})") << "connecting"
        << "连接建立中" << "disconnected（托管连接已在运行）" << "0101" << "连接建立中，请稍候…";
    QTest::newRow("connected as a word") << QByteArray(R"({"message":"WebSocket Connected"})") << "connected" << ""
                                         << "" << "1000" << "";
  }
  void statusMapsResolve() {
    QFETCH(QByteArray, map);
    // Neither the refreshing flag nor an account is passed, so the result depends on the map
    // alone.
    const GuardState g = resolveJson(map);
    QTEST(g.status, "status");
    QTEST(g.title, "title");
    QTEST(g.detail, "detail");
    // Each bool becomes "0" or "1", in the order named at the flags column. One string compares
    // all four at once, and a failure shows the whole pattern.
    const QString flags = QString::number(g.canSend) + QString::number(g.showBanner) +
                          QString::number(g.showRefreshButton) + QString::number(g.showRetryButton);
    QTEST(flags, "flags");
    QTEST(g.composerHint, "hint");
  }

  // The message has no friendly text, so it stays in Chinese even in the English UI; only the
  // reason is translated, and the brackets change to ASCII ones.
  void englishTextsAndJoining() {
    const GuardState g = resolveJson(
        R"({"status":"connecting","reason":"manual_reconnect","message":"正在重试连接 TikTok WebSocket"})", false,
        std::nullopt, true);
    QCOMPARE(g.title, QStringLiteral("Connecting"));
    QCOMPARE(g.detail, QStringLiteral("正在重试连接 TikTok WebSocket (Retrying the connection by operator request)"));
    QCOMPARE(g.composerHint, QStringLiteral("Connection is being established, please wait..."));
    // When either part is empty the other is returned alone, without brackets.
    QCOMPARE(inUiLanguage(true, [] { return dm_guard::joinLocalized(QString(), QStringLiteral("b")); }),
             QStringLiteral("b"));
    QCOMPARE(dm_guard::joinLocalized(QStringLiteral("a"), QString()), QStringLiteral("a"));
    // The second argument leads and the first goes into the brackets, so swapping them at a call
    // reverses the sentence.
    QCOMPARE(dm_guard::joinLocalized(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b（a）"));
  }

  // What stands before the word decides: letters joined on in front, as in "disconnected" or
  // "reconnected", rule it out, while a tail such as "_sticky_fallback" does not. Case is ignored.
  void connectedKeyword_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("connected");
    QTest::newRow("disconnected") << "disconnected" << false;
    QTest::newRow("sentence with disconnected") << "line disconnected by peer" << false;
    QTest::newRow("reconnected") << "reconnected" << false;
    QTest::newRow("connected") << "connected" << true;
    QTest::newRow("capitalised") << "WebSocket CONNECTED." << true;
    QTest::newRow("snake-case tail") << "connected_sticky_fallback" << true;
    QTest::newRow("chinese") << "websocket 已连接" << true;
    // Only part of the Chinese phrase for "connected" is in this text, and that part alone must
    // not match.
    QTest::newRow("chinese not connected") << "未连接" << false;
    QTest::newRow("established") << "connection established" << true;
    QTest::newRow("empty") << "" << false;
  }
  void connectedKeyword() {
    QFETCH(QString, text);
    QTEST(dm_guard::looksLikeConnectedText(text), "connected");
  }

  // These tests have no word boundary, unlike the one for connected, so short keywords also match
  // inside longer words.
  void otherKeywordTestsAreSubstrings() {
    QVERIFY(dm_guard::looksLikeDisconnectedText(QStringLiteral("Connection DOWN")));
    QVERIFY(dm_guard::looksLikeConnectingText(QStringLiteral("正在重连")));
    QVERIFY(dm_guard::looksLikePendingText(QStringLiteral("oauth"))); // "auth" inside a word still counts
    // An empty keyword list matches nothing.
    QVERIFY(!dm_guard::containsAnyKeyword(QStringLiteral("anything"), {}));
  }

  void commercialLine_data() {
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("canSend");
    QTest::addColumn<bool>("banner");
    QTest::addColumn<QString>("hint");
    // A JSON member without its braces: each row adds the braces and its own fields around it.
    const QByteArray m = R"("status":"managed_by_commercial")";
    QTest::newRow("no runtime state: managed") << QByteArray("{" + m + R"(,"line1_credential_state":"expired"})")
                                               << "managed_by_commercial" << true << false << "";
    // The credential state is trimmed and compared without case, and it outranks a runtime state
    // of connected.
    QTest::newRow("credential expired with blanks")
        << QByteArray("{" + m + R"(,"line1_runtime_state":"connected","line1_credential_state":" Expired "})")
        << "line1_credential_invalid" << false << true << "线路1授权已失效，请先刷新授权";
    QTest::newRow("connected once") << QByteArray("{" + m + R"(,"line1_runtime_state":"connected","line1_connection_count":1})")
                                    << "managed_by_commercial" << true << false << "";
    // Any number above 1 counts as a duplicate, and a fraction does no harm: 2.7 is reported like
    // 2. Sending stays allowed, with a banner as a warning.
    QTest::newRow("connected twice") << QByteArray("{" + m + R"(,"line1_runtime_state":"connected","line1_connection_count":2.7})")
                                     << "line1_duplicate_connection" << true << true << "";
    // A count given as text is ignored, so this row ends like a single connection.
    QTest::newRow("count as text is no number")
        << QByteArray("{" + m + R"(,"line1_runtime_state":"connected","line1_connection_count":"2"})")
        << "managed_by_commercial" << true << false << "";
    QTest::newRow("reconnecting") << QByteArray("{" + m + R"(,"line1_runtime_state":"Reconnecting"})")
                                  << "line1_reconnecting" << false << true << "线路1连接中，请稍候…";
    QTest::newRow("degraded") << QByteArray("{" + m + R"(,"line1_runtime_state":"degraded"})") << "line1_degraded"
                              << false << true << "线路1暂不可用，请稍后重试";
    // An unknown runtime state still permits sending but shows the banner; degraded, the row
    // before, blocks it.
    QTest::newRow("unknown runtime") << QByteArray("{" + m + R"(,"line1_runtime_state":"booting"})")
                                     << "line1_unknown" << true << true << "";
  }
  void commercialLine() {
    QFETCH(QByteArray, map);
    const GuardState g = resolveJson(map);
    QTEST(g.status, "status");
    QTEST(g.canSend, "canSend");
    QTEST(g.showBanner, "banner");
    QTEST(g.composerHint, "hint");
  }

  // An empty hint marks the one account that passes the check; the other rows expect the guard to
  // stop there.
  void accountStateComesFirst_data() {
    QTest::addColumn<QString>("accountStatus");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("refreshing");
    QTest::addColumn<QString>("hint");
    // The status alone is not enough: "on" without a login counts as offline, the same as an
    // expired account.
    QTest::newRow("on but signed out") << "on" << false << false << "账号已离线，无法连接 DM";
    QTest::newRow("expired") << "expired" << true << false << "账号已离线，无法连接 DM";
    // The refreshing flag is set too, and the ban still wins. The upper-case status shows that
    // case is ignored.
    QTest::newRow("banned while refreshing") << "BAN" << true << true << "账号已封禁，无法连接 DM";
    QTest::newRow("arrears") << "arrears" << true << false << "账号未激活，无法连接 DM";
    // A status outside the known ones blocks as well, with a general text, so a new status value
    // does not pass unnoticed.
    QTest::newRow("odd status") << "frozen" << true << false << "账号状态异常，无法连接 DM";
    QTest::newRow("normally online") << "on" << true << false << "";
  }
  void accountStateComesFirst() {
    QFETCH(QString, accountStatus);
    QFETCH(bool, loggedIn);
    QFETCH(bool, refreshing);
    QFETCH(QString, hint);
    // The map reports connected in every row, so a blocked result can come only from the account.
    const GuardState g =
        resolveJson(R"({"status":"connected"})", refreshing, dm_guard::AccountState{accountStatus, loggedIn});
    if (hint.isEmpty()) {
      QCOMPARE(g.status, QStringLiteral("connected"));
      return;
    }
    QCOMPARE(g.status, QStringLiteral("account_status_blocked"));
    QCOMPARE(g.title, hint);
    QCOMPARE(g.composerHint, hint);
    // A blocked account shows the banner without either repair button.
    QVERIFY(!g.canSend && g.showBanner && !g.showRefreshButton && !g.showRetryButton);
  }

  // The map says disconnected, but the flag is looked at first, so none of the map's texts or
  // buttons appear. Sending is off although the hint is empty, so an empty hint must not be read
  // as permission to send.
  void refreshingHidesTheBannerAndBlocksSending() {
    const GuardState g = resolveJson(R"({"status":"disconnected"})", true);
    QCOMPARE(g.status, QStringLiteral("refreshing"));
    QVERIFY(!g.canSend && !g.showBanner && !g.showRefreshButton && !g.showRetryButton);
    QCOMPARE(g.composerHint, QString());
    QCOMPARE(g.detail, QStringLiteral("请稍候，系统正在更新私信连接授权并自动重连。"));
    QCOMPARE(g.tone, dm_guard::Tone::info);
  }

  // Known codes are replaced by a readable text, ignoring case and outer blanks; blank input gives
  // an empty string.
  void friendlyTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("friendly");
    QTest::newRow("blank") << "  " << "";
    QTest::newRow("existing") << " Existing_Connection " << "托管连接已在运行";
    // This code is found inside a longer text, as is the access key two rows down, whatever
    // surrounds it.
    QTest::newRow("snapshot") << "from connectable_snapshot" << "私信连接状态同步中";
    QTest::newRow("auto connect") << "auto_connect" << "系统正在自动补齐私信连接";
    QTest::newRow("access key") << "ACCESS_KEY missing" << "私信连接凭证需要刷新";
    // The proxy code is replaced only when it is the whole text; with a word after it the text
    // stays as it is.
    QTest::newRow("proxy exact only") << "proxy_unavailable now" << "proxy_unavailable now";
    // Text without a known code comes back with its own capitals, so the lower-casing used for
    // matching must not leak into the result.
    QTest::newRow("kept as written") << "Some Backend Text" << "Some Backend Text";
  }
  void friendlyTexts() {
    QFETCH(QString, text);
    QTEST(dm_guard::friendlyDetailText(text), "friendly");
  }
};

// The macro defines main(), so this test has to be a program of its own and cannot be linked
// together with another test file that does the same.
QTEST_GUILESS_MAIN(DmConnectionGuardTest)
#include "tst_dm_connection_guard.moc"
