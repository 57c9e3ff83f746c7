#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include <boost/json.hpp>

#include "core/l10n/translations.h"

// One language the translators know: its code (as stored in TranslationSettings and sent
// to Google) and its labels. `auto` (detect the language) is valid as a source only.
struct TranslationLanguage {
  QString code;
  const char *label;  // the Chinese label: the source text of the label shown

  // The fourteen entries, `auto` first, in the order the choosers show them.
  static const QList<TranslationLanguage> &supported();
  // The choices for a target language: every entry but `auto`, in list order.
  static const QList<TranslationLanguage> &targetLanguages();
  // True when an entry has exactly this code (no trimming, case counts); `auto` only when
  // `allowAuto` is set.
  static bool isSupported(const QString &code, bool allowAuto = true);
  // The label of the entry with exactly this code in the UI language; a code outside the
  // list is its own label.
  static QString labelOf(const QString &code);
  QString localizedLabel() const;

};

// One translation provider as the translator chooser shows it.
struct TranslationProviderOption {
  QString id;
  const char *label;  // the Chinese label and hint: the source texts of those shown
  const char *hint;

  // ai, google, baidu, youdao, deepl: the chooser's order.
  static const QList<TranslationProviderOption> &all();
  // True when an option has exactly this id (no trimming, no case folding).
  static bool isSupported(const QString &id);
  // The label of the option with this id in the UI language; any other id is its own label.
  static QString labelOf(const QString &id);
  // The hint of the option with this id in the UI language; any other id is a custom engine.
  static QString hintOf(const QString &id);
  QString localizedLabel() const;
  QString localizedHint() const;

};

// Where translation settings apply: the default for all conversations, or one
// conversation's override.
enum class TranslationSettingsScope { global, session };

// The translation choices of one scope (global or one conversation). A value type.
struct TranslationSettings {
  bool receiveEnabled = true;
  QString receiveTranslator = QStringLiteral("google");
  QString receiveSourceLanguage = QStringLiteral("auto");
  QString receiveTargetLanguage = QStringLiteral("zh-CN");
  bool sendEnabled = true;
  QString sendTranslator = QStringLiteral("google");
  QString sendSourceLanguage = QStringLiteral("auto");
  QString sendTargetLanguage = QStringLiteral("en");
  bool groupAutoTranslate = true;
  bool blockChineseBeforeSend = false;
  bool skipChineseTranslation = true;
  bool translateOutgoingMessages = false;

  // The ids of TranslationProviderOption::all() and the codes of TranslationLanguage::supported().
  static const QStringList &supportedTranslators();  // ai, google, baidu, youdao, deepl
  static const QStringList &supportedLanguages();    // auto, zh-CN, en, ... (exact codes)

  // Tolerant reading: never fails; odd values give the defaults.
  static TranslationSettings fromJson(const boost::json::object &json);
  // The same rules over a map whose values may be texts (as decoded from a query string),
  // booleans or numbers.
  static TranslationSettings fromMap(const QVariantMap &map);
  // The twelve keys in their fixed order, booleans as booleans.
  boost::json::object toJson() const;

  // The stored form: the URL query text of the twelve values in the order of toJson().
  QString toQueryString() const;
  // Decodes a stored query text; throws AppException when it is not a valid query text.
  static TranslationSettings fromQueryString(const QString &query);

  struct Changes {
    std::optional<bool> receiveEnabled;
    std::optional<QString> receiveTranslator;
    std::optional<QString> receiveSourceLanguage;
    std::optional<QString> receiveTargetLanguage;
    std::optional<bool> sendEnabled;
    std::optional<QString> sendTranslator;
    std::optional<QString> sendSourceLanguage;
    std::optional<QString> sendTargetLanguage;
    std::optional<bool> blockChineseBeforeSend;
    std::optional<bool> skipChineseTranslation;
    std::optional<bool> translateOutgoingMessages;
  };
  // `groupAutoTranslate` is always copied.
  TranslationSettings copyWith(const Changes &changes) const;

  bool operator==(const TranslationSettings &) const = default;
};

namespace translation_query {
// Percent-encodes a query component (UTF-8; unreserved characters kept; a space as "+").
QString encodeComponent(const QString &text);
// Decodes a query component ("+" as a space); throws AppException on a broken escape.
QString decodeComponent(const QString &text);
// Splits a query text into its pairs (at "&", then at the first "="); a later repeat of a
// key wins. Throws AppException on a broken escape.
QVariantMap decode(const QString &query);
}  // namespace translation_query
