// The operator's own business with the backend: sign-in and sign-out, profile, password,
// avatar and preferences.
#include <QPointer>

#include "core/services/api_service.h"
#include "core/services/auth_token_source.h"
#include "core/services/http_deadline.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {

// Used where a reply body is not a JSON object: sign-in, profile and avatar upload.
const QString kInvalidFormat = QStringLiteral("无效的响应格式");

}  // namespace

// Gets the device fingerprint, posts the credentials and saves the token before returning. The
// token may sit in a data object under a success code or at the top level of the reply; the caller
// gets whichever object held it.
QCoro::Task<json::object> ApiService::csWorkstationLogin(QString username, QString password, QString captchaToken) {
  QPointer<ApiService> self(this);
  try {
    const QString fingerprint = co_await fingerprintSource().getOrCreate();
    // The service can be destroyed while the coroutine is suspended, so self is checked after the
    // wait and before send uses the object again. The check after send serves the same purpose for
    // saveToken.
    if (!self) throw AppException(QStringLiteral("登录失败"));
    ApiRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/auth/cs-workstation/login");
    r.json = json::object{{"username", json::str(username)},
                          {"password", json::str(password)},
                          {"captcha_token", json::str(captchaToken)},
                          {"device_fingerprint", json::str(fingerprint)}};
    HttpResponse reply = co_await send(std::move(r));
    if (!self) throw AppException(QStringLiteral("登录失败"));
    json::object *map = reply.body.if_object();
    if (!map) throw ApiFinalFailure(kInvalidFormat);
    // A success code without a usable token in data is not yet an error; control falls through to
    // the top-level token.
    if (isBroadSuccessCode(*map)) {
      if (json::object *data = map->contains("data") ? (*map)["data"].if_object() : nullptr) {
        const json::value *token = json::find(*data, "token");
        // textForm also accepts a token that is not a JSON string; null counts as no token.
        const QString tokenText = token && !token->is_null() ? textForm(*token) : QString();
        if (!tokenText.isEmpty()) {
          co_await saveToken(tokenText);
          // data points into reply.body, which lives in the coroutine frame, so it is still valid
          // after the wait for saveToken.
          co_return std::move(*data);
        }
      }
    }
    if (const json::value *token = json::find(*map, "token")) {
      const QString tokenText = token->is_null() ? QString() : textForm(*token);
      // Once a top-level token key exists, a null or empty value ends the sign-in here, and
      // user_message and error are not consulted.
      if (tokenText.isEmpty()) throw ApiFinalFailure(QStringLiteral("登录响应缺少有效 token"));
      co_await saveToken(tokenText);
      co_return std::move(*map);
    }
    // No token at all means a refusal: user_message is preferred, then error, then the fixed text.
    // A null value counts as absent, so {"user_message": null, "error": "x"} reports x.
    const json::value *userMessage = json::find(*map, "user_message");
    if (userMessage && !userMessage->is_null()) throw ApiFinalFailure(textForm(*userMessage));
    const json::value *error = json::find(*map, "error");
    if (error && !error->is_null()) throw ApiFinalFailure(textForm(*error));
    throw ApiFinalFailure(QStringLiteral("登录失败"));
  } catch (const HttpFailure &failure) {
    // A refusal with a JSON body reaches the sign-in screen whole, as one JSON text.
    if (failure.response()) {
      const json::object *map = failure.response()->map();
      if (map && !map->empty()) throw AppException(mapToJsonString(*map));
    }
    // Reached when there was no response, or when its body was not an object or was an empty one.
    throw AppException(resolveHttpFailureMessage(failure, QStringLiteral("客服工作台登录失败")));
  }
  // Every other failure (the reply checks above included) reaches the caller unchanged.
}

