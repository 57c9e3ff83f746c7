// The operator's own profile writes: profile, password, avatar and preferences. (Sign-in,
// sign-out and the profile read live with the sign-in family.) Every write needs the
// bearer token of a signed-in operator and changes that operator in the demo data.
//
//   PUT  .../cs-workstation/profile   {"nickname"?, "email"?, "phone"?}
//   PUT  .../cs-workstation/password  {"current_password", "new_password"}
//   POST .../cs-workstation/avatar    multipart, file field "avatar"
//   PUT  .../cs-workstation/settings  {"language"?, "theme"?, "notification_sound"?, ...}
//
// Tests make any of them fail with Server::script() on the same method and path.
#include <QMetaObject>
#include <QRegularExpression>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::DemoData;
using devbackend::DemoOperator;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;
namespace dj = devbackend::json;

namespace {

// The signed-in operator of a request (through the sign-in family's sessions).
DemoOperator *operatorOf(Server &server, DemoData &demo, const Request &request) {
  // Looked up by object name among the server's children, so this file needs no header of the
  // sign-in family. If no such object is registered, `id` stays 0 and every write here answers
  // 401.
  QObject *auth = server.findChild<QObject *>(QStringLiteral("devbackend.auth"));
  qint64 id = 0;
  if (auth) {
    // The direct connection runs the method before this call returns, so `id` is filled by the
    // next line. The method is found by its name and argument types at run time: a rename or a
    // changed signature still compiles, but the call then fails and leaves `id` at 0.
    QMetaObject::invokeMethod(auth, "operatorIdForToken", Qt::DirectConnection, Q_RETURN_ARG(qint64, id),
                              Q_ARG(QString, request.bearerToken()));
  }
  return id ? demo.operatorById(id) : nullptr;
}

Reply unauthorized() {
  return Reply::error(401, QStringLiteral("登录已失效，请重新登录"), QStringLiteral("unauthorized"));
}

// {"code": 400, "message": text, "error": text} with HTTP 400.
Reply invalid(const QString &text) {
  boost::json::object body{{"code", 400}, {"message", dj::str(text)}, {"error", dj::str(text)}};
  return Reply::json(400, body);
}

// Null means either that the key is absent or that its value is not a string; a caller that must
// tell them apart has to look at the member itself. The pointer points into `o`, so the parsed
// body must outlive it.
const boost::json::string *stringMember(const boost::json::object &o, std::string_view key) {
  const auto *v = o.if_contains(key);
  return v ? v->if_string() : nullptr;
}

}  // namespace

