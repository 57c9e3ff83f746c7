#include "main/preview_sign_in.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QUrl>

#include "core/config/app_config.h"
#include "core/models/captcha_models.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/account_provider.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/captcha_service.h"
#include "core/services/device_fingerprint_service.h"
#include "core/services/http_client.h"
#include "core/services/http_path.h"
#include "core/services/network_access.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"
#include "main/preview_ready.h"
#include "main/zir_ada_davov.h"

namespace preview {

namespace {
constexpr int kAttempts = 3;
constexpr int kSettleMs = 1500;
}  // namespace

bool wantsSignedIn(const QString &previewScreen) {
  return previewScreen == QLatin1String("home") || previewScreen == QLatin1String("guard") ||
         previewScreen.startsWith(QLatin1String("home-"));
}

namespace {

// The stand-in's answer to one puzzle: {"x": piece left edge, "y": slider_y}.
QCoro::Task<std::pair<qint64, qint64>> puzzleAnswer(WindowRuntime &runtime, QString sessionId) {
  QUrl url(runtime.service<AppConfig>().apiOrigin());
  url.setPath(QStringLiteral("/__dev/captcha/") + http_path::pathSegment(sessionId) + QStringLiteral("/answer"),
              QUrl::TolerantMode);
  HttpClient client(runtime.service<NetworkAccess>().manager(), runtime.clock());
  HttpRequest request;
  request.url = url;
  request.path = url.path();
  const HttpResponse response = co_await client.send(std::move(request));
  const json::object *body = response.map();
  const json::value *found = body ? json::find(*body, "data") : nullptr;
  const json::object *data = found ? found->if_object() : nullptr;
  if (!data) throw AppException(QStringLiteral("预览：验证码答案不可用"));
  co_return std::pair<qint64, qint64>{json::readInt(*data, {"x"}).value_or(0), json::readInt(*data, {"y"}).value_or(0)};
}

}  // namespace

namespace {

QCoro::Task<void> signInOnce(QPointer<ZirAdaDAVov> root, QString username, QString password) {
  WindowRuntime &runtime = root->runtime();
  CaptchaService &captcha = runtime.service<CaptchaService>();
  const QString fingerprint = co_await runtime.service<DeviceFingerprintService>().getOrCreate();
  const GenerateCaptchaResponse challenge = co_await captcha.generateCaptcha(fingerprint);
  const auto answer = co_await puzzleAnswer(runtime, challenge.sessionId);
  QList<CaptchaTrackPoint> track;
  for (int i = 0; i <= 10; ++i) track.append(CaptchaTrackPoint{double(answer.first) * i / 10, 0});
  const VerifyCaptchaResponse verified =
      co_await captcha.verifyCaptcha(challenge.sessionId, answer.first, answer.second, track, 0.6);
  if (!root) co_return;
  if (!verified.token) throw AppException(QStringLiteral("预览：验证码未通过"));
  auto *auth = root->holderAs<AuthProvider>(ZirAdaDAVov::Auth);
  if (!auth) co_return;
  // The splash is not run here, so the chat core is handed over as its restore would.
  auth->bindMessageProvider(root->holderAs<MessageProvider>(ZirAdaDAVov::Message));
  co_await auth->login(username, password, *verified.token);
  if (!root) co_return;
  // Signing in applies the operator's cloud language; the preview keeps the one asked for.
  const QString forcedLocale = qEnvironmentVariable("RAVOVOD_LOCALE").trimmed();
  auto *locale = root->holderAs<AppLocaleProvider>(ZirAdaDAVov::Locale);
  if (locale && !forcedLocale.isEmpty()) co_await locale->setLocaleByCode(forcedLocale, false);
  if (!root) co_return;
  if (auto *accounts = root->holderAs<AccountProvider>(ZirAdaDAVov::Account)) co_await accounts->fetchAccounts();
}

}  // namespace

QCoro::Task<void> signIn(ZirAdaDAVov *rootPtr) {
  QPointer<ZirAdaDAVov> root(rootPtr);
  const QString username = qEnvironmentVariable("RAVOVOD_PREVIEW_USER");
  const QString password = qEnvironmentVariable("RAVOVOD_PREVIEW_PASSWORD");
  if (!root || username.isEmpty() || password.isEmpty()) co_return;
  // The page is not settled before the sign-in (and what the preview does after it) ended.
  QPointer<WindowRuntime> runtime(&root->runtime());
  ++runtime->service<Progress>().pending;
  struct Done {
    QPointer<WindowRuntime> runtime;
    ~Done() {
      if (runtime) --runtime->service<Progress>().pending;
    }
  } done{runtime};
  // A refusal of a request the page sent before the sign-in can end the fresh session;
  // the preview then signs in again and returns to the page.
  for (int attempt = 0; attempt < kAttempts && root; ++attempt) {
    auto *auth = root->holderAs<AuthProvider>(ZirAdaDAVov::Auth);
    if (!auth) co_return;
    if (!auth->isSignedIn()) {
      try {
        co_await signInOnce(root, username, password);
      } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << "预览登录失败: " + exceptionText(e);
      }
      if (!root) co_return;
      if (attempt > 0 && auth->isSignedIn()) AppNavigator::of(root->runtime()).replaceAll(QStringLiteral("home"));
    }
    co_await root->runtime().clock().sleep(kSettleMs);
    if (!root) co_return;
    if (auth->isSignedIn()) break;
  }
  // The guard's preview shows a real outage: from here on the window's requests go to a
  // closed port, so its connectivity stays offline and the guard's detail line says what
  // its title says.
  if (root && root->previewScreen() == QLatin1String("guard")) {
    root->runtime().service<NetworkAccess>().manager().setProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    root->runtime().service<AppConnectivityService>().reportState(QStringLiteral("网络连接失败"),
                                                                  AppConnectivitySource::api,
                                                                  AppConnectivityState::offline);
  }
}

}  // namespace preview
