/*
 * Turns the text of a failed sign-in into a toast or a dialog. presentLoginFailure looks for a
 * brace, parseErrorResponse cuts out the object and reads it with the recursive readers below, and
 * handleCSLoginError picks the feedback by error type. When no object can be read, or showing it
 * throws, keywordMessage searches the raw text instead. The readers hand each other pieces of
 * text: splitTopLevel cuts a container into members and readValue decides what each piece is. No
 * state is kept between calls.
 */
#include "core/models/login_error_handler.h"

#include <QCoreApplication>
#include <cmath>
#include <limits>

#include "core/utils/app_exception.h"
#include "core/utils/logging.h"

namespace LoginErrorHandling {

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kBackslash = u'\\';

// Gives the free functions here a tr() with the translation context LoginErrorHandling.
// Translations are looked up by that context, so it has to stay the same as in the translation
// files.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(LoginErrorHandling)
};

// Cuts the inside of an object or array at the commas that stand outside quotes and at
// brace and bracket depth 0.
QStringList splitTopLevel(const QString &inside) {
  QStringList parts;
  QString current;
  bool inQuotes = false;
  int braces = 0;
  int brackets = 0;
  for (qsizetype i = 0; i < inside.size(); ++i) {
    const QChar c = inside.at(i);
    // An escaped character is copied together with its backslash, so \" does not end a quoted
    // text. Decoding is left to unescapeString, which runs on the finished piece.
    if (c == kBackslash) {
      current += c;
      if (i + 1 < inside.size()) current += inside.at(++i);
      continue;
    }
    if (c == kQuote) {
      inQuotes = !inQuotes;
    } else if (!inQuotes) {
      if (c == u'{')
        ++braces;
      else if (c == u'}')
        --braces;
      else if (c == u'[')
        ++brackets;
      else if (c == u']')
        --brackets;
      else if (c == u',' && braces == 0 && brackets == 0) {
        // An empty piece between two commas is kept, while an empty last piece is dropped below.
        // "1,,2" gives three pieces and "1,2," gives two. readObject then skips an empty piece for
        // want of a colon; readArray stores it as an empty string.
        parts << current.trimmed();
        current.clear();
        continue;
      }
    }
    current += c;
  }
  const QString rest = current.trimmed();
  if (!rest.isEmpty()) parts << rest;
  return parts;
}

// Skips quoted text and escaped characters, so in "a:b":1 with its quotes the answer is 5, not the
// colon at 2. Answers -1 when no colon stands outside quotes.
qsizetype findColonIndex(const QString &member) {
  bool inQuotes = false;
  for (qsizetype i = 0; i < member.size(); ++i) {
    const QChar c = member.at(i);
    if (c == kBackslash) {
      ++i;
      continue;
    }
    if (c == kQuote)
      inQuotes = !inQuotes;
    else if (c == u':' && !inQuotes)
      return i;
  }
  return -1;
}

// The length check keeps a lone quote from counting as both its own start and its own end.
bool wrapped(const QString &text, QChar open, QChar close) {
  return text.size() >= 2 && text.startsWith(open) && text.endsWith(close);
}

// Answers nullopt for text that is no number, which readValue then keeps as a string. Whole
// numbers are tried first so that large ones stay exact; only then come hexadecimal and fractions,
// which are cut towards zero: "3.9" gives 3, "-3.9" gives -3 and "1e3" gives 1000.
std::optional<json::value> parseNumber(const QString &text) {
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 whole = text.toLongLong(&ok, 10);
  if (ok) return json::value(whole);
  // Hexadecimal integers ("0x1F", "-0x1F") read as numbers too.
  QString hex = text;
  bool negative = false;
  if (hex.startsWith(u'-')) {
    negative = true;
    hex.remove(0, 1);
  } else if (hex.startsWith(u'+')) {
    hex.remove(0, 1);
  }
  // The sign was taken off above because the prefix test and mid(2) expect the text to begin with
  // 0x. For "-0x1F" the digits "1F" give 31, and the sign is put back as -31.
  if (hex.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
    const qint64 h = hex.mid(2).toLongLong(&ok, 16);
    if (ok) return json::value(negative ? -h : h);
  }
  // Only texts that look numeric: toDouble also takes words like "inf".
  const QChar first = text.at(0);
  const bool numericStart =
      first.isDigit() || first == u'-' || first == u'+' || first == u'.' || text == u"NaN" || text == u"Infinity";
  if (!numericStart) return std::nullopt;
  const double d = text.toDouble(&ok);
  if (!ok) return std::nullopt;
  if (std::isnan(d) || std::isinf(d)) throw AppException(QStringLiteral("无法转换为整数: ") + text);
  const double cut = std::trunc(d);
  // Casting a double outside the qint64 range is undefined, so the value is clamped a little
  // inside the limits. "99999999999999999999" fails as a whole number, arrives here as 1e20 and
  // becomes the largest qint64.
  if (cut >= 9.2e18) return json::value(std::numeric_limits<qint64>::max());
  if (cut <= -9.2e18) return json::value(std::numeric_limits<qint64>::min());
  return json::value(qint64(cut));
}

}  // namespace

