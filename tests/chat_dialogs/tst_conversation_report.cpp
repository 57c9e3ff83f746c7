// The conversation report dialog: which addresses count as TikTok's feedback pages, how a
// report context is read, and the dialog itself (loading, refusals with Retry, copying,
// opening through the window's desktop port, a refused or failed launch) over the window's
// dialog overlay.
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include <qcoro/qcorosignal.h>

#include "core/services/desktop_actions.h"
#include "core/utils/app_exception.h"
#include "core/utils/dialog_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/dialogs/conversation_report_dialog.h"
#include "qml_test_util.h"
#include "test_language.h"

using conversation_report::Check;

namespace {

// Already trimmed and with a lower-case host, so tests can compare the accepted address with it
// exactly.
const QString kPage = QStringLiteral("https://feedback.tiktok.com/report?conversation=42");

// False for a missing item too, so `!shown` cannot tell hidden from absent.
bool shown(QObject *root, const QString &name) {
  auto *item = qmltest::find<QQuickItem>(root, name);
  return item && item->isVisible();
}

// Fires the signal without going through the mouse, so the enabled state has to be checked by
// hand.
void click(QObject *root, const QString &name) {
  QObject *button = qmltest::find(root, name);
  QVERIFY2(button, qPrintable(name));
  QVERIFY2(button->property("enabled").toBool(), qPrintable(name + " is disabled"));
  QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}

// Report contexts the test hands out one at a time: each load waits for `give` or `fail`.
struct ContextGate : QObject {
  Q_OBJECT
 public:
  // Counted when a load starts, before it is released, so a retry is visible at once.
  int loads = 0;
  QVariantMap next;
  std::optional<QString> failure;
  // Stores the context and clears an earlier failure before waking the load, which reads both
  // afterwards. A load must already be waiting, because the signal is not kept for a later one.
  void give(const QVariantMap &context) {
    next = context;
    failure.reset();
    emit released();
  }
  // The failure stays set until the next `give`, so loads released in between would fail as well.
  void fail(const QString &text) {
    failure = text;
    emit released();
  }
  ConversationReportDialog::Loader loader() {
    // Each call is a separate load that stays suspended until the gate is released, which holds
    // the dialog in its loading state for as long as a test needs. The gate must outlive the loads
    // it handed out.
    return [this]() -> QCoro::Task<QVariantMap> {
      ++loads;
      co_await qCoro(this, &ContextGate::released);
      if (failure) throw AppException(*failure);
      QVariantMap context = next;
      co_return context;
    };
  }
 signals:
  void released();
};

// With no notes passed, the key is left out altogether and not stored as an invalid value.
QVariantMap okContext(const QString &url = kPage, const QVariant &notes = QVariant()) {
  QVariantMap m{{QStringLiteral("ok"), true}, {QStringLiteral("report_url"), url}};
  if (notes.isValid()) m.insert(QStringLiteral("notes"), notes);
  return m;
}

// The runtime is declared first, so it is destroyed last, after the overlay that was created in
// it.
struct ReportRun {
  WindowRuntime rt{AppWindowScope::primary()};
  // Not owned: the runtime holds the port, so this pointer is good only while `rt` lives.
  RecordingDesktopActions *desktop = nullptr;
  std::unique_ptr<QObject> overlay;
  ContextGate gate;
  bool closed = false;
  QCoro::Task<void> task;

  ReportRun(const QString &handle, const QString &name) {
    auto port = std::make_unique<RecordingDesktopActions>();
    // Taken before the unique pointer is moved away; afterwards `port` is null.
    desktop = port.get();
    // Put in place before the overlay and the dialog exist, so opening a page is recorded and no
    // real browser starts.
    rt.provide<DesktopActionsPort>(std::unique_ptr<DesktopActionsPort>(std::move(port)));
    overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/DialogOverlay.qml"));
    task = ask(handle, name);
  }
  // The strings are taken by value because the tests pass temporaries, which end before this
  // coroutine resumes.
  QCoro::Task<void> ask(QString handle, QString name) {
    const ConversationReportDialog::Loader loader = gate.loader();
    co_await showConversationReportDialog(&rt, loader, handle, name);
    closed = true;
  }
  QString text(const QString &name) const { return qmltest::textOf(overlay.get(), name); }
  QObject *button(const char *name) const { return qmltest::find(overlay.get(), QString::fromLatin1(name)); }
};

}  // namespace