namespace {

// The sign-out request itself; never fails. True when the backend confirmed.
QCoro::Task<bool> logoutRequest(ApiService *api) {
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/auth/cs-workstation/logout");
    const HttpResponse reply = co_await api->send(std::move(r));
    // Any 2xx status confirms, so a 204 without a body is enough.
    if (reply.status >= 200 && reply.status <= 299) co_return true;
    qCDebug(lcApi).noquote() << QStringLiteral("⚠️ CS 登出接口返回异常状态: %1").arg(reply.status);
  } catch (const HttpFailure &failure) {
    // A 401 means the session is already invalid, which is the state sign-out wants, so it counts
    // as confirmed.
    if (failure.status() == 401) {
      qCDebug(lcApi).noquote() << QStringLiteral("ℹ️ CS 会话已失效，视为登出成功");
      co_return true;
    }
    qCDebug(lcApi).noquote() << QStringLiteral("⚠️ CS 登出接口失败: %1 %2")
                                    .arg(failure.status())
                                    .arg(httpFailureKindName(failure.kind()));
  } catch (const std::exception &e) {
    qCDebug(lcApi).noquote() << QStringLiteral("⚠️ CS 登出接口异常: ") + exceptionText(e);
  }
  co_return false;
}

}  // namespace

// The result tells whether the backend confirmed the sign-out, not whether the local token was
// cleared. A timeout or failure gives false, and neither stops the cleanup.
QCoro::Task<bool> ApiService::logout() {
  QPointer<ApiService> self(this);
  bool confirmed = false;
  try {
    // The wait is limited to kLogoutLimitMs, so an unresponsive backend cannot hold up the local
    // cleanup.
    confirmed = co_await withDeadline(logoutRequest(this), _runtime.clock(), kLogoutLimitMs);
  } catch (const DeadlineExceeded &) {
    qCDebug(lcApi).noquote() << QStringLiteral("⚠️ CS 登出接口超时，继续执行本地清理");
  } catch (const std::exception &e) {
    qCDebug(lcApi).noquote() << QStringLiteral("⚠️ CS 登出失败: ") + exceptionText(e);
  }
  // The local token goes in every case.
  if (self) co_await clearToken();
  co_return confirmed;
}

// Accepts three shapes: a success code with data, data alone, or the bare profile object. Anything
// else becomes an error with the backend's text, or the fallback if that is blank.
QCoro::Task<json::object> ApiService::getCurrentCSProfile() {
  const QString fallback = QStringLiteral("获取用户信息失败");
  try {
    ApiRequest r;
    r.path = QStringLiteral("/cs-workstation/profile");
    HttpResponse reply = co_await send(std::move(r));
    json::object *map = reply.body.if_object();
    if (!map) throw AppException(kInvalidFormat);
    if (map->contains("code") && isBroadSuccessCode(*map)) {
      // operator[] inserts a null when data is missing, so a success code without data ends in the
      // same error as data of the wrong type.
      json::object *data = (*map)["data"].if_object();
      if (!data) throw AppException(QStringLiteral("用户信息 data 字段格式无效"));
      co_return std::move(*data);
    }
    if (map->contains("data")) {
      json::object *data = (*map)["data"].if_object();
      if (!data) throw AppException(QStringLiteral("用户信息 data 字段格式无效"));
      co_return std::move(*data);
    }
    // A bare object is taken for a profile if it has an id or a username; this check comes after
    // data so that a wrapper is unpacked first.
    if (map->contains("id") || map->contains("username")) co_return std::move(*map);
    const std::optional<QString> text = backendErrorText(*map);
    throw AppException(text && !text->trimmed().isEmpty() ? *text : fallback);
  } catch (...) {
    // The exceptions thrown inside the try come through here too, not just failures of send.
    throw inlineFailure(std::current_exception(), fallback, QStringLiteral("网络连接失败"));
  }
}

// A field without a value is left out of the body, while an empty string is sent as such. With
// just a nickname "A" the body is {"nickname": "A"}.
QCoro::Task<void> ApiService::updateProfile(std::optional<QString> nickname, std::optional<QString> email,
                                            std::optional<QString> phone) {
  // Both texts are fetched before the request, so a language change during the wait does not
  // affect the message.
  const QString fallback = tr("更新个人信息失败");
  const QString network = networkConnectionFailedMessage();
  try {
    json::object body;
    if (nickname) body["nickname"] = json::str(*nickname);
    if (email) body["email"] = json::str(*email);
    if (phone) body["phone"] = json::str(*phone);
    ApiRequest r;
    r.method = "PUT";
    r.path = QStringLiteral("/cs-workstation/profile");
    r.json = std::move(body);
    const HttpResponse reply = co_await send(std::move(r));
    ApiService::checkWriteReply(reply, fallback);
  } catch (...) {
    throw inlineFailure(std::current_exception(), fallback, network);
  }
}