QString unescapeString(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (c != kBackslash || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    const QChar next = text.at(i + 1);
    switch (next.unicode()) {
      case u'n':
        out += u'\n';
        break;
      case u'r':
        out += u'\r';
        break;
      case u't':
        out += u'\t';
        break;
      case u'b':
        out += u'\b';
        break;
      case u'f':
        out += u'\f';
        break;
      case u'"':
        out += u'"';
        break;
      case u'\\':
        out += u'\\';
        break;
      default:
        out += c;
        out += next;
        break;
    }
    // Steps over the escaped character so it is not read again. Two backslashes followed by n
    // therefore give one backslash and the letter n, not a line break.
    ++i;
  }
  return out;
}

namespace {

// Containers nest at most this deep: the reader recurses once per level, and a refused
// sign-in never needs more (Boost.JSON stops at the same depth).
constexpr int kMaxDepth = 32;
// A refusal body is a few hundred bytes; anything far longer is not read at all (each
// level walks its whole inside again).
constexpr qsizetype kMaxLength = 64 * 1024;

// Runs before any reading in each of the three public readers. The size counts UTF-16 units, not
// bytes.
void checkLength(const QString &text) {
  if (text.size() > kMaxLength) throw AppException(QStringLiteral("登录错误内容过长: %1 字符").arg(text.size()));
}

json::object readObject(const QString &text, int depth);
json::array readArray(const QString &text, int depth);

// The order of the tests decides the type. Quoted text is recognised before numbers, so "12" in
// quotes stays a string while a bare 12 becomes a number. A bare word that fits nothing is kept as
// a string instead of failing. Only containers raise the depth.
json::value readValue(const QString &raw, int depth) {
  const QString text = raw.trimmed();
  if (text == u"null") return nullptr;
  if (text == u"true") return true;
  if (text == u"false") return false;
  if (wrapped(text, kQuote, kQuote)) return json::str(unescapeString(text.mid(1, text.size() - 2)));
  if (wrapped(text, u'{', u'}')) return readObject(text, depth + 1);
  if (wrapped(text, u'[', u']')) return readArray(text, depth + 1);
  if (auto number = parseNumber(text)) return *number;
  return json::str(text);
}

// The outermost container counts as level 1 through every entry point: parseJsonValue starts at 0
// and readValue adds one, the other two start at 1. Level 32 is still read and level 33 throws.
void checkDepth(int depth) {
  if (depth > kMaxDepth) throw AppException(QStringLiteral("登录错误内容嵌套过深 (超过 %1 层)").arg(kMaxDepth));
}

// Text without the outer braces gives an empty object, not an error. The text is not trimmed here,
// so a caller must pass it starting at the brace.
json::object readObject(const QString &text, int depth) {
  json::object result;
  if (!text.startsWith(u'{') || !text.endsWith(u'}') || text.size() < 2) return result;
  checkDepth(depth);
  const QString inside = text.mid(1, text.size() - 2).trimmed();
  if (inside.isEmpty()) return result;
  for (const QString &member : splitTopLevel(inside)) {
    const qsizetype colon = findColonIndex(member);
    // A member without a colon is dropped and the rest of the object is still read.
    if (colon < 0) continue;
    QString key = member.left(colon).trimmed();
    if (wrapped(key, kQuote, kQuote)) key = unescapeString(key.mid(1, key.size() - 2));
    const QByteArray utf8 = key.toUtf8();
    // The key view points into utf8, which must live until the object has taken its own copy of
    // the key. Its size is in bytes, not characters.
    result[boost::json::string_view(utf8.constData(), size_t(utf8.size()))] = readValue(member.mid(colon + 1), depth);
  }
  return result;
}

json::array readArray(const QString &text, int depth) {
  json::array result;
  if (!text.startsWith(u'[') || !text.endsWith(u']') || text.size() < 2) return result;
  checkDepth(depth);
  const QString inside = text.mid(1, text.size() - 2).trimmed();
  if (inside.isEmpty()) return result;
  for (const QString &element : splitTopLevel(inside)) result.push_back(readValue(element, depth));
  return result;
}

}  // namespace

