/*
 * Holds the translation preferences for received and sent messages, with the tables of languages
 * and engines they may name. Reading goes one way: fromJson and fromQueryString both reduce their
 * input to a QVariantMap, and fromMap replaces missing or unusable values with defaults. Writing
 * goes through toJson, which toQueryString reuses, so both forms share one set of keys. The
 * supported-code lists used for checking are derived from the label tables, so a new table entry
 * becomes acceptable input as well. The tables are function-local statics, built on first use and
 * shared afterwards.
 */
#include "core/models/translation_settings.h"

#include <QCoreApplication>
#include <QUrl>

#include "core/json/json.h"
#include "core/utils/app_exception.h"

namespace {

// Returns nullopt for "no usable answer", which is different from false: it lets readBool apply
// the default of that setting. Numbers count as true when nonzero, but text must be one of six
// words after trimming and lowercasing, so the integer 2 gives true while the text "2" gives
// nullopt.
std::optional<bool> tolerantBool(const QVariant &v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return v.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
      return v.toDouble() != 0.0;
    default:
      break;
  }
  // Values that come from a query string are text, so this branch is what reads "true" and "false"
  // back from toQueryString.
  const QString text = v.toString().trimmed().toLower();
  if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes")) return true;
  if (text == QLatin1String("false") || text == QLatin1String("0") || text == QLatin1String("no")) return false;
  return std::nullopt;
}

bool readBool(const QVariantMap &map, const char *key, bool fallback) {
  return tolerantBool(map.value(QLatin1String(key))).value_or(fallback);
}

QString text(const QVariantMap &map, const char *key) {
  const QVariant v = map.value(QLatin1String(key));
  if (!v.isValid() || v.isNull()) return {};
  return v.toString();
}

// Engine ids in the table are lowercase, so " DeepL " is accepted as "deepl". A missing key reads
// as empty text, fails the check and gives "google".
QString readTranslator(const QVariantMap &map, const char *key) {
  const QString value = text(map, key).trimmed().toLower();
  return TranslationProviderOption::isSupported(value) ? value : QStringLiteral("google");
}

// Trimmed but not lowercased, since codes are matched by exact case: lowercasing would turn
// "zh-CN" into "zh-cn", which is not in the table.
QString readSource(const QVariantMap &map, const char *key) {
  const QString value = text(map, key).trimmed();
  return TranslationLanguage::isSupported(value) ? value : QStringLiteral("auto");
}

// A target must be a concrete language, so "auto" is refused here and yields the fallback, just as
// an unknown code does.
QString readTarget(const QVariantMap &map, const char *key, const QString &fallback) {
  const QString value = text(map, key).trimmed();
  return TranslationLanguage::isSupported(value, false) ? value : fallback;
}

// Takes ASCII digits and letters only; QChar::isDigit would also accept digits of other scripts,
// which cannot form a percent escape.
bool isHex(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

}  // namespace

const QList<TranslationLanguage> &TranslationLanguage::supported() {
  // "auto" must stay the first entry, because targetLanguages drops the first one by position.
  // QT_TRANSLATE_NOOP only marks the labels for extraction and leaves them untranslated; the
  // lookup happens in localizedLabel under the same context name.
  static const QList<TranslationLanguage> list = {
      {QStringLiteral("auto"), QT_TRANSLATE_NOOP("TranslationSettings", "自动检测")},
      {QStringLiteral("zh-CN"), QT_TRANSLATE_NOOP("TranslationSettings", "中文")},
      {QStringLiteral("en"), QT_TRANSLATE_NOOP("TranslationSettings", "英语")},
      {QStringLiteral("ja"), QT_TRANSLATE_NOOP("TranslationSettings", "日语")},
      {QStringLiteral("ko"), QT_TRANSLATE_NOOP("TranslationSettings", "韩语")},
      {QStringLiteral("es"), QT_TRANSLATE_NOOP("TranslationSettings", "西班牙语")},
      {QStringLiteral("pt"), QT_TRANSLATE_NOOP("TranslationSettings", "葡萄牙语")},
      {QStringLiteral("fr"), QT_TRANSLATE_NOOP("TranslationSettings", "法语")},
      {QStringLiteral("de"), QT_TRANSLATE_NOOP("TranslationSettings", "德语")},
      {QStringLiteral("th"), QT_TRANSLATE_NOOP("TranslationSettings", "泰语")},
      {QStringLiteral("vi"), QT_TRANSLATE_NOOP("TranslationSettings", "越南语")},
      {QStringLiteral("id"), QT_TRANSLATE_NOOP("TranslationSettings", "印尼语")},
      {QStringLiteral("ar"), QT_TRANSLATE_NOOP("TranslationSettings", "阿拉伯语")},
      {QStringLiteral("ru"), QT_TRANSLATE_NOOP("TranslationSettings", "俄语")},
  };
  return list;
}

const QList<TranslationLanguage> &TranslationLanguage::targetLanguages() {
  // Skips index 0, the "auto" entry, leaving the 13 real languages in table order.
  static const QList<TranslationLanguage> list = supported().mid(1);
  return list;
}

