/*
 * Answers for four machine translation services on the development server, with "[target] text"
 * standing in for a real translation. The constructor binds one path per provider to a handler.
 * Each handler tests the method first, then the provider's own form, key or signature rules, then
 * offers the request to the `answer` hook, and only then builds the default reply in that
 * provider's JSON shape. Every refusal on the way adds an entry to the shared rejection list, so
 * the hook sees only requests that passed the checks.
 */
#include "devbackend/translation_providers.h"

#include <QCryptographicHash>
#include <QUrl>

#include "devbackend/json_util.h"
#include "devbackend/server.h"

namespace devbackend {

namespace {

// A rough guess of the language of a text, as the providers' "auto" detection answers it
// (app codes; each provider maps them to its own).
QString detectLanguage(const QString &text) {
  // The first character inside one of the ranges decides; others, such as Latin letters, digits
  // and spaces, are passed over. Japanese that starts with a Han character therefore counts as
  // Chinese: "日本です" gives zh-CN, while "です" gives ja. Text with no match, empty text included,
  // falls through to en.
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x4E00 && u <= 0x9FFF) return QStringLiteral("zh-CN");
    if (u >= 0x3040 && u <= 0x30FF) return QStringLiteral("ja");
    if (u >= 0xAC00 && u <= 0xD7AF) return QStringLiteral("ko");
    if (u >= 0x0400 && u <= 0x04FF) return QStringLiteral("ru");
    if (u >= 0x0E00 && u <= 0x0E7F) return QStringLiteral("th");
    if (u >= 0x0600 && u <= 0x06FF) return QStringLiteral("ar");
  }
  return QStringLiteral("en");
}

// The providers' own codes of the detected languages.
QString baiduCode(const QString &app) {
  // Only codes that differ are mapped; en, ru and th pass through unchanged.
  if (app == QLatin1String("zh-CN")) return QStringLiteral("zh");
  if (app == QLatin1String("ja")) return QStringLiteral("jp");
  if (app == QLatin1String("ko")) return QStringLiteral("kor");
  if (app == QLatin1String("ar")) return QStringLiteral("ara");
  return app;
}

QString youdaoCode(const QString &app) { return app == QLatin1String("zh-CN") ? QStringLiteral("zh-CHS") : app; }

// Upper-casing is enough for the other codes ("ja" becomes "JA"), but zh-CN would turn into
// "ZH-CN", so it is mapped by hand.
QString deeplCode(const QString &app) { return app == QLatin1String("zh-CN") ? QStringLiteral("ZH") : app.toUpper(); }

QString hex(const QString &input, QCryptographicHash::Algorithm algorithm) {
  // Hashes the UTF-8 bytes and yields lower-case digits. Callers compare with a case-sensitive !=,
  // so a signature sent in upper case does not match.
  return QString::fromLatin1(QCryptographicHash::hash(input.toUtf8(), algorithm).toHex());
}

// The shortened text that goes into the v3 signature: up to 20 UTF-16 units stay whole, longer
// text becomes its first 10, its length and its last 10. A text of 21 units gives 10 + "21" + 10,
// which is 22 units.
QString youdaoInput(const QString &text) {
  if (text.size() <= 20) return text;
  return text.left(10) + QString::number(text.size()) + text.right(10);
}

bool acceptsJson(const Request &request) { return request.header("Accept").contains("application/json"); }

// Compares only the start, so a trailing "; charset=UTF-8" is accepted.
bool isForm(const Request &request) {
  return request.contentType().trimmed().toLower().startsWith("application/x-www-form-urlencoded");
}

}  // namespace

// The handlers capture `this`, so the object must stay alive and at the same address for as long
// as the server can call these routes. They are registered for "*" so that a wrong method still
// reaches refuseMethod and is recorded.
TranslationProviders::TranslationProviders(Server &server, TranslationProviderCredentials credentials)
    : _credentials(std::move(credentials)) {
  server.route(QStringLiteral("*"), QStringLiteral("/translate_a/single"),
               [this](const Request &r) { return google(r); });
  server.route(QStringLiteral("*"), QStringLiteral("/api/trans/vip/translate"),
               [this](const Request &r) { return baidu(r); });
  server.route(QStringLiteral("*"), QStringLiteral("/api"), [this](const Request &r) { return youdao(r); });
  server.route(QStringLiteral("*"), QStringLiteral("/v2/translate"), [this](const Request &r) { return deepl(r); });
}

QList<QPair<QString, QString>> TranslationProviders::formFields(const QByteArray &body) {
  QList<QPair<QString, QString>> fields;
  const auto decode = [](QByteArray part) {
    // Must come before the percent-decoding, or an encoded plus would turn into a space as well:
    // "a%2Bb+c" has to give "a+b c".
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
  };
  // Splits before decoding, so an encoded "&" (%26) inside a value does not end the field.
  for (const QByteArray &pair : body.split('&')) {
    if (pair.isEmpty()) continue;
    const qsizetype eq = pair.indexOf('=');
    // Cuts at the first "=" only: "a=b=c" gives the value "b=c". A pair without "=" becomes a key
    // with an empty value.
    fields.append({decode(eq < 0 ? pair : pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1))});
  }
  return fields;
}

