/*
 * Gives a search test one object that holds the server, the session and the panel. The constructor
 * starts the server, points the app's configuration at it, then makes the root, signs in and loads
 * the accounts, each step resting on the one before. open() builds the panel and fills the window,
 * panel and state pointers, so the helpers that look up items work only after it. Input goes in
 * through the QML items or the state object; the results are read from the panel's state and from
 * the requests the server recorded.
 */
#pragma once

// A signed-in window on the in-process stand-in (two demo accounts with a few peers each),
// its window root with the real holders, the accounts loaded, and the add-conversation
// search panel made from its QML inside a real (offscreen) window.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

#include "../auth/auth_test_util.h"
#include "core/config/app_config.h"
#include "core/l10n/translations.h"
#include "core/providers/account_provider.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/services/captcha_service.h"
#include "core/services/websocket_service.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/toast_helper.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "features/home/tiktok_workspace/search/conversation_search_panel_state.h"
#include "main/window_context.h"
#include "main/zir_ada_davov.h"
#include "qml_test_util.h"

namespace searchtest {

inline const QString kAgentPassword = QStringLiteral("search-agent-pw");

struct Window : authtest::TestWindow {
  // Declared before the server, whose demo routes are installed from it: members are destroyed in
  // reverse order, so the data outlives the server.
  devbackend::DemoData demo;
  devbackend::Server server;
  std::unique_ptr<ZirAdaDAVov> root;
  std::unique_ptr<QObject> moduleProbe;
  std::unique_ptr<QObject> window;
  // This and the next two pointers are set by open() and own nothing; they point into the object
  // held by window and must not be used after it is reset.
  QQuickWindow *quickWindow = nullptr;
  QQuickItem *panel = nullptr;
  ConversationSearchPanelState *state = nullptr;
  QString account;

  WindowContext *context() {
    return runtime->engine()->singletonInstance<WindowContext *>(qmlTypeId("Ravovod", 1, 0, "WindowContext"));
  }

  static devbackend::DemoOptions options() {
    devbackend::DemoOptions o;
    o.accounts = 2;
    o.conversationsPerAccount = 4;
    o.messagesPerConversation = 1;
    o.agentPassword = kAgentPassword;
    return o;
  }