json::value parseJsonValue(const QString &text) {
  checkLength(text);
  return readValue(text, 0);
}

json::object parseJsonObject(const QString &text) {
  checkLength(text);
  return readObject(text, 1);
}

json::array parseJsonArray(const QString &text) {
  checkLength(text);
  return readArray(text, 1);
}

// A reading error ends here as nullopt, so the caller can fall back to keywords. An empty object
// counts as no answer too, because readObject also gives one for text it cannot take as an object.
std::optional<CSLoginErrorResponse> parseErrorResponse(const QString &failureText) {
  try {
    const qsizetype open = failureText.indexOf(u'{');
    const qsizetype close = failureText.lastIndexOf(u'}');
    if (open < 0 || close < 0 || close < open) return std::nullopt;
    const json::object body = parseJsonObject(failureText.mid(open, close - open + 1));
    if (body.empty()) return std::nullopt;
    return CSLoginErrorResponse::fromJson(body);
  } catch (const std::exception &e) {
    qCDebug(lcAuth).noquote() << "解析错误响应失败: " + exceptionText(e);
    return std::nullopt;
  }
}

QString resolveDisplayMessage(const CSLoginErrorResponse &response) {
  // A refusal type we know is said in the window's language (the backend writes its
  // user_message in Chinese only); another one in the backend's words when it gave some.
  const QString &type = response.errorType;
  if (type == u"captcha_required") return Text::tr("请先完成滑动验证");
  if (type == u"captcha_invalid") return Text::tr("验证码已失效，请重新验证");
  if (type == u"account_locked") return Text::tr("账号已被临时锁定，请稍后再试");
  if (type == u"ip_blocked") return Text::tr("当前网络环境访问受限");
  // The second argument tells this text apart from the same Chinese text in keywordMessage, so
  // each can have its own translation.
  if (type == u"account_inactive") return Text::tr("账号状态异常，请联系管理员", "refusal type");
  if (type == u"invalid_credentials") return Text::tr("用户名或密码错误");
  if (response.userMessage) {
    const QString message = response.userMessage->trimmed();
    if (!message.isEmpty()) return message;
  }
  return Text::tr("登录失败，请稍后重试", "refusal type");
}

// The first match wins, so the order matters: a text holding both 验证码 and 网络 gets the captcha
// message. A text that matches nothing gets the general message.
QString keywordMessage(const QString &text) {
  if (text.contains(u"用户名或密码错误") || text.contains(u"账号或密码不正确"))
    return Text::tr("用户名或密码错误，请重试");
  if (text.contains(u"账号已被锁定")) return Text::tr("账号已被锁定，请稍后再试");
  if (text.contains(u"IP地址")) return Text::tr("IP地址被限制，请联系管理员");
  if (text.contains(u"账号状态异常")) return Text::tr("账号状态异常，请联系管理员", "keyword");
  if (text.contains(u"验证码")) return Text::tr("验证码验证失败，请重试");
  if (text.contains(u"网络")) return Text::tr("网络连接失败，请检查网络设置");
  if (text.contains(u"超时")) return Text::tr("请求超时，请稍后重试");
  return Text::tr("登录失败，请稍后重试", "keyword");
}

QString lockDurationText(qint64 minutes, qint64 seconds) {
  // Whole division rounds down: 150 minutes reads as 2 hours, while exactly 60 is still shown as
  // 60 minutes.
  if (minutes > 60) return Text::tr("约%1小时").arg(minutes / 60);
  if (minutes >= 1) return Text::tr("约%1分钟").arg(minutes);
  return Text::tr("%1秒").arg(seconds);
}

namespace {

// The persistent form is the two-button dialog in the danger style. Both buttons do nothing
// further, so the result is ignored.
void showErrorDialog(CSLoginErrorPresenter &p, const QString &text, const QString &title, bool persistent) {
  if (persistent) {
    p.showConfirmDialog(title, text, Text::tr("关闭"), Text::tr("确定"), true, [](bool) {});
  } else {
    p.showInfoDialog(title, text, Text::tr("确定"));
  }
}

void showWarningDialog(CSLoginErrorPresenter &p, const QString &text, const QString &title, bool persistent) {
  if (persistent) {
    p.showConfirmDialog(title, text, Text::tr("关闭"), Text::tr("确定"), false, [](bool) {});
  } else {
    p.showInfoDialog(title, text, Text::tr("确定"));
  }
}

QString contactOf(const CSLoginErrorResponse &r) {
  return r.supportContact ? *r.supportContact : Text::tr("请联系系统管理员");
}

}  // namespace