bool TranslationLanguage::isSupported(const QString &code, bool allowAuto) {
  if (!allowAuto && code == QLatin1String("auto")) return false;
  return TranslationSettings::supportedLanguages().contains(code);
}

QString TranslationLanguage::localizedLabel() const {
  // Translated at each call rather than stored, so the static table stays valid when the installed
  // translator changes. The context must equal the one in the table's markers, or the lookup finds
  // nothing and returns the source text.
  return QCoreApplication::translate("TranslationSettings", label);
}

QString TranslationLanguage::labelOf(const QString &code) {
  for (const TranslationLanguage &language : supported())
    if (language.code == code) return language.localizedLabel();
  // An unknown code is shown as it is, so the caller still has something to display.
  return code;
}

const QList<TranslationProviderOption> &TranslationProviderOption::all() {
  static const QList<TranslationProviderOption> list = {
      {QStringLiteral("ai"), QT_TRANSLATE_NOOP("TranslationSettings", "AI 翻译"),
       QT_TRANSLATE_NOOP("TranslationSettings", "使用服务端用户 AI 配置")},
      {QStringLiteral("google"), QT_TRANSLATE_NOOP("TranslationSettings", "Google 翻译"),
       QT_TRANSLATE_NOOP("TranslationSettings", "无需本地密钥；需可访问 Google")},
      {QStringLiteral("baidu"), QT_TRANSLATE_NOOP("TranslationSettings", "百度翻译"),
       QT_TRANSLATE_NOOP("TranslationSettings", "需要配置 AppID 和密钥")},
      {QStringLiteral("youdao"), QT_TRANSLATE_NOOP("TranslationSettings", "有道翻译"),
       QT_TRANSLATE_NOOP("TranslationSettings", "需要配置 AppKey 和密钥")},
      {QStringLiteral("deepl"), QT_TRANSLATE_NOOP("TranslationSettings", "DeepL 翻译"),
       QT_TRANSLATE_NOOP("TranslationSettings", "需要配置 API Key")},
  };
  return list;
}

bool TranslationProviderOption::isSupported(const QString &id) {
  return TranslationSettings::supportedTranslators().contains(id);
}

QString TranslationProviderOption::localizedLabel() const {
  return QCoreApplication::translate("TranslationSettings", label);
}

QString TranslationProviderOption::localizedHint() const {
  return QCoreApplication::translate("TranslationSettings", hint);
}

QString TranslationProviderOption::labelOf(const QString &id) {
  for (const TranslationProviderOption &option : all())
    if (option.id == id) return option.localizedLabel();
  // An unknown engine: its id stands for its label.
  return id;
}

QString TranslationProviderOption::hintOf(const QString &id) {
  for (const TranslationProviderOption &option : all())
    if (option.id == id) return option.localizedHint();
  // Unlike labelOf, which falls back to the id, an unknown engine gets a generic description here.
  return QCoreApplication::translate("TranslationSettings", "自定义翻译引擎");
}

const QStringList &TranslationSettings::supportedTranslators() {
  // The lambda runs once, on first use. It may call all(), but all() must not call back into this
  // list, since re-entering a static's initialisation is undefined.
  static const QStringList list = [] {
    QStringList ids;
    for (const TranslationProviderOption &option : TranslationProviderOption::all()) ids << option.id;
    return ids;
  }();
  return list;
}

const QStringList &TranslationSettings::supportedLanguages() {
  static const QStringList list = [] {
    QStringList codes;
    for (const TranslationLanguage &language : TranslationLanguage::supported()) codes << language.code;
    return codes;
  }();
  return list;
}

// Each field is read on its own, so one bad value costs only that field its setting. An empty map
// gives the full defaults: translation on in both directions with "google" from "auto", into
// "zh-CN" for received and "en" for sent messages. Keys not named here are ignored.
TranslationSettings TranslationSettings::fromMap(const QVariantMap &map) {
  TranslationSettings s;
  s.receiveEnabled = readBool(map, "receive_enabled", true);
  s.receiveTranslator = readTranslator(map, "receive_translator");
  s.receiveSourceLanguage = readSource(map, "receive_source_language");
  s.receiveTargetLanguage = readTarget(map, "receive_target_language", QStringLiteral("zh-CN"));
  s.sendEnabled = readBool(map, "send_enabled", true);
  s.sendTranslator = readTranslator(map, "send_translator");
  s.sendSourceLanguage = readSource(map, "send_source_language");
  s.sendTargetLanguage = readTarget(map, "send_target_language", QStringLiteral("en"));
  s.groupAutoTranslate = readBool(map, "group_auto_translate", true);
  s.blockChineseBeforeSend = readBool(map, "block_chinese_before_send", false);
  s.skipChineseTranslation = readBool(map, "skip_chinese_translation", true);
  s.translateOutgoingMessages = readBool(map, "translate_outgoing_messages", false);
  return s;
}

// Going through a variant map gives JSON input the same defaults and checks as a query string.
TranslationSettings TranslationSettings::fromJson(const boost::json::object &json) {
  return fromMap(json::toVariant(boost::json::value(json)).toMap());
}

