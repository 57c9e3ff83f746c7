/*
 * Turns the JSON replies of the slide-captcha calls into typed records and builds the error text
 * that screens show. The fromJson functions read keys through small helpers: the required ones
 * refuse an absent or null key, the optional ones map both to no value, and a wrong type ends in
 * badKey, which throws CaptchaFormatError. GenerateCaptchaResponse hands its nested object to
 * ChallengeData, so a bad key inside the puzzle fails the whole reply.
 */
#include "core/models/captcha_models.h"

#include "core/models/cs_login_error_response.h"

QString captchaDifficultyName(CaptchaDifficulty difficulty) {
  switch (difficulty) {
    case CaptchaDifficulty::easy:
      return QStringLiteral("easy");
    case CaptchaDifficulty::medium:
      return QStringLiteral("medium");
    case CaptchaDifficulty::hard:
      return QStringLiteral("hard");
  }
  // Reached by a value cast from outside the three enumerators; the switch has no default.
  return QStringLiteral("medium");
}

namespace {

const json::value *member(const json::object &map, std::string_view key) { return json::find(map, key); }
bool missing(const json::value *v) { return !v || v->is_null(); }

// [[noreturn]] lets callers use the pointer straight after their check. For session_id and 文本 the
// text reads 字段 session_id 缺失或不是文本.
[[noreturn]] void badKey(std::string_view key, const char *expected) {
  throw CaptchaFormatError(
      QStringLiteral("字段 %1 缺失或不是%2")
          .arg(QString::fromLatin1(key.data(), qsizetype(key.size())), QString::fromUtf8(expected)));
}

QString requiredText(const json::object &map, std::string_view key) {
  const json::value *v = member(map, key);
  if (!v || !v->is_string()) badKey(key, "文本");
  return json::toQString(v->get_string());
}

// Tests the stored number kind, so 120.0 is refused although it is whole.
qint64 requiredInt(const json::object &map, std::string_view key) {
  const json::value *v = member(map, key);
  if (!v || !(v->is_int64() || v->is_uint64())) badKey(key, "整数");
  return v->to_number<qint64>();
}

std::optional<QString> optionalText(const json::object &map, std::string_view key) {
  const json::value *v = member(map, key);
  if (missing(v)) return std::nullopt;
  if (!v->is_string()) badKey(key, "文本");
  return json::toQString(v->get_string());
}

std::optional<qint64> optionalInt(const json::object &map, std::string_view key) {
  const json::value *v = member(map, key);
  if (missing(v)) return std::nullopt;
  if (!(v->is_int64() || v->is_uint64())) badKey(key, "整数");
  return v->to_number<qint64>();
}

}  // namespace

ChallengeData ChallengeData::fromJson(const json::object &map) {
  ChallengeData d;
  d.backgroundImage = optionalText(map, "background_image");
  d.sliderImage = optionalText(map, "slider_image");
  d.sliderY = optionalInt(map, "slider_y");
  // The default stands in for absent or null; a sent 0 or negative size is kept as it is.
  d.width = optionalInt(map, "width").value_or(350);
  d.height = optionalInt(map, "height").value_or(200);
  // Read for their types only.
  optionalText(map, "puzzle_piece");
  optionalText(map, "image");
  optionalText(map, "instruction");
  optionalText(map, "type");
  optionalInt(map, "puzzle_y");
  optionalInt(map, "tolerance");
  return d;
}

GenerateCaptchaResponse GenerateCaptchaResponse::fromJson(const json::object &map) {
  GenerateCaptchaResponse r;
  r.sessionId = requiredText(map, "session_id");
  r.captchaType = requiredText(map, "captcha_type");
  const json::value *challenge = member(map, "challenge_data");
  if (!challenge || !challenge->is_object()) badKey("challenge_data", "对象");
  r.challengeData = ChallengeData::fromJson(challenge->get_object());
  // Must be present as text although it is dropped; the record's lifetime comes from expires_in.
  requiredText(map, "expires_at");
  r.expiresIn = requiredInt(map, "expires_in");
  return r;
}

VerifyCaptchaResponse VerifyCaptchaResponse::fromJson(const json::object &map) {
  VerifyCaptchaResponse r;
  const json::value *success = member(map, "success");
  // A missing key, 1 or "true" counts as failure here instead of throwing.
  r.success = success && success->is_bool() && success->get_bool();
  if (const json::value *score = member(map, "risk_score"); !missing(score)) {
    if (!score->is_number()) badKey("risk_score", "数字");
    r.riskScore = score->to_number<double>();
  }
  if (const json::value *factors = member(map, "risk_factors"); !missing(factors) && !factors->is_array())
    badKey("risk_factors", "列表");
  if (const json::value *retry = member(map, "need_retry"); !missing(retry) && !retry->is_bool())
    badKey("need_retry", "布尔值");
  optionalText(map, "retry_type");
  const json::value *message = member(map, "message");
  // Needs r.success set above. A message that is present but yields no text becomes empty, not the
  // default sentence.
  if (missing(message)) {
    r.message = r.success ? QStringLiteral("验证成功") : QStringLiteral("验证失败");
  } else {
    r.message = CSLoginErrorResponse::asTextValue(message).value_or(QString());
  }
  // Stays optional even when success is true, so callers must check it.
  r.token = optionalText(map, "token");
  return r;
}

// The base is initialised before the members, so textFor reads both strings before they are moved
// from.
CaptchaRequestException::CaptchaRequestException(QString message, QString code, std::optional<int> statusCode)
    : AppException(textFor(message, code)),
      _captchaMessage(std::move(message)),
      _code(std::move(code)),
      _statusCode(statusCode) {}

QString CaptchaRequestException::textFor(const QString &message, const QString &code) {
  return message + QStringLiteral("（诊断码：") + code + QStringLiteral("）");
}
