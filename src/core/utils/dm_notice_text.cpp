/*
 * Finds the text of a direct message in a loosely structured notice and builds a chat record from
 * it. chatRecordFromNotice lays the payload over its raw record and gives the result to
 * extractDirectDMTextFromAny, which walks down through maps, lists and JSON held in strings.
 * Strings that do not decode go to matchForward and matchReverse, which step along the text with
 * small position helpers where -1 means no match. The body they return is still escaped, so
 * decodeJSONStringFragment runs last. Nothing is remembered between calls, and the current time
 * comes in as a parameter.
 */
#include "core/utils/dm_notice_text.h"

#include <vector>

#include "core/json/chat_readers.h"
#include "core/json/iso_time.h"

namespace dm_notice_text {

namespace {

using Pos = qsizetype;

// \?" at `i`: the position after it, or -1.
Pos quoteAt(QStringView s, Pos i) {
  if (i < s.size() && s[i] == QLatin1Char('"')) return i + 1;
  if (i + 1 < s.size() && s[i] == QLatin1Char('\\') && s[i + 1] == QLatin1Char('"')) return i + 2;
  return -1;
}

// A negative `i` is handled neither here nor in quoteAt, so callers must stop on -1 before calling
// either; the other helpers pass -1 on.
Pos skipSpace(QStringView s, Pos i) {
  while (i < s.size() && s[i].isSpace()) ++i;
  return i;
}

// `literal` at `i`: the position after it, or -1.
Pos literalAt(QStringView s, Pos i, QLatin1StringView literal) {
  if (i < 0 || i + literal.size() > s.size() || s.sliced(i, literal.size()) != literal) return -1;
  return i + literal.size();
}

// `c` after optional whitespace: the position after it, or -1.
Pos charAfterSpace(QStringView s, Pos i, char c) {
  if (i < 0) return -1;
  i = skipSpace(s, i);
  return i < s.size() && s[i] == QLatin1Char(c) ? i + 1 : -1;
}

// \?"key\?" at `i` (the key's quotes included): the position after it, or -1.
Pos quotedKeyAt(QStringView s, Pos i, QLatin1StringView key) {
  if (i < 0) return -1;
  i = quoteAt(s, i);
  if (i < 0) return -1;
  i = literalAt(s, i, key);
  return i < 0 ? -1 : quoteAt(s, i);
}

// Where a run of VALUE items starting at each position ends, as a backtracking matcher
// finds it: from position q, it first tries every continuation after an item (two
// backslashes and a character, then a backslash and a character, then a plain character),
// and only then whether the rest of the pattern (`accepts`) follows at q. A failed
// continuation fails the same way however q was reached, so one pass from the end decides
// every position: ends[q] is the end of VALUE, or -1.
template <class Accepts>
std::vector<Pos> valueEnds(QStringView s, Accepts accepts) {
  const Pos n = s.size();
  std::vector<Pos> ends(size_t(n + 1), -1);
  // Going backwards, the entries up to three places ahead are already filled when q needs them,
  // and the bounds below keep q + 3 within the n + 1 entries.
  for (Pos q = n; q >= 0; --q) {
    Pos end = -1;
    if (q < n) {
      const QChar c = s[q];
      if (c == QLatin1Char('\\')) {
        if (q + 2 < n && s[q + 1] == QLatin1Char('\\')) end = ends[size_t(q + 3)];
        // In a\"b" the backslash at 1 steps over the quote and takes the end known for 3, so VALUE
        // is a\"b and ends at 4. In ab\" nothing closes later, the step gives -1, and the escaped
        // quote itself closes VALUE at 2.
        if (end < 0 && q + 1 < n) end = ends[size_t(q + 2)];
      } else if (c != QLatin1Char('"')) {
        end = ends[size_t(q + 1)];
      }
    }
    if (end < 0 && accepts(q)) end = q;
    ends[size_t(q)] = end;
  }
  return ends;
}

// Every position right after an occurrence of `key` that is preceded by a quote, in order.
template <class F>
std::optional<QString> forEachQuotedKey(QStringView s, QLatin1StringView key, F tryAt) {
  for (Pos k = s.indexOf(key); k >= 0; k = s.indexOf(key, k + 1)) {
    if (k == 0 || s[k - 1] != QLatin1Char('"')) continue;
    // The start handed on is the opening quote, or the backslash before it: 0 both for "text and
    // for \"text. The closing quote is left to quotedKeyAt, which turns away longer keys such as
    // "textual".
    const Pos start = (k >= 2 && s[k - 2] == QLatin1Char('\\')) ? k - 2 : k - 1;
    if (auto found = tryAt(start)) return found;
  }
  return std::nullopt;
}

QStringView scanned(QStringView text) { return text.first(std::min(text.size(), kMaxScannedChars)); }

const QLatin1StringView kAweType("aweType");
const QLatin1StringView kText("text");

}  // namespace

std::optional<QString> matchForward(QStringView text) {
  const QStringView s = scanned(text);
  std::optional<std::vector<Pos>> ends;  // built on the first prefix that fits
  return forEachQuotedKey(s, kAweType, [&](Pos start) -> std::optional<QString> {
    Pos i = quotedKeyAt(s, start, kAweType);
    i = charAfterSpace(s, i, ':');
    i = charAfterSpace(s, i, '0');
    // The comma has to follow the digit, so an aweType of 07 or 0.5 does not fit.
    i = charAfterSpace(s, i, ',');
    if (i < 0) return std::nullopt;
    i = quotedKeyAt(s, skipSpace(s, i), kText);
    i = charAfterSpace(s, i, ':');
    if (i < 0) return std::nullopt;
    const Pos value = quoteAt(s, skipSpace(s, i));
    if (value < 0) return std::nullopt;
    // Whether VALUE can close at q does not depend on where it began, so one table serves every
    // later start in this text and the scan stays linear.
    if (!ends) ends = valueEnds(s, [&s](Pos q) { return quoteAt(s, q) >= 0; });
    const Pos end = (*ends)[size_t(value)];
    if (end < 0) return std::nullopt;
    // An empty VALUE is still a match: it comes back as an empty text, not as nullopt.
    return s.sliced(value, end - value).toString();
  });
}

std::optional<QString> matchReverse(QStringView text) {
  const QStringView s = scanned(text);
  // The rest after VALUE: \?" , \?"aweType\?" : 0
  auto tail = [&s](Pos q) {
    Pos i = quoteAt(s, q);
    i = charAfterSpace(s, i, ',');
    if (i < 0) return false;
    i = quotedKeyAt(s, skipSpace(s, i), kAweType);
    i = charAfterSpace(s, i, ':');
    return charAfterSpace(s, i, '0') >= 0;
  };
  std::optional<std::vector<Pos>> ends;
  return forEachQuotedKey(s, kText, [&](Pos start) -> std::optional<QString> {
    Pos i = quotedKeyAt(s, start, kText);
    i = charAfterSpace(s, i, ':');
    if (i < 0) return std::nullopt;
    const Pos value = quoteAt(s, skipSpace(s, i));
    if (value < 0) return std::nullopt;
    // The whole tail is the closing test, so a quote ends VALUE only where the comma and aweType 0
    // come right behind it.
    if (!ends) ends = valueEnds(s, tail);
    const Pos end = (*ends)[size_t(value)];
    if (end < 0) return std::nullopt;
    return s.sliced(value, end - value).toString();
  });
}

QStringList stringCandidates(const QString &text) {
  QStringList out{text};
  QString unescaped = text;
  unescaped.replace(QStringLiteral("\\\""), QStringLiteral("\""));
  if (unescaped != text) out.append(unescaped);
  return out;
}

QString decodeJSONStringFragment(const QString &fragment) {
  if (fragment.trimmed().isEmpty()) return {};
  const auto decoded = json::tryParse(QByteArray("\"") + fragment.toUtf8() + QByteArray("\""));
  if (decoded && decoded->is_string()) return json::toQString(decoded->get_string()).trimmed();
  QString plain = fragment;
  plain.replace(QStringLiteral("\\\""), QStringLiteral("\""));
  plain.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
  return plain.trimmed();
}

namespace {

// Declared ahead because extractFromText and extractAt call each other.
QString extractAt(const json::value &v, int depth);

QString extractFromText(const QString &raw, int depth) {
  const QString t = raw.trimmed();
  if (t.isEmpty()) return {};
  if (t.startsWith(QLatin1Char('{')) || t.startsWith(QLatin1Char('['))) {
    if (const auto decoded = json::tryParse(t.toUtf8())) return extractAt(*decoded, depth + 1);
  }
  // Also reached by a text that begins like JSON but does not parse, for example one cut off in
  // the middle. The first match ends the search of this text even when it decodes to nothing.
  for (const QString &candidate : stringCandidates(t)) {
    if (auto value = matchForward(candidate)) return decodeJSONStringFragment(*value);
    if (auto value = matchReverse(candidate)) return decodeJSONStringFragment(*value);
  }
  return {};
}

QString extractAt(const json::value &v, int depth) {
  // Depth grows with each map, list and decoded text alike, which bounds the recursion on deeply
  // nested input.
  if (depth > kMaxDepth) return {};
  if (const json::object *o = v.if_object()) {
    const json::value *text = json::find(*o, "text");
    // The default of -1 keeps a map without aweType from passing as type 0.
    if (chat_json::parseInt(json::find(*o, "aweType"), -1) == 0 && text) {
      const QString t = chat_json::trimmedTextOf(text);
      if (!t.isEmpty()) return t;
    }
    // Maps of another type, or with a blank text, are still searched, their text member included,
    // since it may itself hold JSON or a fragment.
    for (const auto &entry : *o)
      if (QString found = extractAt(entry.value(), depth + 1); !found.isEmpty()) return found;
    return {};
  }
  if (const json::array *a = v.if_array()) {
    for (const json::value &item : *a)
      if (QString found = extractAt(item, depth + 1); !found.isEmpty()) return found;
    return {};
  }
  if (v.is_string()) return extractFromText(json::toQString(v.get_string()), depth);
  return {};
}

}  // namespace

QString extractDirectDMTextFromAny(const json::value &value) { return extractAt(value, 0); }

// Only the text itself is scanned: JSON is not decoded, and a fragment with an empty VALUE counts.
bool textHoldsDirectDMFragment(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  for (const QString &candidate : stringCandidates(t))
    if (matchForward(candidate) || matchReverse(candidate)) return true;
  return false;
}

namespace {

// The first present value of `keys` in `o` whose text is not blank.
const json::value *firstNonBlank(const json::object &o, std::initializer_list<std::string_view> keys) {
  // The result points into `o`, so it is good only while `o` lives unchanged.
  for (std::string_view key : keys)
    if (const json::value *v = json::find(o, key); v && !chat_json::trimmedTextOf(v).isEmpty()) return v;
  return nullptr;
}

}  // namespace

QString fallbackMessageId(const json::object &payload, const json::object &raw, const QString &conversationId,
                          const QString &senderId, const QString &text, qint64 nowMs) {
  const json::value *time = firstNonBlank(payload, {"created_at"});
  if (!time) time = firstNonBlank(raw, {"notification_timestamp", "created_at"});
  // With a time in the notice the id is the same on each reading; without one it follows the
  // clock, second by second.
  const qint64 ms = chat_json::normalizeTime(time, nowMs);
  return kFallbackIdPrefix + conversationId.trimmed() + QLatin1Char(':') + senderId.trimmed() + QLatin1Char(':') +
         QString::number(ms / 1000) + QLatin1Char(':') + text.trimmed();
}

std::optional<json::object> chatRecordFromNotice(const json::object &payload, qint64 nowMs) {
  if (payload.empty()) return std::nullopt;
  const chat_json::MapRef raw = chat_json::asMap(json::find(payload, "raw"));
  QString conversation = chat_json::firstNonEmptyText(payload, {"conversation_id"});
  if (conversation.isEmpty())
    conversation = chat_json::firstNonEmptyText(
        *raw, {"conversation_id", "notification_conversation_id", "content_conversation_id"});
  if (conversation.isEmpty()) return std::nullopt;

  json::object merged = *raw;
  // The payload wins where both have a key, and aweType from one can pair with text from the
  // other.
  for (const auto &entry : payload) merged[entry.key()] = entry.value();
  const QString text = extractDirectDMTextFromAny(json::value(std::move(merged)));
  if (text.isEmpty()) return std::nullopt;

  QString sender = chat_json::firstNonEmptyText(payload, {"sender_user_id", "actor_user_id"});
  if (sender.isEmpty())
    sender = chat_json::firstNonEmptyText(*raw, {"content_sender_id", "notification_sender", "sender_id"});
  QString account = chat_json::firstNonEmptyText(payload, {"account_id"});
  if (account.isEmpty()) account = chat_json::firstNonEmptyText(*raw, {"account_id"});

  json::object record;
  record["id"] = json::str(fallbackMessageId(payload, *raw, conversation, sender, text, nowMs));
  // A missing account is stored as null, while a missing sender stays an empty text; neither stops
  // the record.
  record["account_id"] = account.isEmpty() ? json::value(nullptr) : json::str(account);
  record["conversation_id"] = json::str(conversation);
  record["sender_user_id"] = json::str(sender);
  record["message_type"] = 7;
  record["content"] = json::str(text);
  const json::value *time = firstNonBlank(payload, {"created_at"});
  if (!time) time = firstNonBlank(*raw, {"notification_timestamp"});
  // A time found is copied in the form it came in, number or text; only the clock's time is
  // formatted here.
  record["timestamp"] = time ? *time : json::str(json::formatLocalIso(QDateTime::fromMSecsSinceEpoch(nowMs)));
  record["is_self"] = false;
  record["status"] = 1;
  return record;
}

}  // namespace dm_notice_text