// The first of several equal keys wins. A missing key and an empty value both give an empty
// string, so the handlers' isEmpty() checks cover both.
QString TranslationProviders::formValue(const QList<QPair<QString, QString>> &fields, const QString &key) {
  for (const auto &[k, v] : fields)
    if (k == key) return v;
  return {};
}

void TranslationProviders::reject(const QString &provider, const QString &why) {
  _rejections.append(provider + QStringLiteral(": ") + why);
}

// std::nullopt means the method is right and the handler goes on; otherwise the refusal is
// recorded and the 405 is ready to return.
std::optional<Reply> TranslationProviders::refuseMethod(const QString &provider, const Request &request,
                                                        const char *method) {
  if (request.method == QLatin1String(method)) return std::nullopt;
  reject(provider, QStringLiteral("method ") + request.method);
  return Reply::json(405, boost::json::object{{"message", json::str(QStringLiteral("Method ") + request.method +
                                                                    QStringLiteral(" not allowed"))}});
}

// Without a hook, or when the hook returns std::nullopt, the handler builds its default answer.
std::optional<Reply> TranslationProviders::scripted(const QString &provider, const Request &request,
                                                    const QString &text) const {
  if (!answer) return std::nullopt;
  return answer(provider, request, text);
}

Reply TranslationProviders::google(const Request &r) {
  const QString provider = QStringLiteral("google");
  if (auto refused = refuseMethod(provider, r, "GET")) return *refused;
  const QString q = r.queryValue(QStringLiteral("q"));
  const QString sl = r.queryValue(QStringLiteral("sl"));
  const QString tl = r.queryValue(QStringLiteral("tl"));
  if (r.queryValue(QStringLiteral("client")) != QLatin1String("gtx") ||
      r.queryValue(QStringLiteral("dt")) != QLatin1String("t") || q.isEmpty() || sl.isEmpty() || tl.isEmpty()) {
    reject(provider, QStringLiteral("query ") + QString::fromUtf8(r.rawQuery));
    return Reply::raw(400, "Bad Request", "text/html; charset=utf-8");
  }
  if (!acceptsJson(r)) {
    reject(provider, QStringLiteral("Accept ") + QString::fromUtf8(r.header("Accept")));
    return Reply::raw(406, "Not Acceptable", "text/html; charset=utf-8");
  }
  if (auto reply = scripted(provider, r, q)) return *reply;
  boost::json::array segments;
  // One segment per line, empty lines included; the line break itself is not part of either text.
  for (const QString &line : q.split(QLatin1Char('\n'))) {
    boost::json::array segment;
    // Both values go into a single arg() call, so a "%1" or "%2" occurring in the text is not
    // taken for a placeholder.
    segment.push_back(json::str(QStringLiteral("[%1] %2").arg(tl, line)));
    segment.push_back(json::str(line));
    segment.push_back(nullptr);
    segment.push_back(nullptr);
    segment.push_back(10);
    segments.push_back(std::move(segment));
  }
  boost::json::array body;
  body.push_back(std::move(segments));
  // Keeps the language at index 2: "Hello" from auto to de gives [[["[de]
  // Hello","Hello",null,null,10]],null,"en"].
  body.push_back(nullptr);
  body.push_back(json::str(sl == QLatin1String("auto") ? detectLanguage(q) : sl));
  return Reply::json(200, body);
}

Reply TranslationProviders::baidu(const Request &r) {
  const QString provider = QStringLiteral("baidu");
  if (auto refused = refuseMethod(provider, r, "POST")) return *refused;
  const auto fields = formFields(r.body);
  const QString q = formValue(fields, QStringLiteral("q"));
  const QString from = formValue(fields, QStringLiteral("from"));
  const QString to = formValue(fields, QStringLiteral("to"));
  const QString appid = formValue(fields, QStringLiteral("appid"));
  const QString salt = formValue(fields, QStringLiteral("salt"));
  const QString sign = formValue(fields, QStringLiteral("sign"));
  // Errors travel with HTTP status 200; a client has to look at error_code, which is a string.
  const auto error = [](const char *code, const char *message) {
    return Reply::json(200, boost::json::object{{"error_code", code}, {"error_msg", message}});
  };
  if (!isForm(r) || q.isEmpty() || from.isEmpty() || to.isEmpty() || appid.isEmpty() || salt.isEmpty() ||
      sign.isEmpty()) {
    reject(provider, QStringLiteral("missing fields"));
    return error("54000", "PARAM_FROM_TO_OR_Q_EMPTY");
  }
  if (appid != _credentials.baiduAppId) {
    reject(provider, QStringLiteral("unknown appid"));
    return error("52003", "UNAUTHORIZED USER");
  }
  // Signs the decoded text, not its percent-encoded form, in exactly this order: appid, q, salt,
  // secret.
  if (sign != hex(appid + q + salt + _credentials.baiduSecretKey, QCryptographicHash::Md5)) {
    reject(provider, QStringLiteral("sign mismatch"));
    return error("54001", "Invalid Sign");
  }
  if (auto reply = scripted(provider, r, q)) return *reply;
  boost::json::array results;
  for (const QString &line : q.split(QLatin1Char('\n'))) {
    results.push_back(
        boost::json::object{{"src", json::str(line)}, {"dst", json::str(QStringLiteral("[%1] %2").arg(to, line))}});
  }
  // An explicit source language is echoed as sent; only "auto" triggers detection.
  const QString detected = from == QLatin1String("auto") ? baiduCode(detectLanguage(q)) : from;
  return Reply::json(
      200, boost::json::object{{"from", json::str(detected)}, {"to", json::str(to)}, {"trans_result", results}});
}

