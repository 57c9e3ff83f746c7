/*
 * Turns typed text into what goes out, and failures into text for the operator. prepareOutgoing()
 * carries the flow: blank text ends it, wantsTranslation() may skip the translation, and each
 * failure caught there ends in one place, where containsChinese() helps choose between blocking
 * and sending the typed text. The wording helpers keep no state and work by matching substrings,
 * so the order of their checks matters.
 */
#include "outgoing_translation.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <exception>

namespace outgoing {

namespace {
// Gives the free functions here a tr(), with OutgoingTranslation as the translation context.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(OutgoingTranslation)
};
}  // namespace

QString providerLabel(const QString &tag) {
  // Matching uses a trimmed lower-case copy, so " Baidu " is found too, while an unknown tag is
  // returned exactly as it came.
  const QString t = tag.trimmed().toLower();
  if (t == QLatin1String("ai-fallback")) return Text::tr("AI（已兜底）");
  if (t == QLatin1String("ai")) return QStringLiteral("AI");
  if (t == QLatin1String("google-fallback")) return Text::tr("Google（兜底）");
  if (t == QLatin1String("google")) return QStringLiteral("Google");
  if (t == QLatin1String("baidu")) return Text::tr("百度");
  if (t == QLatin1String("youdao")) return Text::tr("有道");
  if (t == QLatin1String("deepl")) return QStringLiteral("DeepL");
  return tag;
}

bool isFallbackProvider(const QString &tag) { return tag.trimmed().toLower().contains(QLatin1String("fallback")); }

bool containsChinese(const QString &text) {
  // One ideograph is enough: "ok 你" counts because 你 is U+4F60. Chinese punctuation such as 。
  // (U+3002) lies below the range and does not count alone.
  for (const QChar c : text)
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  return false;
}

QString translationErrorText(const QString &failureText) {
  const QString t = failureText.trimmed();
  if (!t.isEmpty()) return t;
  return Text::tr("网络或翻译服务暂时不可用");
}

namespace {
// Removes the first occurrence wherever it stands, not only at the start; text without it comes
// back unchanged.
QString removeFirst(QString text, const QString &what) {
  const int at = text.indexOf(what);
  if (at >= 0) text.remove(at, what.size());
  return text;
}
}  // namespace

QString readableTranslationReason(const QString &failureText) {
  // The longer marker has to go first because it ends in the shorter one: removing "Exception: "
  // first would turn "TranslationException: timeout" into "Translationtimeout".
  return removeFirst(removeFirst(failureText, QStringLiteral("TranslationException: ")), QStringLiteral("Exception: "))
      .trimmed();
}

QString emptyResultText() { return Text::tr("翻译结果为空"); }

bool isAccountBanText(const QString &text) {
  for (const char *zh : {"多次违反", "无法发送或接收消息", "账号已被限制收发"})
    if (text.contains(QString::fromUtf8(zh))) return true;
  // Only the English phrases need lower-casing; they are read as UTF-8 because one holds a curly
  // apostrophe.
  const QString lower = text.toLower();
  for (const char *en : {"cannot send or receive messages", "can't send or receive messages",
                         "can\u2019t send or receive messages", "multiple community guidelines violations",
                         "account was banned", "account is banned", "banned from sending"})
    if (lower.contains(QString::fromUtf8(en))) return true;
  return false;
}

bool isContentRiskText(const QString &text) {
  const QString normalized = removeFirst(text, QStringLiteral("Exception: ")).trimmed();
  // The ban check comes first since the phrases overlap: "multiple community guidelines
  // violations" also holds "community guidelines", and would otherwise count as a content refusal.
  if (normalized.isEmpty() || isAccountBanText(normalized)) return false;
  for (const char *zh : {"社区准则", "社区自律公约", "内容触发社区准则", "风控"})
    if (normalized.contains(QString::fromUtf8(zh))) return true;
  const QString lower = normalized.toLower();
  for (const char *en : {"community guidelines", "community safety", "sensitive", "violation"})
    if (lower.contains(QLatin1String(en))) return true;
  return false;
}

QString sendFailureText(const QString &failureText, int code) {
  QString text = removeFirst(failureText, QStringLiteral("Exception: ")).trimmed();
  static const QRegularExpression codePattern(QStringLiteral("^\\[([^\\]]+)\\]\\s*"));
  static const QRegularExpression placeholder(QStringLiteral("\\{\\{\\d+\\}\\}"));
  QString prefix;
  // A code already in the text wins over the argument. With "Blocked" and code 7 the prefix is
  // "[7] " and the result "[7] Blocked".
  if (const QRegularExpressionMatch m = codePattern.match(text); m.hasMatch())
    prefix = QLatin1Char('[') + m.captured(1) + QStringLiteral("] ");
  else if (code > 0)
    prefix = QLatin1Char('[') + QString::number(code) + QStringLiteral("] ");
  text.replace(placeholder, Text::tr("申诉"));
  // An empty text gets the retry hint without the prefix, even when a code was given.
  if (text.isEmpty()) return Text::tr("请稍后重试");
  return text.startsWith(prefix) ? text : prefix + text;
}

bool wantsTranslation(const TranslationSettings &settings, bool canUseTranslation) {
  return settings.sendEnabled && settings.translateOutgoingMessages && canUseTranslation;
}

QCoro::Task<PreparedOutgoing> prepareOutgoing(QPointer<TranslationService> service, OutgoingRequest request,
                                              bool force) {
  PreparedOutgoing out;
  const QString typed = request.text.trimmed();
  if (typed.isEmpty()) co_return out;
  // With force, neither the settings nor canUseTranslation is consulted.
  if (!force && !wantsTranslation(request.settings, request.canUseTranslation)) {
    out.outcome = PreparedOutgoing::Outcome::unchanged;
    out.text = typed;
    co_return out;
  }
  QString failure;
  try {
    // Thrown into the handler below, so that a missing service takes the same route as a failed
    // translation.
    if (!service) throw std::runtime_error(emptyResultText().toStdString());
    // The reference stays valid across the await because request is a by-value parameter, kept in
    // the coroutine's frame.
    const TranslationSettings &s = request.settings;
    TranslationResult result = co_await service->translate(request.config, s.sendSourceLanguage,
                                                           s.sendTargetLanguage, typed, s.sendTranslator);
    const QString translated = result.translatedText.trimmed();
    if (translated.isEmpty()) {
      failure = emptyResultText();
    } else {
      out.outcome = PreparedOutgoing::Outcome::translated;
      out.text = translated;
      out.translation = std::move(result);
      co_return out;
    }
  } catch (const TranslationException &e) {
    failure = e.toString();
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
  }
  out.failureText = failure;
  // The rule holds for forced translations as well. When it blocks, out.text stays empty; "hello"
  // would pass on to fellBack even with the rule on.
  if (request.settings.blockChineseBeforeSend && containsChinese(typed)) {
    out.outcome = PreparedOutgoing::Outcome::blocked;
    co_return out;
  }
  out.outcome = PreparedOutgoing::Outcome::fellBack;
  out.text = typed;
  co_return out;
}

}  // namespace outgoing
