// Screenshot previews of the operator's menu and dialogs run against the local stand-in
// with nobody signed in yet. In that mode only, the window signs in as the stand-in's
// demo operator through the ordinary session holder: the stand-in's development endpoint
// tells where the slide puzzle's piece belongs, and the operator password comes from the
// stand-in's own environment setting (nothing is built in).
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include "core/config/app_config.h"
#include "core/json/json.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/auth_provider.h"
#include "core/services/captcha_service.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"
#include "widgets/title_bar/user_info_widget_model.h"

namespace {

constexpr const char *kRunningProperty = "operatorPreviewSignIn";

QCoro::Task<bool> signInOnce(QPointer<WindowRuntime> runtime, QString password) {
  if (!runtime) co_return false;
  CaptchaService &captcha = runtime->service<CaptchaService>();
  const QString fingerprint = QStringLiteral("screenshot_preview");
  const GenerateCaptchaResponse challenge = co_await captcha.generateCaptcha(fingerprint);
  if (!runtime) co_return false;
  QNetworkAccessManager network;
  QUrl url(runtime->service<AppConfig>().apiOrigin());
  url.setPath(QStringLiteral("/__dev/captcha/") + challenge.sessionId + QStringLiteral("/answer"));
  QNetworkRequest request(url);
  QNetworkReply *reply = network.get(request);
  co_await reply;
  const QByteArray body = reply->readAll();
  reply->deleteLater();
  if (!runtime) co_return false;
  const std::optional<json::value> answer = json::tryParse(body);
  const json::object *answerMap = answer ? answer->if_object() : nullptr;
  const json::value *x = answerMap ? json::find(*answerMap, "x") : nullptr;
  if (!x) co_return false;
  const qint64 answerX = json::toInt(x).value_or(0);
  const qint64 answerY = challenge.challengeData.sliderY.value_or(0);
  const QList<CaptchaTrackPoint> track = {{100, 0}, {160, 0}};
  const VerifyCaptchaResponse verified =
      co_await captcha.verifyCaptcha(challenge.sessionId, answerX, answerY, track, 0.8, fingerprint);
  if (!runtime || !verified.token) co_return false;
  co_await runtime->service<AuthProvider>().login(QStringLiteral("agent01"), password, *verified.token);
  co_return runtime && runtime->service<AuthProvider>().isSignedIn();
}

// Requests the home page sent before the sign-in may still come back refused and end the
// fresh session; the preview then signs in again and returns to the home page.
QCoro::Task<void> signInDemoOperator(QPointer<WindowRuntime> runtime, QString password) {
  if (!runtime) co_return;
  runtime->setProperty(kRunningProperty, true);
  for (int attempt = 0; attempt < 3 && runtime; ++attempt) {
    try {
      if (!runtime->service<AuthProvider>().isSignedIn()) {
        const bool signedIn = co_await signInOnce(runtime, password);
        if (!runtime) co_return;
        // The operator's stored language came with the sign-in; the preview keeps the
        // language it was asked for.
        const QString forced = qEnvironmentVariable("RAVOVOD_LOCALE").trimmed();
        if (signedIn && !forced.isEmpty()) {
          if (auto *locale = runtime->find<AppLocaleProvider>()) co_await locale->setLocaleByCode(forced, false);
          if (!runtime) co_return;
        }
        if (signedIn && attempt > 0) AppNavigator::of(*runtime).replaceAll(QStringLiteral("home"));
      }
      co_await runtime->clock().sleep(1500);
      if (!runtime) co_return;
      if (runtime->service<AuthProvider>().isSignedIn()) break;
    } catch (const std::exception &e) {
      qCDebug(lcUi).noquote() << QStringLiteral("预览登录失败: ") + exceptionText(e);
    }
  }
  if (runtime) runtime->setProperty(kRunningProperty, false);
}

}  // namespace

void UserInfoWidgetModel::prepareForPreview() {
  if (!_runtime || hasUser() || _runtime->property(kRunningProperty).toBool()) return;
  const QString password = qEnvironmentVariable("DEVBACKEND_AGENT_PASSWORD");
  if (password.isEmpty()) return;
  runDetached(signInDemoOperator(_runtime, password), QStringLiteral("UserInfoWidget.preview"));
}
