// The status bar's rule tables: health, app link, connection, DM line, unread, the details
// dialog's load tones, the version label, the friendly update errors and the blocked hint.
#include <QTest>

#include "widgets/status_bar/status_bar_rules.h"

using namespace status_bar;

// Lets Tone travel through the test tables as a metatype, which addColumn<Tone>() and QFETCH(Tone,
// ...) rely on. The macro has to stay at global scope, outside any namespace.
Q_DECLARE_METATYPE(status_bar::Tone)

namespace {

// Baseline that the summarize() tests start from and then alter, so a row's outcome comes from its
// own columns. The loads, 20 and 40, sit well below the 90 at which health turns orange.
Inputs healthy() {
  Inputs in;
  in.connectivity = QStringLiteral("online");
  in.webSocket = QStringLiteral("connected");
  in.monitorAvailable = true;
  in.cpuPercent = 20;
  in.memoryPercent = 40;
  return in;
}

}  // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one named after it plus
// "_data": the data slot fills the table, then the test slot runs once per row. Renaming one of a
// pair without the other breaks that link.
class StatusBarRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows pin the precedence as well as the values: blocked connectivity outranks service faults
  // and high load, and load counts only when the monitor has a sample. Streamed values must match
  // the column type, hence 20.0 rather than 20 for the double columns.
  void health_data() {
    QTest::addColumn<QString>("connectivity");
    QTest::addColumn<QString>("webSocket");
    QTest::addColumn<QString>("dmError");
    QTest::addColumn<bool>("available");
    QTest::addColumn<double>("cpu");
    QTest::addColumn<double>("memory");
    QTest::addColumn<QString>("label");
    QTest::addColumn<Tone>("tone");
    QTest::newRow("offline beats everything") << "offline" << "connected" << "" << true << 20.0 << 20.0 << "连接阻断" << Tone::Error;
    // Socket error, DM error and 99% CPU are all set at once here, yet the result is still the
    // blocked label. This row fails if a partial-fault check moves ahead of the connectivity
    // check.
    QTest::newRow("auth invalid") << "authInvalid" << "error" << "x" << true << 99.0 << 20.0 << "连接阻断" << Tone::Error;
    QTest::newRow("degraded") << "degraded" << "connected" << "" << true << 20.0 << 20.0 << "部分异常" << Tone::Orange;
    QTest::newRow("ws error") << "online" << "error" << "" << true << 20.0 << 20.0 << "部分异常" << Tone::Orange;
    QTest::newRow("dm error") << "online" << "connected" << " boom " << true << 20.0 << 20.0 << "部分异常" << Tone::Orange;
    // An error of blanks alone counts as no error, so the text has to be trimmed before it is
    // tested for emptiness.
    QTest::newRow("blank dm error is none") << "online" << "connected" << "   " << true << 20.0 << 20.0 << "运行正常" << Tone::Green;
    // The limit is inclusive: 90.0 is already a partial fault while 89.9 in the next row is still
    // normal. Memory stays at 50, so only the CPU can cause the change.
    QTest::newRow("cpu exactly 90") << "online" << "connected" << "" << true << 90.0 << 50.0 << "部分异常" << Tone::Orange;
    QTest::newRow("cpu 89.9") << "online" << "connected" << "" << true << 89.9 << 50.0 << "运行正常" << Tone::Green;
    QTest::newRow("memory 90") << "online" << "connected" << "" << true << 10.0 << 90.0 << "部分异常" << Tone::Orange;
    // Both loads are 99 but carry no weight without a sample, so the outcome is grey and not
    // orange.
    QTest::newRow("high load without sample") << "online" << "connected" << "" << false << 99.0 << 99.0 << "监控不可用" << Tone::Grey;
    QTest::newRow("reconnecting follows the monitor") << "online" << "reconnecting" << "" << true << 10.0 << 10.0 << "运行正常" << Tone::Green;
  }
  void health() {
    QFETCH(QString, connectivity);
    QFETCH(QString, webSocket);
    QFETCH(QString, dmError);
    QFETCH(bool, available);
    QFETCH(double, cpu);
    QFETCH(double, memory);
    QFETCH(QString, label);
    QFETCH(Tone, tone);
    // The row overwrites every field healthy() sets and adds dmError, so changing the baseline's
    // values does not alter these cases.
    Inputs in = healthy();
    in.connectivity = connectivity;
    in.webSocket = webSocket;
    in.dmError = dmError;
    in.monitorAvailable = available;
    in.cpuPercent = cpu;
    in.memoryPercent = memory;
    const Summary s = summarize(in);
    QCOMPARE(s.healthLabel, label);
    QCOMPARE(s.healthTone, tone);
  }

  // The connection label combines connectivity with the socket state, whereas appLink follows
  // connectivity alone: "offline" gives 离线 whether the socket is connected or down.
  void connection_data() {
    QTest::addColumn<QString>("connectivity");
    QTest::addColumn<QString>("webSocket");
    QTest::addColumn<QString>("label");
    QTest::addColumn<Tone>("tone");
    QTest::addColumn<QString>("appLink");
    QTest::newRow("auth invalid") << "authInvalid" << "connected" << "登录失效" << Tone::Error << "登录失效";
    // A live or reconnecting socket turns an API failure into a mixed label in orange. With the
    // socket down, offline is a plain error instead.
    QTest::newRow("offline, ws connected") << "offline" << "connected" << "WS在线/API异常" << Tone::Orange << "离线";
    QTest::newRow("degraded, ws reconnecting") << "degraded" << "reconnecting" << "WS重连中/API异常" << Tone::Orange << "服务异常";
    QTest::newRow("offline, ws down") << "offline" << "disconnected" << "离线" << Tone::Error << "离线";
    QTest::newRow("degraded, ws error") << "degraded" << "error" << "服务异常" << Tone::Orange << "服务异常";
    QTest::newRow("online, connected") << "online" << "connected" << "在线" << Tone::Green << "可用";
    QTest::newRow("online, connecting") << "online" << "connecting" << "重连中" << Tone::Primary << "可用";
    QTest::newRow("online, reconnecting") << "online" << "reconnecting" << "重连中" << Tone::Primary << "可用";
    // The same pair of inputs makes overall health orange in health_data. The connection tone is a
    // separate verdict, so the two must not be merged.
    QTest::newRow("online, error") << "online" << "error" << "断开" << Tone::Grey << "可用";
  }
  void connection() {
    QFETCH(QString, connectivity);
    QFETCH(QString, webSocket);
    QFETCH(QString, label);
    QFETCH(Tone, tone);
    QFETCH(QString, appLink);
    Inputs in = healthy();
    in.connectivity = connectivity;
    in.webSocket = webSocket;
    in.statusDetail = QStringLiteral("detail");
    in.webSocketStatusTooltip = QStringLiteral("tip");
    const Summary s = summarize(in);
    QCOMPARE(s.connectionLabel, label);
    QCOMPARE(s.connectionTone, tone);
    QCOMPARE(s.appLinkLabel, appLink);
    // Both lines of the tooltip come straight from the two input texts, so the expected string is
    // the same for every row, whatever the label.
    QCOMPARE(s.connectionTooltip, QStringLiteral("应用：detail\n实时通道：tip"));
  }

  // Label and summary rank their causes differently. An error wins the label even for commercial
  // accounts, but the commercial line wins the summary, as the first row shows with both set.
  void dmLine_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("commercial");
    QTest::addColumn<bool>("syncing");
    QTest::addColumn<int>("refreshing");
    QTest::addColumn<QString>("label");
    QTest::addColumn<Tone>("tone");
    QTest::addColumn<QString>("summary");
    QTest::newRow("error before commercial in the value") << "lost" << true << false << 0 << "异常" << Tone::Error << "线路1";
    QTest::newRow("error") << "lost" << false << false << 0 << "异常" << Tone::Error << "DM 托管异常：lost";
    // Snapshot syncing and two refreshing accounts are also set, and the commercial line still
    // outranks them in both label and summary.
    QTest::newRow("commercial") << "" << true << true << 2 << "线路1" << Tone::Primary << "线路1";
    QTest::newRow("snapshot sync") << "" << false << true << 0 << "同步中" << Tone::Primary << "正在同步可连接账号快照";
    QTest::newRow("healthy") << "" << false << false << 0 << "正常" << Tone::Green << "DM 托管状态正常";
    // Shares its label and tone with the snapshot row; only the summary tells them apart, and it
    // carries the account count.
    QTest::newRow("three refreshing") << "" << false << false << 3 << "同步中" << Tone::Primary << "正在刷新私信连接：3 个账号";
  }
  void dmLine() {
    QFETCH(QString, error);
    QFETCH(bool, commercial);
    QFETCH(bool, syncing);
    QFETCH(int, refreshing);
    QFETCH(QString, label);
    QFETCH(Tone, tone);
    QFETCH(QString, summary);
    Inputs in = healthy();
    in.dmError = error;
    in.allAccountsCommercialManaged = commercial;
    in.dmSnapshotSyncing = syncing;
    in.refreshingAccounts = refreshing;
    const Summary s = summarize(in);
    QCOMPARE(s.dmLabel, label);
    QCOMPARE(s.dmTone, tone);
    QCOMPARE(s.dmSummary, summary);
    // The flag mirrors the input in every row, including the one where an error has taken over the
    // label.
    QCOMPARE(s.dmCommercial, commercial);
  }

  void unread_data() {
    QTest::addColumn<qint64>("messages");
    QTest::addColumn<qint64>("notifications");
    QTest::addColumn<Tone>("tone");
    // The qint64() casts are needed because a bare 0 is an int and would not match the column
    // type.
    QTest::newRow("none") << qint64(0) << qint64(0) << Tone::Primary;
    QTest::newRow("one notification") << qint64(0) << qint64(1) << Tone::Error;
    QTest::newRow("messages") << qint64(5) << qint64(0) << Tone::Error;
  }
  void unread() {
    QFETCH(qint64, messages);
    QFETCH(qint64, notifications);
    QFETCH(Tone, tone);
    Inputs in = healthy();
    in.unreadMessageCount = messages;
    in.unreadNotificationCount = notifications;
    const Summary s = summarize(in);
    QCOMPARE(s.unreadTone, tone);
    // The tooltip names both counts even when they are zero, so the "none" row expects 未读消息 0，未读通知
    // 0.
    QCOMPARE(s.unreadTooltip, QStringLiteral("未读消息 %1，未读通知 %2").arg(messages).arg(notifications));
  }

  // An empty monitor message falls back to the stock text, while a supplied one passes through
  // unchanged.
  void monitorMessageFallback() {
    Inputs in = healthy();
    in.monitorAvailable = false;
    QCOMPARE(summarize(in).monitorMessage, QStringLiteral("系统监控暂不可用"));
    in.monitorMessage = QStringLiteral("等待系统监控完成首次采样");
    QCOMPARE(summarize(in).monitorMessage, in.monitorMessage);
  }

  void loads_data() {
    QTest::addColumn<double>("percent");
    QTest::addColumn<bool>("available");
    QTest::addColumn<Tone>("tone");
    QTest::addColumn<QString>("text");
    // Availability is checked before the percentage: 95 would be red, but without a sample it is
    // grey and shows no number.
    QTest::newRow("unavailable") << 95.0 << false << Tone::Grey << "不可用";
    QTest::newRow("69.9 green") << 69.9 << true << Tone::Green << "69.9%";
    QTest::newRow("70.0 orange") << 70.0 << true << Tone::Orange << "70.0%";
    // The text keeps one decimal, so 89.94 prints as 89.9%. Orange covers 70 up to but not
    // including 90, where red begins.
    QTest::newRow("89.94 orange") << 89.94 << true << Tone::Orange << "89.9%";
    QTest::newRow("90 red") << 90.0 << true << Tone::Red << "90.0%";
  }
  void loads() {
    QFETCH(double, percent);
    QFETCH(bool, available);
    QFETCH(Tone, tone);
    QFETCH(QString, text);
    QCOMPARE(loadTone(percent, available), tone);
    QCOMPARE(loadText(percent, available), text);
  }

  void systemStatusTones() {
    QCOMPARE(systemStatusTone(QStringLiteral("正常运行")), Tone::Green);
    // This text and the red one below both end in 异常, so matching on that ending alone could not
    // separate orange from red.
    QCOMPARE(systemStatusTone(QStringLiteral("部分服务异常")), Tone::Orange);
    QCOMPARE(systemStatusTone(QStringLiteral("系统异常")), Tone::Red);
    QCOMPARE(systemStatusTone(QStringLiteral("监控不可用")), Tone::Grey);
  }

  void versionLabel_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("label");
    // The empty version is only a filler: with present false the test passes std::nullopt and
    // never uses it.
    QTest::newRow("missing") << false << "" << "--";
    QTest::newRow("empty") << true << "" << "--";
    QTest::newRow("blank") << true << "   " << "--";
    // Outer blanks go first, then the leading V in either position of the trimmed text's start;
    // the build suffix +45 stays.
    QTest::newRow("blanks and V") << true << "  V1.2.3+45 " << "1.2.3+45";
    QTest::newRow("really 0.0.0") << true << "0.0.0" << "0.0.0";
    QTest::newRow("unknown marker") << true << "--" << "--";
  }
  void versionLabel() {
    QFETCH(bool, present);
    QFETCH(QString, version);
    QFETCH(QString, label);
    // The qualifier is required, since inside this class the plain name finds the test slot and
    // hides the function under test.
    QCOMPARE(status_bar::versionLabel(present ? std::optional<QString>(version) : std::nullopt), label);
  }

  // The order of checks matters when a text matches several: "Connection timeout" counts as a
  // connection failure, and a 404 wins over a 500 in the same text.
  void friendlyErrors_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("action");  // 0 check, 1 download
    QTest::addColumn<QString>("message");
    QTest::newRow("connection before timeout") << "Connection timeout" << 0 << "网络连接失败，请检查网络";
    QTest::newRow("host lookup") << "Failed host lookup: 'x'" << 0 << "网络连接失败，请检查网络";
    QTest::newRow("socket") << "SocketException: reset" << 0 << "网络连接失败，请检查网络";
    QTest::newRow("timeout") << "request TIMEOUT" << 0 << "请求超时，请稍后重试";
    QTest::newRow("404 before 500") << "HTTP 404 after 500" << 0 << "更新文件不存在";
    QTest::newRow("503") << "HTTP 503" << 0 << "更新服务器异常，请稍后重试";
    QTest::newRow("502 in brackets") << "status(502)" << 0 << "更新服务器异常，请稍后重试";
    // Status codes must match as whole numbers. The digits 500 inside 5000, or 404 inside 1404,
    // fall through to the generic message, while the brackets in "status(502)" still delimit a
    // code.
    QTest::newRow("5000 ms is no 500") << "waited 5000 ms" << 0 << "检查更新失败";
    QTest::newRow("1404 is no 404") << "code 1404" << 0 << "检查更新失败";
    QTest::newRow("unknown check") << "weird" << 0 << "检查更新失败";
    // The action only picks the fallback for unrecognised text; a known cause such as 404 reads
    // the same for check and download.
    QTest::newRow("unknown download") << "digest mismatch" << 1 << "下载失败";
    QTest::newRow("download 404") << "HTTP 404" << 1 << "更新文件不存在";
  }
  void friendlyErrors() {
    QFETCH(QString, text);
    QFETCH(int, action);
    QFETCH(QString, message);
    QCOMPARE(friendlyUpdateError(text, action ? UpdateAction::Download : UpdateAction::Check), message);
  }

  void downloadFailureWithoutError() {
    QCOMPARE(downloadFailureText(std::nullopt), QStringLiteral("下载失败"));
    QCOMPARE(downloadFailureText(QStringLiteral("timeout")), QStringLiteral("请求超时，请稍后重试"));
  }

  // The latch keeps state between calls, so the order here is the test: a hint is returned once,
  // trimmed, then suppressed while it repeats. A blank text re-arms it, and the same hint is
  // returned again.
  void blockedHintOncePerAppearance() {
    BlockedHintLatch latch;
    QCOMPARE(latch.next(QString()), std::nullopt);
    QCOMPARE(latch.next(QStringLiteral(" all users ")), std::optional<QString>(QStringLiteral("all users")));
    for (int i = 0; i < 5; ++i) QCOMPARE(latch.next(QStringLiteral("all users")), std::nullopt);
    QCOMPARE(latch.next(QStringLiteral("  ")), std::nullopt);
    QCOMPARE(latch.next(QStringLiteral("all users")), std::optional<QString>(QStringLiteral("all users")));
  }
};

// The rules are plain functions and values, so the test runs on a core application without a GUI.
QTEST_GUILESS_MAIN(StatusBarRulesTest)
#include "tst_status_bar_rules.moc"