void handleCSLoginError(CSLoginErrorPresenter &presenter, const CSLoginErrorResponse &response,
                        const CSLoginErrorCallbacks &callbacks) {
  const QString message = resolveDisplayMessage(response);
  const QString &type = response.errorType;
  constexpr int kToastMs = 3000;

  if (type == u"captcha_required") {
    presenter.showWarningToast(message, kToastMs);
  } else if (type == u"captcha_invalid") {
    presenter.showErrorToast(message, kToastMs);
    if (callbacks.onCaptchaRefresh) callbacks.onCaptchaRefresh();
  } else if (type == u"account_locked") {
    // Without details, or without a readable number in them, both times count as 0 and the dialog
    // is still shown.
    const json::object *details = response.details ? &*response.details : nullptr;
    const qint64 seconds =
        details ? CSLoginErrorResponse::asIntValue(json::find(*details, "remaining_seconds")).value_or(0) : 0;
    const qint64 minutes =
        details ? CSLoginErrorResponse::asIntValue(json::find(*details, "remaining_minutes")).value_or(0) : 0;
    const QString text =
        Text::tr("由于多次登录失败，账号已被临时锁定，请%1后再试").arg(lockDurationText(minutes, seconds));
    showErrorDialog(presenter, text, Text::tr("账号已被锁定"), true);
    // The callback gets only a positive number of seconds and does not depend on how the dialog is
    // answered.
    if (seconds > 0 && callbacks.onAccountLocked) callbacks.onAccountLocked(seconds);
  } else if (type == u"ip_blocked" || type == u"account_inactive") {
    const QString contact = contactOf(response);
    const QString text = message + QStringLiteral("\n\n") + contact;
    if (type == u"ip_blocked") {
      showErrorDialog(presenter, text, Text::tr("IP地址被限制"), true);
    } else {
      showWarningDialog(presenter, text, Text::tr("账号状态异常"), true);
    }
    if (callbacks.onContactSupport) callbacks.onContactSupport(contact);
  } else if (type == u"invalid_credentials") {
    // A missing count becomes -1 and takes the toast, like 0 or 3 and above. Only the last one or
    // two attempts are worth a dialog.
    const qint64 attempts = response.remainingAttempts.value_or(-1);
    if (attempts == 1 || attempts == 2) {
      QString text = message;
      const QString warning = response.warning ? response.warning->trimmed() : QString();
      if (!warning.isEmpty()) text += QStringLiteral("\n\n\u26A0\uFE0F ") + warning;
      showWarningDialog(presenter, text, Text::tr("登录失败"), false);
    } else {
      presenter.showErrorToast(message, kToastMs);
    }
  } else if (type == u"system_error") {
    showErrorDialog(presenter, message, Text::tr("系统错误"), false);
    if (response.action && *response.action == u"retry_login") {
      // The scheduled function runs after this call has returned, so it holds its own copy of the
      // callback instead of the caller's reference. The presenter is held by plain pointer and
      // relies on schedule dropping the function once the screen is gone.
      CSLoginErrorPresenter *p = &presenter;
      std::function<void()> onRetry = callbacks.onRetry;
      presenter.schedule(2000, [p, onRetry] {
        if (!p->isShown()) return;
        p->showConfirmDialog(Text::tr("登录失败"), Text::tr("是否重新尝试登录？"), Text::tr("取消"), Text::tr("重试"),
                             false, [onRetry](bool confirmed) {
                               if (confirmed && onRetry) onRetry();
                             });
      });
    }
  } else {
    presenter.showErrorToast(message, kToastMs);
  }
}

QString presentLoginFailure(CSLoginErrorPresenter &presenter, const QString &failureText,
                            const CSLoginErrorCallbacks &callbacks) {
  if (failureText.contains(u'{')) {
    try {
      if (auto response = parseErrorResponse(failureText)) {
        handleCSLoginError(presenter, *response, callbacks);
        return {};
      }
    } catch (const std::exception &e) {
      qCDebug(lcAuth).noquote() << "处理结构化登录错误失败: " + exceptionText(e);
    }
  }
  // Reached when the text has no brace, when the body could not be read, or when showing the
  // structured refusal threw.
  const QString message = keywordMessage(failureText);
  presenter.showErrorToast(message, 4000);
  return message;
}

}  // namespace LoginErrorHandling
