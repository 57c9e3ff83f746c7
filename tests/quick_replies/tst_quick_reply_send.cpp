// Sending a quick reply into the open conversation of the chat workspace on the stand-in:
// translate-before-send (translated, Google fallback, fallen back, blocked Chinese, no
// permission), every toast of the send's outcome, the use count after the reload, a
// failed send that is not counted, the checks before a send, and one send per template at
// a time. Then the panel itself, driven headless: the read-only view (a tap sends), the
// manager's ticks, editor and delete confirmation; screenshots when RAVOVOD_SHOTS_DIR is set.
#include <QDir>
#include <QQuickItemGrabResult>

#include "../chat_workspace/workspace_fixture.h"
#include "core/providers/settings_provider.h"
#include "core/services/api_service.h"
#include "core/services/translation_service.h"
#include "core/theme/app_theme_qml.h"
#include "devbackend/translation_providers.h"
#include "features/home/quick_replies/quick_reply_panel_state.h"
#include "test_language.h"

using namespace workspacetest;
using devbackend::Reply;
namespace bj = boost::json;

namespace {

const QString kSendPath = QStringLiteral("/tiktok-client/message/send");
// Base of the template routes. The use mark and the delete request append an id to it.
const QString kPath = QStringLiteral("/cs-workstation/quick-replies");

// Member order matters: the panel state and the translators point into the workspace, and members
// are destroyed in reverse order, so the workspace declared first goes last. The translator hook
// captures this, so a Sender has to stay where it was built.
struct Sender {
  std::unique_ptr<Workspace> s;
  std::unique_ptr<devbackend::TranslationProviders> providers;
  // Read by the hook at every translation request, so a test can set it after construction.
  QString failProvider;  // "" none, "*" every one
  std::unique_ptr<QuickReplyPanelState> st;