// Both passwords are sent as given, without trimming, so spaces at either end count.
QCoro::Task<void> ApiService::updatePassword(QString currentPassword, QString newPassword) {
  const QString fallback = QStringLiteral("修改密码失败");
  try {
    ApiRequest r;
    r.method = "PUT";
    r.path = QStringLiteral("/cs-workstation/password");
    r.json = json::object{{"current_password", json::str(currentPassword)}, {"new_password", json::str(newPassword)}};
    const HttpResponse reply = co_await send(std::move(r));
    // Runs inside the try, so a reply it rejects is reported through inlineFailure like a failed
    // request.
    ApiService::checkWriteReply(reply, fallback);
  } catch (...) {
    throw inlineFailure(std::current_exception(), fallback, QStringLiteral("网络连接失败"));
  }
}

QCoro::Task<void> ApiService::updateSettings(CSSettingsUpdate settings) {
  const QString fallback = tr("更新偏好设置失败");
  const QString network = networkConnectionFailedMessage();
  try {
    json::object body;
    if (settings.language) body["language"] = json::str(*settings.language);
    if (settings.theme) body["theme"] = json::str(*settings.theme);
    // The test is for a present value, not for true: a setting switched to false is still sent.
    if (settings.notificationSound) body["notification_sound"] = *settings.notificationSound;
    if (settings.autoTranslate) body["auto_translate"] = *settings.autoTranslate;
    if (settings.defaultReplyLanguage) body["default_reply_language"] = json::str(*settings.defaultReplyLanguage);
    if (settings.messagePageSize) body["message_page_size"] = *settings.messagePageSize;
    ApiRequest r;
    r.method = "PUT";
    r.path = QStringLiteral("/cs-workstation/settings");
    r.json = std::move(body);
    const HttpResponse reply = co_await send(std::move(r));
    ApiService::checkWriteReply(reply, fallback);
  } catch (...) {
    throw inlineFailure(std::current_exception(), fallback, network);
  }
}

// Returns the object that describes the new avatar, or an empty object when the backend sends just
// a message. Callers must therefore cope with a result that has no URL.
QCoro::Task<json::object> ApiService::uploadAvatar(QString filePath) {
  const QString fallback = QStringLiteral("上传头像失败");
  const QString fileName = fileNameOfPath(filePath);
  qCDebug(lcApi).noquote() << QStringLiteral("📤 准备上传头像: ") + filePath;
  qCDebug(lcApi).noquote() << QStringLiteral("📝 文件名: ") + fileName;
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/cs-workstation/avatar");
    r.media = true;
    r.multipart.append(ApiMultipartField{QStringLiteral("avatar"), {}, filePath, fileName, {}});
    HttpResponse reply = co_await send(std::move(r));
    json::object *map = reply.body.if_object();
    if (!map) throw AppException(kInvalidFormat);
    // All three conditions must hold to unpack data; a success code without data goes on to the
    // checks below, so an avatar_url beside the code is still found.
    if (map->contains("code") && isBroadSuccessCode(*map) && map->contains("data")) {
      json::object *data = (*map)["data"].if_object();
      if (!data) throw AppException(QStringLiteral("头像 data 字段格式无效"));
      co_return std::move(*data);
    }
    if (map->contains("avatar_url") || map->contains("url")) co_return std::move(*map);
    // This case needs status 200 exactly; a 201 with just a message goes on to the error below.
    if (map->contains("message") && reply.status == 200) co_return json::object{};
    const std::optional<QString> text = backendErrorText(*map);
    throw AppException(text && !text->trimmed().isEmpty() ? *text : fallback);
  } catch (const HttpFailure &failure) {
    qCDebug(lcApi).noquote() << QStringLiteral("❌ 上传头像失败: ") + failure.transportMessage().value_or(QString());
    throw inlineFailure(std::current_exception(), fallback, QStringLiteral("网络连接失败"));
  } catch (const std::exception &e) {
    qCDebug(lcApi).noquote() << QStringLiteral("❌ 上传头像失败: ") + exceptionText(e);
    // The message joins the fallback, a colon and the text of the failure, so the reason stays
    // visible to the caller.
    throw AppException(fallback + QStringLiteral(": ") + failureText(e));
  }
}