class ConversationReportTest : public QObject {
  Q_OBJECT
 private slots:
  // The host must match in full, so the rows include names that merely begin or end like an
  // accepted one. A rejected address is one the dialog will not offer to open.
  void officialPageRule_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("main host") << kPage << true;
    QTest::newRow("alternative domain") << "https://feedback.tiktokv.com/x" << true;
    QTest::newRow("capitals") << "https://FEEDBACK.TikTok.COM/report" << true;
    // 443 is the default port for https, so writing it out changes nothing; the 8443 and 80 rows
    // below are refused.
    QTest::newRow("explicit 443") << "https://feedback.tiktok.com:443/report" << true;
    QTest::newRow("plain http") << "http://feedback.tiktok.com/report" << false;
    QTest::newRow("other port") << "https://feedback.tiktok.com:8443/report" << false;
    QTest::newRow("port 80") << "https://feedback.tiktok.com:80/report" << false;
    QTest::newRow("user information") << "https://user:pw@feedback.tiktok.com/report" << false;
    QTest::newRow("empty user information") << "https://@feedback.tiktok.com/report" << false;
    // What stands before the @ is a user name, so the real host is evil.example even though the
    // address begins like the official one.
    QTest::newRow("host as user name") << "https://feedback.tiktok.com@evil.example/report" << false;
    QTest::newRow("suffix look-alike") << "https://feedback.tiktok.com.evil.example/" << false;
    QTest::newRow("prefix look-alike") << "https://evilfeedback.tiktok.com/" << false;
    QTest::newRow("subdomain") << "https://a.feedback.tiktok.com/" << false;
    QTest::newRow("parent domain") << "https://www.tiktok.com/report" << false;
    // The dot makes the host a different string, and the comparison makes no allowance for it.
    QTest::newRow("trailing dot") << "https://feedback.tiktok.com./report" << false;
    QTest::newRow("other scheme") << "javascript:alert(1)" << false;
    QTest::newRow("no scheme") << "feedback.tiktok.com/report" << false;
    QTest::newRow("blank") << "" << false;
  }
  void officialPageRule() {
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(conversation_report::isAllowedReportUrl(address), allowed);
  }

  // Each context yields either an address or an error, never both; notes are read separately.
  void contextReading_data() {
    QTest::addColumn<QVariantMap>("context");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("notes");
    const QString failed = QStringLiteral("获取官方举报入口失败，请稍后重试");
    const QString blocked = QStringLiteral("返回的举报地址不是 TikTok 官方页面，已阻止打开");
    QTest::newRow("accepted, address trimmed") << okContext("  " + kPage + " ") << kPage << "" << QStringList();
    // Only a boolean true counts as success. The text "true", or the number 1 in the next row,
    // gives the general failure even with a good address beside it.
    QTest::newRow("ok as text") << QVariantMap{{"ok", "true"}, {"report_url", kPage}} << "" << failed
                                << QStringList();
    QTest::newRow("ok as number") << QVariantMap{{"ok", 1}, {"report_url", kPage}} << "" << failed << QStringList();
    QTest::newRow("refused with the backend's words")
        << QVariantMap{{"ok", false}, {"message", "  会话不存在 "}} << "" << "会话不存在" << QStringList();
    // Success without an address is still a failure. The message is shown if there is one,
    // otherwise the general text, as the next row shows with an address of blanks.
    QTest::newRow("ok without address, message") << QVariantMap{{"ok", true}, {"message", "缺少会话参数"}} << ""
                                                 << "缺少会话参数" << QStringList();
    QTest::newRow("ok without address, no message") << QVariantMap{{"ok", true}, {"report_url", "  "}} << ""
                                                    << failed << QStringList();
    // The address is dropped, not just flagged, so nothing later can open or copy it.
    QTest::newRow("foreign page") << okContext("https://evil.example/report") << "" << blocked << QStringList();
    // Eight entries go in and four come out. "一切正常" names no problem, and the invalid value, the
    // blank text and the number 42 are not usable notes. Capitals do not matter for the match, and
    // a kept note keeps its own spelling.
    QTest::newRow("notes kept when they name a problem")
        << okContext(kPage, QVariantList{"缺少 sec_uid", "一切正常", QVariant(), "  ", "MISSING conversation id",
                                         "lookup failed", "无法定位消息", 42})
        << kPage << "" << QStringList{"缺少 sec_uid", "MISSING conversation id", "lookup failed", "无法定位消息"};
    // The text alone would qualify, but notes are read only from a list.
    QTest::newRow("notes of another type") << okContext(kPage, QString("缺少 sec_uid")) << kPage << ""
                                           << QStringList();
  }
  void contextReading() {
    QFETCH(QVariantMap, context);
    QFETCH(QString, url);
    QFETCH(QString, error);
    QFETCH(QStringList, notes);
    const Check check = conversation_report::checkContext(context);
    QCOMPARE(check.reportUrl, url);
    QCOMPARE(check.error, error);
    QCOMPARE(check.notes, notes);
  }

  // Outer spaces and all leading @ signs are removed, then a single @ is put back: " @@shop.daily
  // " becomes "@shop.daily". When nothing is left the result is empty, not a lone @.
  void handleAndName_data() {
    QTest::addColumn<QString>("handle");
    QTest::addColumn<QString>("shownHandle");
    QTest::newRow("two leading @") << " @@shop.daily " << "@shop.daily";
    QTest::newRow("bare") << "shop.daily" << "@shop.daily";
    QTest::newRow("only @") << "@@" << "";
    QTest::newRow("empty") << "" << "";
  }
  void handleAndName() {
    QFETCH(QString, handle);
    QFETCH(QString, shownHandle);
    QCOMPARE(conversation_report::shownHandle(handle), shownHandle);
  }

  // Loading, a refused context with Retry, then the accepted page: copy, a refused launch
  // that keeps the dialog, and an opened page that closes it.
  void reportFlow() {
    // A name of blanks counts as missing, so the dialog falls back to its general name for the
    // conversation.
    ReportRun run(QStringLiteral("@@shop.daily"), QStringLiteral("  "));
    QVERIFY(run.overlay);
    QTRY_VERIFY(shown(run.overlay.get(), "conversationReportDialog"));
    QCOMPARE(run.text("reportTitle"), QStringLiteral("举报会话"));
    QCOMPARE(run.text("reportDisplayName"), QStringLiteral("当前会话"));
    QCOMPARE(run.text("reportHandle"), QStringLiteral("@shop.daily"));
    // The gate has not been released yet, so the dialog has nothing to open and no error to retry.
    QVERIFY(shown(run.overlay.get(), "reportLoading"));
    QVERIFY(!shown(run.overlay.get(), "reportOpenButton"));
    QVERIFY(!shown(run.overlay.get(), "reportRetryButton"));

    run.gate.give(okContext(QStringLiteral("https://feedback.tiktok.com.evil.example/r")));
    QTRY_VERIFY(shown(run.overlay.get(), "reportErrorBox"));
    QCOMPARE(run.text("reportErrorText"), QStringLiteral("返回的举报地址不是 TikTok 官方页面，已阻止打开"));
    QVERIFY(!shown(run.overlay.get(), "reportLoading"));
    QVERIFY(!shown(run.overlay.get(), "reportOpenButton"));
    // A refused address must not be available for copying either, since the user could then open
    // it by hand.
    QVERIFY(!shown(run.overlay.get(), "reportCopyButton"));

    click(run.overlay.get(), "reportRetryButton");
    // One load came from opening the dialog and one from Retry.
    QCOMPARE(run.gate.loads, 2);
    QTRY_VERIFY(shown(run.overlay.get(), "reportLoading"));
    QVERIFY(!shown(run.overlay.get(), "reportErrorBox"));
    // Of the two notes only the first names a problem, so there is a note 0 and no note 1.
    run.gate.give(okContext(kPage, QVariantList{"缺少 sec_uid", "ok"}));
    QTRY_VERIFY(shown(run.overlay.get(), "reportOpenButton"));
    QVERIFY(shown(run.overlay.get(), "reportCopyButton"));
    QVERIFY(!shown(run.overlay.get(), "reportRetryButton"));
    QVERIFY(shown(run.overlay.get(), "reportNote_0"));
    QVERIFY(!qmltest::find(run.overlay.get(), "reportNote_1"));

    click(run.overlay.get(), "reportCopyButton");
    QCOMPARE(QGuiApplication::clipboard()->text(), kPage);

    // The recording port now reports that the page could not be opened, without throwing.
    run.desktop->openResult = false;
    click(run.overlay.get(), "reportOpenButton");
    QTRY_VERIFY(shown(run.overlay.get(), "reportErrorBox"));
    QCOMPARE(run.text("reportErrorText"), QStringLiteral("无法打开浏览器，请复制链接后在浏览器中打开"));
    // The loaded address stays usable after a failed launch, so opening can be tried again without
    // a new load.
    QVERIFY(shown(run.overlay.get(), "reportOpenButton"));
    QVERIFY(!shown(run.overlay.get(), "reportRetryButton"));  // an address is known
    QVERIFY(!run.closed);

    run.desktop->openResult = true;
    click(run.overlay.get(), "reportOpenButton");
    QTRY_VERIFY(run.closed);
    // Two entries, because the refused attempt was recorded as well as the successful one.
    QCOMPARE(run.desktop->openedUrls, (QList<QUrl>{QUrl(kPage), QUrl(kPage)}));
  }

  // The empty handle hides its line. A loader that throws leads to the same error box and Retry
  // button as a refused context, with the exception's own text.
  void failedLoaderShowsItsText() {
    ReportRun run(QString(), QStringLiteral("Mia"));
    QTRY_VERIFY(shown(run.overlay.get(), "conversationReportDialog"));
    QVERIFY(!shown(run.overlay.get(), "reportHandle"));
    run.gate.fail(QStringLiteral("举报参数不完整"));
    QTRY_VERIFY(shown(run.overlay.get(), "reportErrorBox"));
    QCOMPARE(run.text("reportErrorText"), QStringLiteral("举报参数不完整"));
    QVERIFY(shown(run.overlay.get(), "reportRetryButton"));
    click(run.overlay.get(), "reportCancelButton");
    QTRY_VERIFY(run.closed);
    QVERIFY(run.desktop->openedUrls.isEmpty());
  }

  // A launcher that fails, and an English dialog.
  void launcherFailure() {
    // Lives to the end of the test, because the error text checked below depends on the language.
    const UiLanguage english(QStringLiteral("en"));
    // Declared before the dialog, so it is still there while the dialog and its loader are being
    // destroyed.
    ContextGate gate;
    ConversationReportDialog dialog(gate.loader(), QStringLiteral("a"), QStringLiteral("b"));
    // Works straight after construction because the dialog starts loading by itself; with no load
    // waiting, this release would be lost.
    gate.give(okContext());
    QTRY_COMPARE(dialog.reportUrl(), kPage);
    // Replaces the way the page is opened with one that throws, unlike the flow above, where the
    // port merely returned false.
    dialog.setLauncher([](const QUrl &) -> bool { throw std::runtime_error("no handler"); });
    QSignalSpy opened(&dialog, &ConversationReportDialog::opened);
    dialog.openReportPage();
    // The exception's text is added to the translated sentence, so the user sees the cause.
    QCOMPARE(dialog.error(), QStringLiteral("Failed to open the official report page: no handler"));
    // The busy state must end after a throw too, or the page could not be opened again.
    QVERIFY(!dialog.opening());
    // The signal stands for a page that really opened, so a failed launch must not send it.
    QCOMPARE(opened.count(), 0);
    QCOMPARE(dialog.displayName(), QStringLiteral("b"));
  }
};

QTEST_MAIN(ConversationReportTest)
#include "tst_conversation_report.moc"
