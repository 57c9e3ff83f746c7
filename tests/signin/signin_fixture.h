#pragma once

// A window for the sign-in screens: in-memory stores, the window's configuration pointed at
// the in-process stand-in, the real root with its holders, and the root visible to QML.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QTest>

#include "../auth/session_fixture.h"
#include "core/config/app_config.h"
#include "core/navigation/app_navigator.h"
#include "core/services/websocket_service.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/toast_helper.h"
#include "features/auth/login_screen_controller.h"
#include "main/window_context.h"
#include "main/zir_ada_davov.h"
#include "qml_test_util.h"

namespace signin {

using authtest::StandIn;

struct SignInWindow : authtest::TestWindow {
  std::unique_ptr<ZirAdaDAVov> root;

  SignInWindow(TestClock &clock, StandIn &standIn, const QString &locale = QStringLiteral("zh-CN"),
               const AppWindowScope &scope = AppWindowScope::primary())
      : TestWindow(clock, scope) {
    runtime->provide<AppConfig>(AppConfig::forOrigin(standIn.server->origin()));
    runtime->service<WebSocketService>().configure(runtime->service<AppConfig>().wsBaseUrl());
    auto done = initializePrefs();
    [&] { QTRY_VERIFY(done->settled); }();
    root = std::make_unique<ZirAdaDAVov>(*runtime, locale);
    // The window's locale holder, and with it the translators of its language, come first
    // (the bootstrap makes the holder before the root).
    root->appLocaleProvider();
    // Loading a component imports the module, which makes its singletons reachable.
    qmltest::createFromText(*runtime, "import QtQuick\nimport Ravovod\nItem {}");
    if (WindowContext *c = context()) c->setRoot(root.get());
  }
  ~SignInWindow() {
    if (WindowContext *c = context()) c->setRoot(nullptr);
  }

  WindowContext *context() {
    return runtime->engine()->singletonInstance<WindowContext *>(qmlTypeId("Ravovod", 1, 0, "WindowContext"));
  }
  AuthProvider &auth() { return *root->holderAs<AuthProvider>(ZirAdaDAVov::Auth); }
  ToastHelper &toast() { return ToastHelper::of(*runtime); }
  DialogHelper &dialogs() { return DialogHelper::of(*runtime); }
  AppNavigator &navigator() { return AppNavigator::of(*runtime); }
};

// The sign-in page loaded headless, with its view-model.
struct LoginPage {
  std::unique_ptr<QObject> page;
  LoginScreenController *ctl = nullptr;

  explicit LoginPage(SignInWindow &w) {
    page = qmltest::create(*w.runtime, QStringLiteral("features/auth/LoginScreen.qml"));
    if (page) ctl = qmltest::find<LoginScreenController>(page.get(), QStringLiteral("loginController"));
  }
  QObject *find(const QString &name) const { return qmltest::find(page.get(), name); }
  QString text(const QString &name) const { return qmltest::textOf(page.get(), name); }
  void type(const QString &inputName, const QString &value) const {
    if (QObject *input = find(inputName)) input->setProperty("text", value);
  }
  void click(const QString &name) const {
    if (QObject *o = find(name)) QMetaObject::invokeMethod(o, "clicked");
  }
  // Fills the form and presses the sign-in button.
  void submit(const QString &user, const QString &password) const {
    type(QStringLiteral("usernameInput"), user);
    type(QStringLiteral("passwordInput"), password);
    click(QStringLiteral("loginButton"));
  }
};

// POSTs a control request to the stand-in (outside the API prefix) and waits for it.
inline bool postControl(StandIn &standIn, const QString &path, const QByteArray &body) {
  QNetworkAccessManager manager;
  QNetworkRequest request(QUrl(standIn.server->origin().toString() + path));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  QNetworkReply *reply = manager.post(request, body);
  bool finished = false;
  QObject::connect(reply, &QNetworkReply::finished, [&finished] { finished = true; });
  const bool arrived = QTest::qWaitFor([&] { return finished; }, 5000);
  const bool ok = arrived && reply->error() == QNetworkReply::NoError;
  reply->deleteLater();
  return ok;
}

// The dialogs the window's dialog helper holds, newest last.
inline QVariantMap lastDialog(SignInWindow &w) {
  const QVariantList all = w.dialogs().dialogs();
  return all.isEmpty() ? QVariantMap() : all.last().toMap();
}

}  // namespace signin

namespace signin {

// Solves a real slide puzzle of the stand-in through the window's captcha client.
struct SessionSolver {
  static QString solve(SignInWindow &w, StandIn &standIn) {
    CaptchaService &captcha = w.runtime->service<CaptchaService>();
    auto g = authtest::run(captcha.generateCaptcha(QStringLiteral("qt_windows_signin_test")));
    [&] { QTRY_VERIFY(g->settled && g->value); }();
    if (!g->value) return {};
    int gapX = -1;
    QMetaObject::invokeMethod(standIn.family(), "captchaAnswer", Q_RETURN_ARG(int, gapX),
                              Q_ARG(QString, g->value->sessionId));
    auto v = authtest::run(captcha.verifyCaptcha(g->value->sessionId, gapX, g->value->challengeData.sliderY.value_or(0),
                                                 {{100, 0}, {160, 0}}, 0.8, QStringLiteral("qt_windows_signin_test")));
    [&] { QTRY_VERIFY(v->settled && v->value); }();
    return v->value ? v->value->token.value_or(QString()) : QString();
  }
};

}  // namespace signin