  // Failures end the program through qFatal, because QVERIFY only returns from the function it
  // stands in and would leave the test with a half-built window. The server must listen before the
  // configuration is provided, since its origin goes into it.
  explicit Window(TestClock &clock) : authtest::TestWindow(clock, AppWindowScope::primary()), demo(options()) {
    if (!server.listen()) qFatal("stand-in did not start");
    server.installDemoRoutes(demo);
    runtime->provide<AppConfig>(AppConfig::forOrigin(server.origin()));
    runtime->service<WebSocketService>().configure(runtime->service<AppConfig>().wsBaseUrl());
    auto done = initializePrefs();
    if (!QTest::qWaitFor([&] { return done->settled; }, 10'000)) qFatal("preferences did not initialise");
    root = std::make_unique<ZirAdaDAVov>(*runtime, QStringLiteral("zh-CN"));
    // Loads the Ravovod module before the first call of context(), which looks up the singleton by
    // that module's name.
    moduleProbe = qmltest::createFromText(*runtime, "import QtQuick\nimport Ravovod\nQtObject {}");
    context()->setRoot(root.get());
    if (!signIn()) qFatal("sign-in failed");
    auto accounts = authtest::run(root->accountProvider()->fetchAccounts());
    if (!QTest::qWaitFor([&] { return accounts->settled; }, 20'000)) qFatal("accounts did not load");
    account = QString::number(demo.accounts().first().id);
  }
  // Takes things down in order of use: the QML window first, then the context's pointer to the
  // root, so the singleton does not keep a destroyed root, then the root, the runtime and the
  // server.
  ~Window() {
    window.reset();
    if (WindowContext *c = context()) c->setRoot(nullptr);
    root.reset();
    runtime.reset();
    server.close();
  }

  // Asks the server's own auth object for the position of the captcha gap, sends it back as the
  // answer and passes the resulting token to the login. A settled login may still have been
  // refused, so the provider's signed-in state decides the result.
  bool signIn() {
    QObject *family = server.findChild<QObject *>(QStringLiteral("devbackend.auth"));
    CaptchaService &captcha = runtime->service<CaptchaService>();
    auto g = authtest::run(captcha.generateCaptcha(QStringLiteral("qt_windows_test")));
    if (!QTest::qWaitFor([&] { return g->settled; }, 10'000) || !g->value) return false;
    int gapX = -1;
    QMetaObject::invokeMethod(family, "captchaAnswer", Q_RETURN_ARG(int, gapX), Q_ARG(QString, g->value->sessionId));
    auto v = authtest::run(captcha.verifyCaptcha(g->value->sessionId, gapX, g->value->challengeData.sliderY.value_or(0),
                                                 {{100, 0}, {160, 0}}, 0.8, QStringLiteral("qt_windows_test")));
    if (!QTest::qWaitFor([&] { return v->settled; }, 10'000) || !v->value) return false;
    auto login = authtest::run(
        root->authProvider()->login(QStringLiteral("agent01"), kAgentPassword, v->value->token.value_or(QString())));
    if (!QTest::qWaitFor([&] { return login->settled; }, 10'000)) return false;
    return root->authProvider()->isSignedIn();
  }

  // Makes the panel for the first account in a window of this size, the window speaking
  // English or Chinese (switched as the rail's menu does).
  void open(int width = 900, int height = 760, bool compact = false, bool english = false) {
    const QString code = QLatin1String(english ? Translations::kEnglish : Translations::kChinese);
    root->appLocaleProvider()->switchLocale(code);
    QVERIFY(QTest::qWaitFor([&] { return Translations::current().language() == code; }, 5000));
    window = qmltest::createFromText(
        *runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { id: win; visible: true\n"
        "  property int opened: 0\n property int closes: 0\n"
        "  property bool compactMode: false\n"
        "  ConversationSearchPanel { objectName: \"panelUnderTest\"; anchors.fill: parent\n"
        "    compact: win.compactMode\n"
        "    onConversationOpened: win.opened++\n    onCloseRequested: win.closes++ } }",
        {{QStringLiteral("width"), width},
         {QStringLiteral("height"), height},
         {QStringLiteral("compactMode"), compact}});
    QVERIFY(window);
    quickWindow = qobject_cast<QQuickWindow *>(window.get());
    panel = qmltest::find<QQuickItem>(window.get(), QStringLiteral("panelUnderTest"));
    QVERIFY(panel);
    panel->setProperty("accountId", account);
    state = qmltest::find<ConversationSearchPanelState>(window.get(), QStringLiteral("conversationSearchPanelState"));
    QVERIFY(state);
    QVERIFY(QTest::qWaitForWindowExposed(quickWindow));
  }

  MessageProvider &messages() { return *root->messageProvider(); }
  ToastHelper &toasts() { return ToastHelper::of(*runtime); }
  DialogHelper &dialogs() { return DialogHelper::of(*runtime); }
  QObject *find(const QString &name) { return qmltest::find(window.get(), name); }
  QQuickItem *quick(const QString &name) { return qmltest::find<QQuickItem>(window.get(), name); }
  QString textOf(const QString &name) { return qmltest::textOf(window.get(), name); }
  bool shown(const QString &name) {
    QQuickItem *i = quick(name);
    return i && i->isVisible();
  }
  // Emits the item's tapped signal directly instead of sending a mouse event, so the item's
  // position, visibility and enabled state play no part.
  void tap(const QString &name) { QVERIFY(QMetaObject::invokeMethod(find(name), "tapped")); }
  // Types into the keyword field, as the operator would (every edit reaches the panel).
  void type(const QString &text) { QVERIFY(find(QStringLiteral("conversationSearchKeywordField"))->setProperty("text", text)); }

  QString searchPath(const QString &accountId = {}) const {
    return server.api(QStringLiteral("/cs-workstation/chat/accounts/%1/search-users")
                          .arg(accountId.isEmpty() ? account : accountId));
  }
  QList<devbackend::Request> searches() const { return server.requestsTo(searchPath(), QStringLiteral("GET")); }
  // The uids of the shown results, in order.
  QStringList shownUids() const {
    QStringList out;
    for (const auto &c : state->candidates()->candidates()) out << c.uid;
    return out;
  }
};

// A page of the search reply: users "u<from>" .. "u<to - 1>".
inline boost::json::object page(int from, int to, bool hasMore, qint64 nextOffset) {
  boost::json::array list;
  for (int i = from; i < to; ++i) {
    const std::string uid = "u" + std::to_string(i);
    list.push_back(boost::json::object{{"uid", uid}, {"nickname", "User " + std::to_string(i)}, {"unique_id", uid}});
  }
  // The next offset is sent even when it is 0, and the panel takes 0 as none given. An equal from
  // and to gives an empty list, as in page(0, 0, false, 0).
  return boost::json::object{{"list", std::move(list)}, {"has_more", hasMore}, {"next_offset", nextOffset}};
}

}  // namespace searchtest
