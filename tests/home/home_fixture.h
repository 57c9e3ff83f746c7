#pragma once

// A home screen window for the home suites: the in-process stand-in with the demo data, a
// runtime on a TestClock with in-memory stores, the window root with its real holders, an
// operator signed in through the real captcha and login requests, and the home screen
// made from its QML. Accounts may be scripted (rows as the backend sends them).
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "../accounts/account_fixture.h"
#include "../auth/auth_test_util.h"
#include "core/config/app_config.h"
#include "core/providers/account_provider.h"
#include "core/providers/auth_provider.h"
#include "core/services/captcha_service.h"
#include "core/services/network_access.h"
#include "core/services/websocket_service.h"
#include "core/utils/toast_helper.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "features/home/home_screen_state.h"
#include "main/window_context.h"
#include "core/window/window_incubation.h"
#include "main/zir_ada_davov.h"
#include "network_quiet.h"
#include "qml_test_util.h"

namespace hometest {

inline const QString kAgentPassword = QStringLiteral("home-agent-pw");

// Rows of the account list: two that may open chat and one of each refused state.
inline const QByteArray kRows =
    "[{\"id\":\"2001\",\"name\":\"shop_on\",\"status\":\"on\",\"isLoggedIn\":true},"
    "{\"id\":\"2002\",\"name\":\"shop_caps\",\"alias\":\"Caps Shop\",\"status\":\" ON \",\"isLoggedIn\":true},"
    "{\"id\":\"2003\",\"name\":\"shop_off\",\"status\":\"off\",\"isLoggedIn\":true},"
    "{\"id\":\"2004\",\"name\":\"shop_out\",\"status\":\"on\",\"isLoggedIn\":false},"
    "{\"id\":\"2005\",\"name\":\"shop_odd\",\"status\":\"Frozen\",\"isLoggedIn\":true}]";

struct Window : authtest::TestWindow {
  devbackend::DemoData demo;
  devbackend::Server server;
  std::unique_ptr<ZirAdaDAVov> root;
  std::unique_ptr<QObject> moduleProbe;
  std::unique_ptr<QObject> home;

  WindowContext *context() {
    return runtime->engine()->singletonInstance<WindowContext *>(qmlTypeId("Ravovod", 1, 0, "WindowContext"));
  }

  static devbackend::DemoOptions options() {
    devbackend::DemoOptions o;
    o.accounts = 3;
    o.conversationsPerAccount = 1;
    o.messagesPerConversation = 1;
    o.agentPassword = kAgentPassword;
    return o;
  }