  // Ends the program with qFatal when a step fails. A QVERIFY would merely return from the
  // constructor and leave the test running on a half-built fixture.
  explicit Sender(const QStringList &extraDenied = {}) {
    Options o;
    o.conversations = 3;
    o.messages = 4;
    o.denied += extraDenied;
    s = std::make_unique<Workspace>(o);
    if (!s->openedAtEnd()) qFatal("conversation did not open");
    // The panel refreshes the profile when it opens; the fixture's token is not one the
    // stand-in issued, so the profile is answered as it stands.
    s->w.server.script(QStringLiteral("GET"), s->w.api(QStringLiteral("/cs-workstation/profile")),
                       Reply::envelope(s->w.demo.operatorById(10001)->toJson(), QStringLiteral("success"),
                                       QStringLiteral("ok")));
    providers = std::make_unique<devbackend::TranslationProviders>(s->w.server,
                                                                   devbackend::TranslationProviderCredentials{});
    providers->answer = [this](const QString &provider, const devbackend::Request &,
                               const QString &) -> std::optional<Reply> {
      if (failProvider == QLatin1String("*") || failProvider == provider) return Reply::raw(500, "down");
      return std::nullopt;
    };
    TranslationHosts hosts;
    hosts.google = hosts.baidu = hosts.youdao = hosts.deepl = hosts.deeplFree = s->w.server.origin();
    auto &translation = s->w.runtime->service<TranslationService>();
    if (!translation.setHosts(hosts)) qFatal("translation hosts refused");
    translation.setProxyRouteProbe([] { return false; });
    st = std::make_unique<QuickReplyPanelState>();
    // The runtime, both providers and the open chat view are set before start(), so the first load
    // already knows the permissions and the conversation.
    st->setRuntime(s->w.runtime.get());
    st->setAuthProvider(&s->auth());
    st->setMessageProvider(&s->mp());
    st->setChatViewOpen(true);
    st->start();
    if (!s->w.until([&] { return st->hasLoaded() && !st->loading(); }, 20'000)) qFatal("quick replies did not load");
  }
  // Saves global translation settings for the following sends. Sending with translation stays
  // switched on throughout, so the tests vary just the two flags and the translator. The target is
  // "en", which is what the "[en] " in the expected texts comes from.
  void setTranslation(bool translateOutgoing, bool blockChinese, const QString &translator = QStringLiteral("google")) {
    TranslationSettings t;
    t.sendEnabled = true;
    t.translateOutgoingMessages = translateOutgoing;
    t.blockChineseBeforeSend = blockChinese;
    t.sendTranslator = translator;
    t.sendSourceLanguage = QStringLiteral("auto");
    t.sendTargetLanguage = QStringLiteral("en");
    auto &settings = s->w.runtime->service<SettingsProvider>();
    // The settings load in the background, so saving waits until they are there.
    if (!s->w.until([&] { return settings.isLoaded(); }, 20'000)) qFatal("settings did not load");
    if (!settled(run(settings.saveGlobalTranslationSettings(t)))) qFatal("settings not saved");
  }
  // Makes a template past the editor, so no editor state or toast of the panel gets in the way. It
  // returns once the state lists the new template, because send() works with ids from that list.
  qint64 create(const QString &title, const QString &content) {
    // The title is the last argument, after category, content, active flag, language and sort
    // order. Title and content are both strings, so swapping them would still compile.
    auto out = run(s->w.runtime->service<ApiService>().createCSQuickReply(QStringLiteral("常用"), content, true,
                                                                         QStringLiteral("auto"), 0, title));
    if (!settled(out) || !out->value) qFatal("template not created");
    const qint64 id = out->value->at("id").as_int64();
    st->reload();
    if (!s->w.until([&] { return itemOf(id) && !st->loading(); }, 20'000)) qFatal("template not listed");
    return id;
  }
  // Returns null for an unknown id, which the polls use as "not there yet". Callers look the
  // template up anew each time and do not keep the pointer across a reload.
  const quick_replies::Item *itemOf(qint64 id) const {
    for (const quick_replies::Item &i : st->allItems())
      if (i.id == id) return &i;
    return nullptr;
  }
  int sends() const { return s->w.server.requestsTo(s->w.api(kSendPath), QStringLiteral("POST")).size(); }
  // Counts the marks the server received for one template, not the number shown on its card. The
  // two are compared separately.
  int uses(qint64 id) const {
    return s->w.server.requestsTo(s->w.api(kPath + QStringLiteral("/%1/used").arg(id)), QStringLiteral("POST")).size();
  }
  QString sentText(int i) const {
    const auto requests = s->w.server.requestsTo(s->w.api(kSendPath), QStringLiteral("POST"));
    // An index past the end gives an empty text, so a missing send shows up as a failed comparison
    // and not as a crash.
    if (i >= requests.size()) return {};
    const bj::value body = bj::parse(requests.at(i).body.toStdString());
    const bj::value *t = body.as_object().if_contains("message");
    return t && t->is_string() ? QString::fromUtf8(t->as_string().c_str()) : QString();
  }
  QString sentConversation(int i) const {
    const auto requests = s->w.server.requestsTo(s->w.api(kSendPath), QStringLiteral("POST"));
    if (i >= requests.size()) return {};
    const bj::value body = bj::parse(requests.at(i).body.toStdString());
    const bj::value *t = body.as_object().if_contains("conversation_id");
    // The id may be a JSON number or a string. Serializing and dropping the quotes turns 123 and
    // "123" into the same text, which can then be compared with the provider's id.
    return t ? QString::fromStdString(bj::serialize(*t)).remove('"') : QString();
  }
  // Sends and waits until the send (with its reload) has ended.
  bool sendAndWait(qint64 id) {
    // send() marks the template as sending before it returns; without that the wait below could
    // end before anything had happened.
    st->send(id);
    return s->w.until([&] { return !st->isSending(id) && !st->loading(); }, 30'000);
  }
  ToastHelper &toasts() { return s->toasts(); }
};

}  // namespace

// Each row gets a fresh Sender, so request counts start at zero and can be compared as absolute
// numbers.
class QuickReplySendTest : public QObject {
  Q_OBJECT

 private slots:
  void sendsAndCountsTheUseAfterTheReload() {
    Sender c;
    QVERIFY(c.st->canSend());
    QCOMPARE(c.st->summaryTitle(), QStringLiteral("会话可发送"));
    // Taken before the send, so the target is compared with the conversation that was open at that
    // moment.
    const QString conversation = c.s->mp().selectedConversationId();
    QVERIFY(c.sendAndWait(1));
    QCOMPARE(c.sends(), 1);
    QCOMPARE(c.sentText(0), QStringLiteral("您好，请问有什么可以帮您？"));
    QCOMPARE(c.sentConversation(0), conversation);
    QCOMPARE(c.toasts().kind(), QStringLiteral("success"));
    QCOMPARE(c.toasts().message(), QStringLiteral("已发送：问候"));
    // The use is marked by a request of its own that may still be under way when the send has
    // ended, hence a second wait.
    QTRY_COMPARE_WITH_TIMEOUT(c.uses(1), 1, 20'000);
    // The card counts the use at once, before any reload; the next list agrees.
    QCOMPARE(c.st->items()->get(c.st->items()->rowOf(1)).value("usageCount").toInt(), 1);
    // After the reload the card shows the server's number. It must still be 1: adding the local
    // count to the server's would give 2.
    c.st->reload();
    QVERIFY(c.s->w.until([&] { return c.itemOf(1)->usageCount == 1 && !c.st->loading(); }, 20'000));
    QCOMPARE(c.st->items()->get(c.st->items()->rowOf(1)).value("usageCount").toInt(), 1);
  }

  // Each row sets the text, the rights, the chosen translator and the one that fails, then names
  // what must go out and how the toast begins. A duration of 0 stands for the default one.
  void translateBeforeSend_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("translate");
    QTest::addColumn<bool>("denyTranslation");
    QTest::addColumn<QString>("translator");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("sent");  // "" nothing sent
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("toast");  // the toast begins with it
    QTest::addColumn<int>("durationMs");
    QTest::newRow("translated") << "你好，在吗" << true << false << "google" << "" << "[en] 你好，在吗" << "success"
                                << "已发送译文：T" << 0;
    // The chosen translator fails but Google answers, so the translated text still goes out and
    // the toast names the detour.
    QTest::newRow("Google fallback") << "你好，在吗" << true << false << "baidu" << "baidu" << "[en] 你好，在吗"
                                     << "success" << "已发送译文（Google 兜底）：T" << 0;
    // All translators fail and the text is Chinese, which the settings forbid to send
    // untranslated. Nothing goes out, and the error stays for 4 seconds because a reason follows
    // it.
    QTest::newRow("failed, Chinese blocked") << "你好，在吗" << true << false << "google" << "*" << "" << "error"
                                             << "翻译失败，已阻止中文原文直发：" << 4000;
    // The same failure with an English text: the block concerns Chinese alone, so the original is
    // sent and a warning says so.
    QTest::newRow("failed, English falls back") << "Hello there" << true << false << "google" << "*"
                                                << "Hello there" << "warning" << "翻译失败，已回退原文发送：T（" << 4000;
    // All translators are set to fail, yet the plain success toast appears. This shows that
    // without the permission no translation is attempted, and that the Chinese block does not
    // apply either.
    QTest::newRow("no translation permission") << "你好，在吗" << true << true << "google" << "*" << "你好，在吗"
                                               << "success" << "已发送：T" << 0;
    // Digits and an emoji leave nothing to translate. The text counts as its own translation, so
    // it succeeds even with all translators down and gets the toast of a translated send.
    QTest::newRow("letterless text") << "123 👍" << true << false << "google" << "*" << "123 👍" << "success"
                                     << "已发送译文：T" << 0;
  }
  void translateBeforeSend() {
    QFETCH(QString, content);
    QFETCH(bool, translate);
    QFETCH(bool, denyTranslation);
    QFETCH(QString, translator);
    QFETCH(QString, failing);
    QFETCH(QString, sent);
    QFETCH(QString, kind);
    QFETCH(QString, toast);
    QFETCH(int, durationMs);
    Sender c(denyTranslation ? QStringList{"can_use_translation"} : QStringList{});
    c.failProvider = failing;
    // The Chinese block is on in all rows, so the differences come from the text, the permission
    // and the translators.
    c.setTranslation(translate, true, translator);
    const qint64 id = c.create(QStringLiteral("T"), content);
    QVERIFY(c.sendAndWait(id));
    QCOMPARE(c.sends(), sent.isEmpty() ? 0 : 1);
    if (!sent.isEmpty()) QCOMPARE(c.sentText(0), sent);
    QCOMPARE(c.toasts().kind(), kind);
    // Just the beginning is compared, because some toasts end with the reason for the failure,
    // whose wording comes from elsewhere.
    QVERIFY2(c.toasts().message().startsWith(toast), qPrintable(c.toasts().message()));
    QCOMPARE(c.toasts().durationMs(), durationMs > 0 ? durationMs : int(ToastHelper::kDefaultDurationMs));
    if (sent.isEmpty()) {
      // Nothing sent: no use counted, and the readable reason follows the text.
      c.s->flush();
      QCOMPARE(c.uses(id), 0);
      // The toast has to be longer than its fixed beginning, or the reason would be missing after
      // the colon.
      QVERIFY(c.toasts().message().size() > toast.size());
      QVERIFY(!c.toasts().message().contains(QStringLiteral("Exception: ")));
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(c.uses(id), 1, 20'000);
    }
  }

  // The first column encodes what the server does: a plain word is sent back as delivery_state, a
  // leading "!" marks a refusal text, and "notice" and "gone" have branches of their own in the
  // test.
  void sendOutcomesShowTheirToasts_data() {
    QTest::addColumn<QString>("answer");  // delivery_state, "notice", "!" + refusal, or "gone"
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("durationMs");
    QTest::addColumn<int>("uses");
    // A send the server has accepted counts as a use even while its delivery is unconfirmed, as
    // the 1 in the last column says. The warning asks the operator not to send again.
    QTest::newRow("pending") << "pending" << "warning" << "消息已提交，等待 TikTok 确认，请勿重复发送" << 0 << 1;
    QTest::newRow("unknown") << "unknown" << "warning" << "发送结果待确认，请刷新会话核对，不要重复发送" << 0 << 1;
    // The message was sent, but the server adds a remark. The remark itself becomes the toast, as
    // a warning that stays for 4 seconds.
    QTest::newRow("delivery notice") << "notice" << "warning" << "对方设置了消息过滤，可能稍后可见" << 4000 << 1;
    QTest::newRow("refused") << "!对方暂时无法接收消息" << "warning" << "发送失败：对方暂时无法接收消息" << 0 << 0;
    // The chat core no longer sends (its window is closing): the send reports `failed`.
    QTest::newRow("failed") << "gone" << "warning" << "发送失败：请稍后重试" << 0 << 0;
  }
  void sendOutcomesShowTheirToasts() {
    QFETCH(QString, answer);
    QFETCH(QString, kind);
    QFETCH(QString, toast);
    QFETCH(int, durationMs);
    QFETCH(int, uses);
    Sender c;
    if (answer == QLatin1String("gone")) {
      // Disposes of the message provider while the panel state still refers to it, so the send has
      // to end with a result and not hang with the template marked as sending.
      c.s->mp().dispose();
    } else if (answer.startsWith('!')) {
      // mid(1) drops the "!" marker, so the server's reply holds the bare refusal text that the
      // toast must repeat.
      c.s->w.server.script(QStringLiteral("POST"), c.s->w.api(kSendPath), Reply::error(400, answer.mid(1)), 1);
    } else if (answer == QLatin1String("notice")) {
      c.s->w.server.script(QStringLiteral("POST"), c.s->w.api(kSendPath),
                           Reply::json(200, bj::object{{"delivery_state", "sent"},
                                                       {"delivery_notice", "对方设置了消息过滤，可能稍后可见"}}),
                           1);
    } else {
      c.s->w.server.script(QStringLiteral("POST"), c.s->w.api(kSendPath),
                           Reply::json(200, bj::object{{"delivery_state", answer.toStdString()}}), 1);
    }
    QVERIFY(c.sendAndWait(2));
    QCOMPARE(c.toasts().kind(), kind);
    QCOMPARE(c.toasts().message(), toast);
    QCOMPARE(c.toasts().durationMs(), durationMs > 0 ? durationMs : int(ToastHelper::kDefaultDurationMs));
    // Rows that expect a use wait for it first. The exact comparison after the flush then catches
    // a second mark, or any mark at all in the rows that expect none.
    if (uses > 0) QTRY_COMPARE_WITH_TIMEOUT(c.uses(2), uses, 20'000);
    c.s->flush();
    QCOMPARE(c.uses(2), uses);
  }

  // Two reasons not to send, each with its own text: a missing permission and a closed chat view.
  // A conversation is open in both rows, so it cannot be the cause.
  void checksBeforeASend_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("toast");
    QTest::newRow("no send permission") << "permission" << "当前客服账号没有发送消息权限，无法发送快捷回复";
    QTest::newRow("chat view closed") << "view" << "请先进入聊天界面并打开会话对话，再发送快捷回复";
  }
  void checksBeforeASend() {
    QFETCH(QString, condition);
    QFETCH(QString, toast);
    Sender c(condition == QLatin1String("permission") ? QStringList{"can_send_messages"} : QStringList{});
    // The Sender opened the chat view, so this row closes it again before anything is sent.
    if (condition == QLatin1String("view")) c.st->setChatViewOpen(false);
    QVERIFY(!c.st->canSend());
    c.st->send(1);
    QTRY_COMPARE(c.toasts().message(), toast);
    QCOMPARE(c.toasts().kind(), QStringLiteral("warning"));
    c.s->flush();
    // The refusal has to come before any request, so the flush gives a stray send the chance to
    // show up here.
    QCOMPARE(c.sends(), 0);
    // A card's tap says why (a closed chat view in its own words).
    if (condition == QLatin1String("view")) {
      // Replaces the toast with a dummy text. The expected message is already showing from the
      // send above, and without this step the comparison would pass even if the tap did nothing.
      c.toasts().info(QStringLiteral("-"));
      c.st->tapCard(1);
      QCOMPARE(c.toasts().message(), toast);
      const UiLanguage english(true);
      c.st->tapCard(1);
      QCOMPARE(c.toasts().message(), QStringLiteral("Open the chat view and conversation before sending a quick reply."));
    }
  }

  void oneSendPerTemplateAtATimeIntoTheConversationOfTheClick() {
    Sender c;
    // The reply takes 600 ms, which keeps the first send running while the second one is called.
    c.s->w.server.script(QStringLiteral("POST"), c.s->w.api(kSendPath),
                         Reply::json(200, bj::object{{"delivery_state", "sent"}}).withDelay(600), 1);
    const QString conversation = c.s->mp().selectedConversationId();
    c.st->send(3);
    c.st->send(3);
    // Read straight after the two calls with no waiting: the mark must be set at once, since it is
    // what turns the second call away and shows on the card.
    QVERIFY(c.st->isSending(3));
    QVERIFY(c.st->items()->get(c.st->items()->rowOf(3)).value("sending").toBool());
    QVERIFY(c.s->w.until([&] { return !c.st->isSending(3); }, 30'000));
    // One request for two calls. Without the guard a double click would send the customer the same
    // message twice.
    QCOMPARE(c.sends(), 1);
    QCOMPARE(c.sentConversation(0), conversation);
  }

  void aConversationChosenDuringTheTranslationDoesNotTakeTheMessage() {
    Sender c;
    c.setTranslation(true, true);
    // A slow translator: the operator opens another conversation meanwhile.
    c.providers->answer = [](const QString &, const devbackend::Request &, const QString &) -> std::optional<Reply> {
      // Imitates the nested arrays of Google's reply: a list of segments, each with the
      // translation first and the source text second, followed by the detected language. The 800
      // ms delay leaves time to switch conversations.
      bj::array segment{"Hello, how can I help you?", "您好，请问有什么可以帮您？"};
      bj::array segments;
      segments.push_back(std::move(segment));
      return Reply::json(200, bj::array{segments, nullptr, "zh-CN"}).withDelay(800);
    };
    const QString first = c.s->mp().selectedConversationId();
    QString other;
    // Any conversation but the open one will do; the loop simply ends with the last that differs.
    for (const auto &conversation : c.s->w.demo.conversations(c.s->account.toLongLong()))
      if (conversation.id != first) other = conversation.id;
    QVERIFY(!other.isEmpty());
    c.st->send(1);
    QVERIFY(c.st->isSending(1));
    // The switch happens while the translation is still awaited, which the line before has just
    // confirmed.
    QVERIFY(c.s->mp().selectConversationById(other, false));
    QCOMPARE(c.s->mp().selectedConversationId(), other);
    QVERIFY(c.s->w.until([&] { return !c.st->isSending(1); }, 30'000));
    QCOMPARE(c.sends(), 1);
    // The target has to be fixed when the template is clicked. Reading the selected conversation
    // after the translation would send the message to the wrong customer.
    QCOMPARE(c.sentConversation(0), first);
    QCOMPARE(c.sentText(0), QStringLiteral("Hello, how can I help you?"));
    QCOMPARE(c.toasts().message(), QStringLiteral("已发送译文：问候"));
  }

  // ---- the panel on screen -----------------------------------------------------------------

  void theReadOnlyViewSendsOnATap() {
    // Taking away the management right turns the panel into a plain list, where a tap on a card
    // sends. With that right a tap ticks the card, as the next test shows.
    Sender c({"can_manage_quick_replies"});
    auto panel = qmltest::createFromText(
        *c.s->w.runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { visible: true; width: 340; height: 760\n"
        "  QuickReplyPanel { objectName: \"panelUnderTest\"; anchors.fill: parent; chatViewOpen: true } }");
    QVERIFY(panel);
    auto *qw = qobject_cast<QQuickWindow *>(panel.get());
    // Mouse events and item positions need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(qw));
    // This is the state of the panel in the window. The Sender's own state keeps running beside
    // it, so the checks below must ask this one.
    auto *st = qmltest::find<QuickReplyPanelState>(panel.get(), QStringLiteral("quickReplyPanelState"));
    QVERIFY(st);
    st->setAuthProvider(&c.s->auth());
    st->setMessageProvider(&c.s->mp());
    c.s->clock.advance(1);
    QVERIFY(c.s->w.until([&] { return st->hasLoaded() && !st->loading(); }, 20'000));
    QVERIFY(qmltest::find<QQuickItem>(panel.get(), QStringLiteral("quickReplyReadonlyNotice"))->isVisible());
    QVERIFY(!qmltest::find<QQuickItem>(panel.get(), QStringLiteral("quickReplyManageBar"))->isVisible());
    QCOMPARE(qmltest::textOf(panel.get(), QStringLiteral("quickReplySummaryTitle")), QStringLiteral("会话可发送"));
    QQuickItem *card = nullptr;
    // The list view creates its cards after the data has arrived and lays them out later still. A
    // card without height would give a wrong position for the click.
    QVERIFY(c.s->w.until([&] {
      card = qmltest::find<QQuickItem>(panel.get(), QStringLiteral("quickReplyCard_4"));
      return card && card->isVisible() && card->height() > 0;
    }, 20'000));
    QVERIFY(!qmltest::find<QQuickItem>(card, QStringLiteral("quickReplyTick"))->isVisible());
    QCOMPARE(qmltest::textOf(card, QStringLiteral("quickReplyUsage")), QStringLiteral("使用 0 次"));
    // The click takes window coordinates, so the point near the card's top edge is converted from
    // the card's own.
    const QPointF at = card->mapToScene(QPointF(card->width() / 2, 14));
    QTest::mouseClick(qw, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(c.sends(), 1, 20'000);
    QCOMPARE(c.sentText(0), QStringLiteral("您的订单已发货，请留意物流信息。"));
    QVERIFY(c.s->w.until([&] { return !st->isSending(4) && !st->loading(); }, 20'000));
    // The send reloads the list; the use shows once the mark has landed.
    QTRY_COMPARE_WITH_TIMEOUT(c.uses(4), 1, 20'000);
    st->reload();
    // The card found before the send is read again after the reload, so this also expects the list
    // to update its cards in place and not to rebuild them.
    QTRY_COMPARE_WITH_TIMEOUT(qmltest::textOf(card, QStringLiteral("quickReplyUsage")), QStringLiteral("使用 1 次"), 20'000);
    shoot(qw, QStringLiteral("quick-replies-readonly"));
  }

  void theManagerViewTicksEditsAndDeletesWithConfirmation() {
    Sender c;
    auto panel = qmltest::createFromText(
        *c.s->w.runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { visible: true; width: 340; height: 820\n"
        "  QuickReplyPanel { objectName: \"panelUnderTest\"; anchors.fill: parent; chatViewOpen: true } }");
    QVERIFY(panel);
    auto *qw = qobject_cast<QQuickWindow *>(panel.get());
    QVERIFY(QTest::qWaitForWindowExposed(qw));
    auto *st = qmltest::find<QuickReplyPanelState>(panel.get(), QStringLiteral("quickReplyPanelState"));
    st->setAuthProvider(&c.s->auth());
    st->setMessageProvider(&c.s->mp());
    c.s->clock.advance(1);
    QVERIFY(c.s->w.until([&] { return st->hasLoaded() && !st->loading(); }, 20'000));
    auto find = [&](const QString &name) { return qmltest::find<QQuickItem>(panel.get(), name); };
    // A negative x stands for "no point given" and means the middle of the item. Cards are clicked
    // near their top edge instead, away from the centre.
    auto click = [&](QQuickItem *item, QPointF local = QPointF(-1, -1)) {
      if (local.x() < 0) local = QPointF(item->width() / 2, item->height() / 2);
      QTest::mouseClick(qw, Qt::LeftButton, Qt::NoModifier, item->mapToScene(local).toPoint());
    };
    QVERIFY(find("quickReplyManageBar")->isVisible());
    // With nothing ticked there is nothing to enable, so the button has to be inactive until the
    // first tick.
    QVERIFY(!find("quickReplyEnable")->isEnabled());
    QCOMPARE(qmltest::textOf(panel.get(), "quickReplyManageHint"), QStringLiteral("可编辑、删除、批量启停"));
    QQuickItem *card = nullptr;
    // The lookup is assigned inside the condition, so each poll searches again until the card
    // exists and has a height.
    QVERIFY(c.s->w.until([&] { return (card = find("quickReplyCard_2")) && card->height() > 0; }, 20'000));
    // A tap ticks (and sends nothing).
    click(card, QPointF(card->width() / 2, 14));
    QTRY_COMPARE(st->selectedCount(), 1);
    QVERIFY(find("quickReplyEnable")->isEnabled());
    QCOMPARE(qmltest::textOf(panel.get(), "quickReplyManageHint"), QStringLiteral("已选择 1 条"));
    QCOMPARE(c.sends(), 0);

    // The editor: limits show in the banner.
    click(find("quickReplyCreate"));
    // The lookup comes first in the condition because the editor may not exist until it is opened
    // for the first time.
    QTRY_VERIFY(find("quickReplyEditor") && find("quickReplyEditor")->isVisible());
    QCOMPARE(qmltest::textOf(panel.get(), "quickReplyEditorTitle"), QStringLiteral("新建快捷回复"));
    // Submitting the untouched editor is the shortest way to a validation error, and it sends
    // nothing.
    click(find("quickReplyEditorSubmit"));
    QTRY_COMPARE(qmltest::textOf(panel.get(), "quickReplyErrorText"), QStringLiteral("标题不能为空"));
    QVERIFY(find("quickReplyErrorBanner")->isVisible());
    auto *titleInput = find("quickReplyEditorTitleFieldInput");
    QVERIFY(titleInput);
    // Key events sent to the window go to the item with the focus, so the field must have it
    // before typing starts.
    titleInput->forceActiveFocus();
    for (const char ch : QByteArray("Thanks")) QTest::keyClick(qw, ch);
    // Typing in the field has to reach the state's property, which is where submitEdit takes its
    // values from.
    QCOMPARE(st->property("editorTitle").toString(), QStringLiteral("Thanks"));
    shoot(qw, QStringLiteral("quick-replies-editor"));
    click(find("quickReplyEditorCollapse"));
    QTRY_VERIFY(!find("quickReplyEditor")->isVisible());

    // Delete asks first; cancelling keeps the template.
    QQuickItem *more = qmltest::find<QQuickItem>(card, QStringLiteral("quickReplyMore"));
    click(more);
    QObject *menu = qmltest::find(panel.get(), QStringLiteral("quickReplyMoreMenu"));
    QTRY_VERIFY(menu->property("opened").toBool());
    // Emits the menu entry's signal directly, so the test does not depend on where the popup
    // places its entries.
    QMetaObject::invokeMethod(qmltest::find(panel.get(), QStringLiteral("quickReplyMenuDelete")), "triggered");
    QObject *confirm = qmltest::find(panel.get(), QStringLiteral("quickReplyDeleteConfirm"));
    QTRY_VERIFY(confirm->property("opened").toBool());
    // The question has to name the template concerned, so that the operator can notice a wrong
    // card before confirming.
    QVERIFY(qmltest::textOf(panel.get(), "quickReplyDeleteConfirmText").contains(QStringLiteral("稍等")));
    QMetaObject::invokeMethod(find("quickReplyDeleteCancel"), "clicked");
    QTRY_VERIFY(!confirm->property("opened").toBool());
    c.s->flush();
    // Checked after the flush, so that a delete request sent in spite of the cancellation would
    // have arrived by now.
    QCOMPARE(c.s->w.server.requestsTo(c.s->w.api(kPath + "/2"), QStringLiteral("DELETE")).size(), 0);
    QMetaObject::invokeMethod(qmltest::find(panel.get(), QStringLiteral("quickReplyMenuDelete")), "triggered");
    QTRY_VERIFY(confirm->property("opened").toBool());
    QMetaObject::invokeMethod(find("quickReplyDeleteAccept"), "clicked");
    QVERIFY(c.s->w.until([&] { return st->availableCount() == 3 && !st->saving() && !st->loading(); }, 20'000));
    // Template 2 was ticked at the beginning of the test, so its tick must have gone together with
    // it.
    QCOMPARE(st->selectedCount(), 0);
    QCOMPARE(c.toasts().message(), QStringLiteral("删除快捷回复成功"));
  }

  // The panel in both themes and languages: list (manager), editor, category picker.
  void screenshots() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOTS_DIR not set");
    // Both themes times both languages gives four rounds with three pictures each, twelve files in
    // all. Each round builds a new workspace, so no change carries over to the next.
    for (const bool dark : {false, true}) {
      for (const bool english : {false, true}) {
        // Declared before the workspace and the window, so the chosen language outlives both of
        // them.
        const UiLanguage language(english);
        Sender c;
        c.create(QStringLiteral("Order status"), QStringLiteral("Your order is on its way. Tracking updates within 24 hours."));
        // Disables one template so that the pictures show that look as well. The panel is created
        // afterwards and sees it in its first load.
        QVERIFY(settled(run(c.s->w.runtime->service<ApiService>().batchUpdateCSQuickReplyStatus({3}, false))));
        auto panel = qmltest::createFromText(
            *c.s->w.runtime,
            "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
            "Window { visible: true; width: 340; height: 900; color: AppTheme.colors.surface\n"
            "  QuickReplyPanel { objectName: \"panelUnderTest\"; anchors.fill: parent; chatViewOpen: true } }");
        QVERIFY(panel);
        auto *qw = qobject_cast<QQuickWindow *>(panel.get());
        QVERIFY(QTest::qWaitForWindowExposed(qw));
        // Fetches the theme object of this runtime's own engine, the one the panel's bindings use.
        // Changing another instance would leave the picture as it was.
        auto *theme = c.s->w.runtime->engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
        QVERIFY(theme);
        theme->setMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        auto *st = qmltest::find<QuickReplyPanelState>(panel.get(), QStringLiteral("quickReplyPanelState"));
        st->setAuthProvider(&c.s->auth());
        st->setMessageProvider(&c.s->mp());
        c.s->clock.advance(1);
        QVERIFY(c.s->w.until([&] { return st->hasLoaded() && !st->loading(); }, 20'000));
        // Choosing 售后 and then "all" leaves one recent category behind while the list shows all
        // templates again.
        st->selectCategory(QStringLiteral("售后"));
        st->selectCategory(QStringLiteral("all"));
        st->toggleSelected(1);
        const QString suffix = QString(dark ? "-dark" : "-light") + (english ? "-en" : "-zh");
        c.s->flush();
        shootTo(qw, dir, QStringLiteral("quick-replies-manager") + suffix);
        st->startEdit(5);
        c.s->flush();
        shootTo(qw, dir, QStringLiteral("quick-replies-editor") + suffix);
        // Closes the editor, so that it does not stand behind the category picker in the third
        // picture.
        st->cancelEdit();
        QMetaObject::invokeMethod(qmltest::find(panel.get(), QStringLiteral("quickReplyCategoryPicker")), "open");
        // Gives the picker time to finish opening before the window is captured.
        QTest::qWait(400);
        c.s->flush();
        shootTo(qw, dir, QStringLiteral("quick-replies-categories") + suffix);
      }
    }
  }

 private:
  // Lets the ordinary tests take pictures in passing: without the directory variable this does
  // nothing, and the test itself goes on.
  static void shoot(QQuickWindow *w, const QString &name) {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOTS_DIR");
    if (!dir.isEmpty()) shootTo(w, dir, name);
  }
  static void shootTo(QQuickWindow *w, const QString &dir, const QString &name) {
    // A short wait with the event loop running, so that pending bindings and animations can reach
    // the screen before the grab.
    QTest::qWait(120);
    const QImage image = w->grabWindow();
    QDir().mkpath(dir);
    // In a helper QVERIFY returns just from the helper. A picture that cannot be written marks the
    // test as failed, but the caller continues with its next step.
    QVERIFY(image.save(QDir(dir).filePath(name + QStringLiteral(".png"))));
  }
};

// Creates a GUI application, which the window, mouse and keyboard tests need even when no pictures
// are taken.
QTEST_MAIN(QuickReplySendTest)
#include "tst_quick_reply_send.moc"