Reply TranslationProviders::youdao(const Request &r) {
  const QString provider = QStringLiteral("youdao");
  if (auto refused = refuseMethod(provider, r, "POST")) return *refused;
  const auto fields = formFields(r.body);
  const QString q = formValue(fields, QStringLiteral("q"));
  const QString from = formValue(fields, QStringLiteral("from"));
  const QString to = formValue(fields, QStringLiteral("to"));
  const QString appKey = formValue(fields, QStringLiteral("appKey"));
  const QString salt = formValue(fields, QStringLiteral("salt"));
  const QString sign = formValue(fields, QStringLiteral("sign"));
  const QString curtime = formValue(fields, QStringLiteral("curtime"));
  // As with baidu, the HTTP status stays 200; success is told apart by the errorCode "0" below.
  const auto error = [](const char *code) { return Reply::json(200, boost::json::object{{"errorCode", code}}); };
  if (!isForm(r) || q.isEmpty() || from.isEmpty() || to.isEmpty() || appKey.isEmpty() || salt.isEmpty() ||
      sign.isEmpty() || curtime.isEmpty() || formValue(fields, QStringLiteral("signType")) != QLatin1String("v3")) {
    reject(provider, QStringLiteral("missing fields"));
    return error("101");
  }
  if (appKey != _credentials.youdaoAppKey) {
    reject(provider, QStringLiteral("unknown appKey"));
    return error("108");
  }
  // Unlike baidu's, this signature covers the shortened text and the curtime, and uses SHA-256.
  const QString expected =
      hex(appKey + youdaoInput(q) + salt + curtime + _credentials.youdaoAppSecret, QCryptographicHash::Sha256);
  if (sign != expected) {
    reject(provider, QStringLiteral("sign mismatch"));
    return error("202");
  }
  if (auto reply = scripted(provider, r, q)) return *reply;
  const QString detected = from == QLatin1String("auto") ? youdaoCode(detectLanguage(q)) : from;
  boost::json::array translation;
  // The whole text is one entry with its line breaks kept, not one entry per line.
  translation.push_back(json::str(QStringLiteral("[%1] %2").arg(to, q)));
  // "l" joins source and target with a "2": auto-detected "你好" to en gives "zh-CHS2en".
  return Reply::json(200, boost::json::object{{"errorCode", "0"},
                                              {"query", json::str(q)},
                                              {"translation", translation},
                                              {"l", json::str(detected + QLatin1Char('2') + to)}});
}

Reply TranslationProviders::deepl(const Request &r) {
  const QString provider = QStringLiteral("deepl");
  if (auto refused = refuseMethod(provider, r, "POST")) return *refused;
  const QByteArray expected = "DeepL-Auth-Key " + _credentials.deeplApiKey.toUtf8();
  // An empty configured key refuses every request; without that test a header holding just the
  // scheme name would match after trimming. The key is checked before the body, so a wrong key
  // gives 403 even when the body is bad too.
  if (_credentials.deeplApiKey.isEmpty() || r.header("Authorization").trimmed() != expected.trimmed()) {
    reject(provider, QStringLiteral("authorization"));
    return Reply::json(403, boost::json::object{{"message", "Authorization failed"}});
  }
  const boost::json::object body = r.jsonObject();
  const boost::json::value *texts = body.if_contains("text");
  const QString target = json::trimmedText(body, "target_lang");
  // The order matters: the null, array and non-empty tests must pass before front() may be read.
  if (!r.contentType().toLower().startsWith("application/json") || !texts || !texts->is_array() ||
      texts->get_array().empty() || !texts->get_array().front().is_string() || target.isEmpty()) {
    reject(provider, QStringLiteral("bad body"));
    return Reply::json(400, boost::json::object{{"message", "Bad request"}});
  }
  const QString text = json::qstr(texts->get_array().front().get_string());
  if (auto reply = scripted(provider, r, text)) return *reply;
  const QString source = json::trimmedText(body, "source_lang");
  // A source_lang that is absent or blank is replaced by the detected language, so "你好" without
  // one reports "ZH".
  boost::json::object translation{
      {"detected_source_language", json::str(source.isEmpty() ? deeplCode(detectLanguage(text)) : source)},
      {"text", json::str(QStringLiteral("[%1] %2").arg(target, text))}};
  return Reply::json(200, boost::json::object{{"translations", boost::json::array{translation}}});
}

}  // namespace devbackend