  explicit Window(TestClock &clock, const AppWindowScope &scope = AppWindowScope::primary())
      : authtest::TestWindow(clock, scope), demo(options()) {
    if (!server.listen()) qFatal("stand-in did not start");
    server.installDemoRoutes(demo);
    runtime->provide<AppConfig>(AppConfig::forOrigin(server.origin()));
    runtime->service<WebSocketService>().configure(runtime->service<AppConfig>().wsBaseUrl());
    auto done = initializePrefs();
    if (!QTest::qWaitFor([&] { return done->settled; }, 10'000)) qFatal("preferences did not initialise");
    root = std::make_unique<ZirAdaDAVov>(*runtime, QStringLiteral("zh-CN"));
    // The engine knows the module's types (the window context among them) once it loaded
    // something of it; QML then reaches the root as WindowContext.root.
    moduleProbe = qmltest::createFromText(*runtime, "import QtQuick\nimport Ravovod\nQtObject {}");
    context()->setRoot(root.get());
  }
  // A new workstation notice on the stand-in, announced in real time as the backend does
  // (stored in its list, then pushed); false when the stand-in did not take it.
  bool pushWorkstationNotice(const boost::json::object &notice) {
    return postToStandIn(QStringLiteral("/__dev/workstation-notifications"),
                         boost::json::object{{"notice", notice}, {"push", true}});
  }
  // A new TikTok notice record of an account on the stand-in, announced in real time as the
  // backend does; false when the stand-in did not take it.
  bool pushTikTokNotice(qint64 accountId, const boost::json::object &record) {
    return postToStandIn(QStringLiteral("/__dev/tiktok-notifications"),
                         boost::json::object{{"account_id", accountId}, {"record", record}, {"push", true}});
  }
  bool postToStandIn(const QString &path, const boost::json::object &json) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(server.origin().toString() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const std::string body = boost::json::serialize(json);
    QNetworkReply *reply = manager.post(request, QByteArray::fromStdString(body));
    bool finished = false;
    QObject::connect(reply, &QNetworkReply::finished, [&finished] { finished = true; });
    const bool ok = QTest::qWaitFor([&] { return finished; }, 5000) && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
  }
  ~Window() {
    home.reset();
    if (WindowContext *c = context()) c->setRoot(nullptr);
    root.reset();
    runtime.reset();
    server.close();
  }

  AuthProvider &auth() { return *root->authProvider(); }
  AccountProvider &accounts() { return *root->accountProvider(); }
  ToastHelper &toasts() { return ToastHelper::of(*runtime); }
  QString listPath() const { return server.api(QStringLiteral("/cs-workstation/tiktok-account-list")); }

  // Withdraws permissions of the demo agent before the sign-in.
  void deny(std::initializer_list<const char *> keys) {
    devbackend::DemoOperator *op = demo.operatorByUsername(QStringLiteral("agent01"));
    for (auto &p : op->permissions)
      for (const char *k : keys)
        if (p.first == QLatin1String(k)) p.second = false;
  }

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
    auto login = authtest::run(auth().login(QStringLiteral("agent01"), kAgentPassword, v->value->token.value_or(QString())));
    if (!QTest::qWaitFor([&] { return login->settled; }, 10'000)) return false;
    return auth().isSignedIn();
  }

  void scriptList(const QByteArray &rows = kRows, int times = -1) {
    server.script(QStringLiteral("GET"), listPath(), accounttest::listReply(rows), times);
  }

  // Makes the home screen (1280 × 800 unless told) and lets its session start run.
  QObject *open(const QVariantMap &props = {}, bool waitForStart = true) {
    QVariantMap p = props;
    if (!p.contains("width")) p.insert("width", 1280);
    if (!p.contains("height")) p.insert("height", 800);
    home = qmltest::create(*runtime, QStringLiteral("features/home/HomeShell.qml"), p);
    if (!home) return nullptr;
    if (waitForStart) {
      clock.advance(0);
      if (!QTest::qWaitFor(
              [&] {
                clock.advance(0);
                return state()->sessionStartDone();
              },
              20'000))
        return nullptr;
    }
    return home.get();
  }
  // The home screen in a shown window of its own whose incubation controller the engine uses
  // (as the program's), its session start run. `prepare` sees the window before the home
  // screen is made. The caller keeps the window, and lets it go after the home screen.
  QQuickWindow *openInWindow(std::unique_ptr<QObject> &window, const QVariantMap &props = {},
                             const std::function<void(QQuickWindow *)> &prepare = {}) {
    window = qmltest::createFromText(*runtime, "import QtQuick\nimport QtQuick.Window\n"
                                               "Window { width: 1280; height: 800; visible: true }");
    auto *quick = qobject_cast<QQuickWindow *>(window.get());
    if (!quick) return nullptr;
    runtime->engine()->setIncubationController(WindowIncubation::of(quick));
    if (prepare) prepare(quick);
    auto *item = qobject_cast<QQuickItem *>(open(props, false));
    if (!item) return nullptr;
    item->setParentItem(quick->contentItem());
    if (!QTest::qWaitForWindowExposed(quick)) return nullptr;
    const bool started = QTest::qWaitFor(
        [&] {
          clock.advance(0);
          return state()->sessionStartDone();
        },
        20'000);
    return started ? quick : nullptr;
  }
  bool networkQuiet() { return ::networkQuiet(*runtime); }
  // Moves the clock a second at a time and lets the requests started on the way land
  // between steps: one jump of many seconds over a request that is out times it out.
  bool advanceSettled(qint64 ms) {
    for (qint64 left = ms; left > 0;) {
      const qint64 step = std::min<qint64>(left, 1'000);
      if (!QTest::qWaitFor([&] { return networkQuiet(); }, 20'000)) return false;
      clock.advance(step);
      left -= step;
    }
    return true;
  }
  HomeScreenState *state() { return qmltest::find<HomeScreenState>(home.get(), QStringLiteral("homeScreenState")); }
  QObject *find(const QString &name) { return qmltest::find(home.get(), name); }
  QString textOf(const QString &name) { return qmltest::textOf(home.get(), name); }
  void tap(const QString &name) { QVERIFY(QMetaObject::invokeMethod(find(name), "tapped")); }

  // Indexes in the request log of the first request to each path.
  int firstIndexOf(const QString &path) const {
    const QList<devbackend::Request> log = server.requests();
    for (int i = 0; i < log.size(); ++i)
      if (log[i].path == path) return i;
    return -1;
  }
  int lastIndexOf(const QString &path) const {
    const QList<devbackend::Request> log = server.requests();
    for (int i = log.size() - 1; i >= 0; --i)
      if (log[i].path == path) return i;
    return -1;
  }
};

}  // namespace hometest