// The keys must match those in fromMap, or a saved setting silently returns to its default on the
// next load. Values are written as held, without a check; an unsupported engine or language is
// replaced only when it is read again.
boost::json::object TranslationSettings::toJson() const {
  boost::json::object o;
  o["receive_enabled"] = receiveEnabled;
  o["receive_translator"] = json::str(receiveTranslator);
  o["receive_source_language"] = json::str(receiveSourceLanguage);
  o["receive_target_language"] = json::str(receiveTargetLanguage);
  o["send_enabled"] = sendEnabled;
  o["send_translator"] = json::str(sendTranslator);
  o["send_source_language"] = json::str(sendSourceLanguage);
  o["send_target_language"] = json::str(sendTargetLanguage);
  o["group_auto_translate"] = groupAutoTranslate;
  o["block_chinese_before_send"] = blockChineseBeforeSend;
  o["skip_chinese_translation"] = skipChineseTranslation;
  o["translate_outgoing_messages"] = translateOutgoingMessages;
  return o;
}

QString TranslationSettings::toQueryString() const {
  QStringList pairs;
  // Relies on toJson holding nothing but booleans and strings: get_string does not check the kind,
  // so a number or null member added there needs its own case here. Pairs follow the insertion
  // order of toJson.
  for (const auto &member : toJson()) {
    const QString key = json::toQString(member.key());
    const QString value = member.value().is_bool() ? QString::fromLatin1(member.value().get_bool() ? "true" : "false")
                                                   : json::toQString(member.value().get_string());
    pairs << translation_query::encodeComponent(key) + QLatin1Char('=') + translation_query::encodeComponent(value);
  }
  return pairs.join(QLatin1Char('&'));
}

// A malformed percent escape makes decode throw AppException, which passes through to the caller;
// unusable values in a well-formed query only fall back to defaults.
TranslationSettings TranslationSettings::fromQueryString(const QString &query) {
  return fromMap(translation_query::decode(query));
}

TranslationSettings TranslationSettings::copyWith(const Changes &c) const {
  TranslationSettings s = *this;
  // The condition tests whether a change is present, not its value, so a change holding false does
  // switch the setting off. New values are taken without checking them against the supported
  // lists.
  if (c.receiveEnabled) s.receiveEnabled = *c.receiveEnabled;
  if (c.receiveTranslator) s.receiveTranslator = *c.receiveTranslator;
  if (c.receiveSourceLanguage) s.receiveSourceLanguage = *c.receiveSourceLanguage;
  if (c.receiveTargetLanguage) s.receiveTargetLanguage = *c.receiveTargetLanguage;
  if (c.sendEnabled) s.sendEnabled = *c.sendEnabled;
  if (c.sendTranslator) s.sendTranslator = *c.sendTranslator;
  if (c.sendSourceLanguage) s.sendSourceLanguage = *c.sendSourceLanguage;
  if (c.sendTargetLanguage) s.sendTargetLanguage = *c.sendTargetLanguage;
  if (c.blockChineseBeforeSend) s.blockChineseBeforeSend = *c.blockChineseBeforeSend;
  if (c.skipChineseTranslation) s.skipChineseTranslation = *c.skipChineseTranslation;
  if (c.translateOutgoingMessages) s.translateOutgoingMessages = *c.translateOutgoingMessages;
  return s;
}

namespace translation_query {

QString encodeComponent(const QString &text) {
  // Unreserved characters (letters, digits, "-", ".", "_", "~") stay; a space becomes "+".
  QByteArray encoded = text.toUtf8().toPercentEncoding(QByteArray(" "));
  // Spaces were excluded from the escaping, so they are still raw here, while a literal plus is
  // already "%2B". The two therefore stay distinct: "a b+c" becomes "a+b%2Bc".
  encoded.replace(' ', '+');
  return QString::fromLatin1(encoded);
}

QString decodeComponent(const QString &text) {
  // Checks the escapes first because fromPercentEncoding does not report malformed ones. Both
  // digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 and it throws, while "%41"
  // passes.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) != u'%') continue;
    if (i + 2 >= text.size() || !isHex(text.at(i + 1)) || !isHex(text.at(i + 2)))
      throw AppException(QStringLiteral("无效的查询转义: %1").arg(text));
  }
  QByteArray bytes = text.toUtf8();
  // Must come before the percent decoding; afterwards a plus decoded from "%2B" would be turned
  // into a space too.
  bytes.replace('+', ' ');
  return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QVariantMap decode(const QString &query) {
  QVariantMap map;
  // Splitting comes before decoding, so an escaped "%26" or "%3D" stays part of its key or value.
  // Empty parts, as in "a=1&&b=2", are skipped.
  for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
    // Only the first "=" separates: "a=b=c" gives key "a" and value "b=c". A part without one
    // becomes a key with an empty value.
    const qsizetype eq = pair.indexOf(QLatin1Char('='));
    const QString key = decodeComponent(eq < 0 ? pair : pair.left(eq));
    const QString value = eq < 0 ? QString() : decodeComponent(pair.mid(eq + 1));
    // A repeated key replaces the earlier value, so the last one wins.
    map.insert(key, value);
  }
  return map;
}

}  // namespace translation_query