DEVBACKEND_ROUTES(operator) {
  Server *srv = &server;
  DemoData *data = &demo;

  // Every check runs before the first assignment, so a request with a good nickname and a bad
  // email changes nothing.
  server.route(
      QStringLiteral("PUT"), server.api(QStringLiteral("/cs-workstation/profile")), [srv, data](const Request &r) {
        DemoOperator *op = operatorOf(*srv, *data, r);
        if (!op) return unauthorized();
        const boost::json::object body = r.jsonObject();
        static const QRegularExpression email(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
        // The optional plus is not counted in the 5 to 20 characters: "+12345" passes, "+1234"
        // does not.
        static const QRegularExpression phone(QStringLiteral(R"(^\+?[0-9 \-]{5,20}$)"));
        // Only the nickname is refused for a wrong type. An email or phone that is not a string is
        // skipped as if it had not been sent.
        if (const auto *v = body.if_contains("nickname"); v && !v->is_string())
          return invalid(QStringLiteral("昵称格式不正确"));
        if (const auto *s = stringMember(body, "nickname"); s && dj::qstr(*s).trimmed().isEmpty()) {
          return invalid(QStringLiteral("昵称不能为空"));
        }
        // An empty string skips the pattern and is stored below, which is how a client clears its
        // email; the phone works the same way.
        if (const auto *s = stringMember(body, "email"); s && !s->empty() && !email.match(dj::qstr(*s)).hasMatch()) {
          return invalid(QStringLiteral("邮箱格式不正确"));
        }
        if (const auto *s = stringMember(body, "phone"); s && !s->empty() && !phone.match(dj::qstr(*s)).hasMatch()) {
          return invalid(QStringLiteral("手机号格式不正确"));
        }
        if (const auto *s = stringMember(body, "nickname")) op->nickname = dj::qstr(*s).trimmed();
        if (const auto *s = stringMember(body, "email")) op->email = dj::qstr(*s).trimmed();
        if (const auto *s = stringMember(body, "phone")) op->phone = dj::qstr(*s).trimmed();
        return Reply::envelope(op->toJson(), QStringLiteral("success"), QStringLiteral("个人信息已更新"));
      });

  server.route(QStringLiteral("PUT"), server.api(QStringLiteral("/cs-workstation/password")),
               [srv, data](const Request &r) {
                 DemoOperator *op = operatorOf(*srv, *data, r);
                 if (!op) return unauthorized();
                 const boost::json::object body = r.jsonObject();
                 const auto *current = stringMember(body, "current_password");
                 const auto *next = stringMember(body, "new_password");
                 if (!current || !next) return invalid(QStringLiteral("请输入当前密码和新密码"));
                 // Passwords are compared and stored untrimmed, so spaces at either end count.
                 if (dj::qstr(*current) != op->password) return invalid(QStringLiteral("当前密码不正确"));
                 // QString counts UTF-16 units, so a character outside the basic plane, such as
                 // most emoji, counts as two of the six.
                 if (dj::qstr(*next).size() < 6) return invalid(QStringLiteral("新密码至少需要 6 位"));
                 if (dj::qstr(*next) == op->password) return invalid(QStringLiteral("新密码不能与当前密码相同"));
                 op->password = dj::qstr(*next);
                 return Reply::json(200, boost::json::object{{"code", 200}, {"message", "密码修改成功"}});
               });

  server.route(
      QStringLiteral("POST"), server.api(QStringLiteral("/cs-workstation/avatar")), [srv, data](const Request &r) {
        DemoOperator *op = operatorOf(*srv, *data, r);
        if (!op) return unauthorized();
        if (!r.isMultipart()) return invalid(QStringLiteral("请使用 multipart/form-data 上传头像"));
        // The first part named "avatar" decides the answer, good or bad; the error after the loop
        // is reached only when there is none.
        for (const devbackend::MultipartPart &part : r.multipartParts()) {
          if (part.name != QLatin1String("avatar")) continue;
          if (part.data.isEmpty()) return invalid(QStringLiteral("头像文件为空"));
          if (part.data.size() > 5 * 1024 * 1024) return invalid(QStringLiteral("头像文件不能超过 5MB"));
          // One counter serves all operators for the life of the process, so each upload gets a
          // new URL: operator 3 uploading first gets "operator-3-1.png", operator 7 next gets
          // "operator-7-2.png". The uploaded bytes are not stored here, only measured.
          static int serial = 0;
          const QString url = data->asset(QStringLiteral("avatars/operator-%1-%2.png").arg(op->id).arg(++serial));
          op->avatar = url;
          boost::json::object stored{{"avatar_url", dj::str(url)},
                                     {"url", dj::str(url)},
                                     {"file_name", dj::str(part.fileName)},
                                     {"size", part.data.size()}};
          return Reply::envelope(stored, QStringLiteral("success"), QStringLiteral("头像上传成功"));
        }
        return invalid(QStringLiteral("缺少头像文件"));
      });

  server.route(QStringLiteral("PUT"), server.api(QStringLiteral("/cs-workstation/settings")),
               [srv, data](const Request &r) {
                 DemoOperator *op = operatorOf(*srv, *data, r);
                 if (!op) return unauthorized();
                 const boost::json::object body = r.jsonObject();
                 if (const auto *size = body.if_contains("message_page_size")) {
                   // The fallback of -1 lies below the range, so a value that yields it is refused
                   // by the same check; 20 and 100 themselves pass.
                   const qint64 n = dj::integer(*size, -1);
                   if (n < 20 || n > 100) return invalid(QStringLiteral("每页消息数需在 20 到 100 之间"));
                 }
                 if (const auto *lang = stringMember(body, "language"); lang && *lang != "zh-CN" && *lang != "en") {
                   return invalid(QStringLiteral("不支持的语言"));
                 }
                 // Only these keys are copied, as sent; others are ignored, and a key left out
                 // keeps its stored value. {"theme": "dark", "x": 1} changes the theme alone, and
                 // the reply still carries the whole settings object.
                 for (const char *key : {"language", "theme", "notification_sound", "auto_translate",
                                         "default_reply_language", "message_page_size"}) {
                   if (const auto *v = body.if_contains(key)) op->settings[key] = *v;
                 }
                 return Reply::envelope(op->settings, QStringLiteral("success"), QStringLiteral("偏好设置已保存"));
               });
}
