/*
 * Reads the quick-reply list tolerantly, works out which templates and categories to show, and
 * prepares what the editor submits. readList passes the list elements through itemFromJson, which
 * leans on textOf, toInteger and toBool, so a malformed record is dropped while the rest of the
 * reply survives. filterItems and displayCategories then work on that result. On the editing side
 * editorValues must run before validate, because validate tests for empty text without trimming.
 * Nothing is remembered between calls: the recent categories are passed in and a new list is
 * returned.
 */
#include "quick_reply_rules.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/json/iso_time.h"
#include "core/services/api_service.h"

namespace quick_replies {

namespace {

// Gives tr() the context quick_replies. The QT_TRANSLATE_NOOP marks in displayCategory must name
// the same context, or their translations are not found.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(quick_replies)
};

// The value as text: null or missing as empty, a string as is, other scalars in their
// text form.
QString textOf(const json::value *v) {
  if (!v || v->is_null()) return {};
  if (v->is_string()) return json::toQString(v->get_string());
  if (v->is_object() || v->is_array()) return QString::fromUtf8(json::serialize(*v));
  return ApiService::textForm(*v);
}

QString orDefault(const json::value *v, const QString &fallback) {
  const QString t = textOf(v).trimmed();
  return t.isEmpty() ? fallback : t;
}

// QString::size() counts UTF-16 units, so a character outside the basic plane has size 2; here the
// pair counts as 1. An unpaired surrogate also counts as 1.
qsizetype codePoints(const QString &text) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    ++n;
  }
  return n;
}

}  // namespace

bool toBool(const json::value *v, bool fallback) {
  if (!v) return fallback;
  if (v->is_bool()) return v->get_bool();
  if (v->is_int64()) return v->get_int64() != 0;
  if (v->is_uint64()) return v->get_uint64() != 0;
  if (v->is_double()) {
    const double d = v->get_double();
    // 0.9 truncates to 0 and is false, -1.5 truncates to -1 and is true. NaN and the infinities
    // count as true.
    return !std::isfinite(d) || std::trunc(d) != 0;
  }
  // A JSON null reaches this point, turns into empty text and so yields the fallback, like a
  // missing value.
  const QString t = textOf(v).trimmed().toLower();
  if (t.isEmpty()) return fallback;
  if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on"))
    return true;
  if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off"))
    return false;
  return fallback;
}

qint64 toInteger(const json::value *v) {
  if (!v) return 0;
  if (v->is_int64()) return v->get_int64();
  // Values above the qint64 maximum become 0 instead of wrapping to a negative number.
  if (v->is_uint64()) return v->get_uint64() > quint64(std::numeric_limits<qint64>::max()) ? 0 : qint64(v->get_uint64());
  if (v->is_double()) {
    const double d = std::trunc(v->get_double());
    // The bound lies just under 2^63 (about 9.22e18), because converting an out-of-range double to
    // qint64 is undefined behaviour.
    if (!std::isfinite(d) || std::abs(d) > 9.0e18) return 0;
    return qint64(d);
  }
  if (v->is_string()) {
    bool ok = false;
    // The whole text must parse: " 12 " gives 12, while "12.5" and "12abc" give 0.
    const qint64 n = json::toQString(v->get_string()).trimmed().toLongLong(&ok);
    return ok ? n : 0;
  }
  return 0;
}

std::optional<Item> itemFromJson(const json::value &v) {
  const json::object *o = v.if_object();
  if (!o) return std::nullopt;
  Item item;
  item.id = toInteger(json::find(*o, "id"));
  item.title = textOf(json::find(*o, "title")).trimmed();
  item.content = textOf(json::find(*o, "content")).trimmed();
  // An id that could not be read has become 0 in toInteger, so it is dropped here too.
  if (item.id < 1 || item.title.isEmpty() || item.content.isEmpty()) return std::nullopt;
  item.category = orDefault(json::find(*o, "category"), kDefaultCategory);
  item.language = orDefault(json::find(*o, "language"), kDefaultLanguage);
  item.isActive = toBool(json::find(*o, "is_active"), true);
  item.sortOrder = toInteger(json::find(*o, "sort_order"));
  item.usageCount = toInteger(json::find(*o, "usage_count"));
  const std::optional<QDateTime> at = json::parseIsoDateTime(textOf(json::find(*o, "updated_at")).trimmed());
  // An unreadable time becomes 1970 rather than an invalid date, which places the item behind
  // recently updated ones in filterItems' last tie-break.
  item.updatedAt = at && at->isValid() ? *at : QDateTime(QDate(1970, 1, 1), QTime(0, 0));
  return item;
}

ListReply readList(const json::object &body) {
  ListReply out;
  if (const json::array *list = json::asArray(json::find(body, "list"))) {
    out.items.reserve(qsizetype(list->size()));
    for (const json::value &element : *list)
      if (std::optional<Item> item = itemFromJson(element)) out.items.append(std::move(*item));
  }
  if (const json::array *names = json::asArray(json::find(body, "categories"))) {
    for (const json::value &element : *names) {
      if (element.is_null()) continue;
      const QString name = textOf(&element).trimmed();
      // "all" is skipped because displayCategories puts it in front itself. The duplicate test is
      // case-sensitive, so "Sale" and "sale" both stay.
      if (name.isEmpty() || name == kAll || out.categories.contains(name)) continue;
      out.categories.append(name);
    }
  }
  // Compares by code unit, not by locale, so "Z" sorts before "a".
  std::sort(out.categories.begin(), out.categories.end(),
            [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
  return out;
}

QList<Item> filterItems(const QList<Item> &items, bool canManage, const QString &category, const QString &query) {
  // The query is lowered but not trimmed, so a space at its end has to match as well.
  const QString needle = query.toLower();
  const bool anyCategory = category == kAll;
  QList<Item> out;
  out.reserve(items.size());
  for (const Item &item : items) {
    if (!canManage && !item.isActive) continue;
    if (!anyCategory && item.category != category) continue;
    if (!needle.isEmpty() && !item.title.toLower().contains(needle) && !item.content.toLower().contains(needle) &&
        !item.category.toLower().contains(needle))
      continue;
    out.append(item);
  }
  // The stable sort leaves items that tie on all three keys in the order of the input list.
  std::stable_sort(out.begin(), out.end(), [](const Item &a, const Item &b) {
    if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
    if (a.usageCount != b.usageCount) return a.usageCount > b.usageCount;
    return a.updatedAt > b.updatedAt;
  });
  return out;
}

// Applies the visibility rule of filterItems without category or search, so the number does not
// change while the user filters.
int availableCount(const QList<Item> &items, bool canManage) {
  if (canManage) return int(items.size());
  return int(std::count_if(items.begin(), items.end(), [](const Item &i) { return i.isActive; }));
}

// With categories {B, A, C} and recent {C, X} the result is all, C, A, B: X is dropped because it
// is no longer a known category.
QStringList displayCategories(const QStringList &categories, const QStringList &recent) {
  QStringList out{kAll};
  for (const QString &name : recent)
    if (categories.contains(name) && !out.contains(name)) out.append(name);
  QStringList rest;
  for (const QString &name : categories)
    if (!out.contains(name) && name != kAll) rest.append(name);
  std::sort(rest.begin(), rest.end(),
            [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
  return out + rest;
}

QString optionLabel(const QString &option) {
  if (option == kAll) return Text::tr("全部");
  return displayCategory(option);
}

QString displayCategory(const QString &name) {
  const QString t = name.trimmed();
  if (t.isEmpty()) return Text::tr("未分类");
  // The built-in category names, said in the window's language; any other name as stored.
  static const char *const kBuiltIn[] = {
      QT_TRANSLATE_NOOP("quick_replies", "通用"),
      QT_TRANSLATE_NOOP("quick_replies", "常用"),
      QT_TRANSLATE_NOOP("quick_replies", "最近"),
      QT_TRANSLATE_NOOP("quick_replies", "内置"),
  };
  // The stored name is compared with the untranslated source text, and tr() runs at call time, so
  // the label follows the translator installed at that moment.
  for (const char *builtIn : kBuiltIn)
    if (t == QString::fromUtf8(builtIn)) return Text::tr(builtIn);
  return t;
}

int accentIndex(const QString &name) {
  const QString t = name.trimmed();
  if (t.isEmpty() || t == kAll) return -1;
  quint64 sum = 0;
  // "ab" gives 97 + 98 = 195, and 195 mod 7 is 6. The order of characters plays no part, so "ba"
  // gets the same accent.
  for (const char32_t cp : t.toUcs4()) sum += cp;
  return int(sum % kAccentCount);
}

QStringList restoreRecent(const QStringList &stored) {
  QStringList out;
  for (const QString &entry : stored) {
    const QString t = entry.trimmed();
    if (t.isEmpty() || t == kAll || out.contains(t)) continue;
    out.append(t);
    // Tested after the append, so blanks and repeats use up none of the six places.
    if (out.size() == kMaxRecentCategories) break;
  }
  return out;
}

QStringList rememberCategory(const QStringList &recent, const QString &name) {
  const QString t = name.trimmed();
  if (t.isEmpty() || t == kAll) return recent;
  // The used name moves to the front: {A, B, C} with B becomes {B, A, C}. When the list is full, a
  // new name pushes the oldest one off the end.
  QStringList out{t};
  for (const QString &old : recent)
    if (old != t) out.append(old);
  return out.mid(0, kMaxRecentCategories);
}

EditorValues editorValues(const QString &title, const QString &content, const QString &category,
                          const QString &language, const QString &sortOrder) {
  EditorValues v;
  v.title = title.trimmed();
  v.content = content.trimmed();
  v.category = category.trimmed().isEmpty() ? kDefaultCategory : category.trimmed();
  v.language = language.trimmed().isEmpty() ? kDefaultLanguage : language.trimmed();
  static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
  const QString sort = sortOrder.trimmed();
  bool ok = false;
  const int n = whole.match(sort).hasMatch() ? sort.toInt(&ok) : 0;
  // A number too large for int passes the pattern but fails toInt, so "99999999999" ends up as 0.
  v.sortOrder = ok ? n : 0;
  return v;
}

QString validate(const EditorValues &v) {
  if (v.title.isEmpty()) return Text::tr("标题不能为空");
  if (v.content.isEmpty()) return Text::tr("内容不能为空");
  // Category and language get length checks alone, since editorValues has already replaced blank
  // ones with defaults.
  if (codePoints(v.title) > 120) return Text::tr("标题长度不能超过120个字符");
  if (codePoints(v.content) > 2000) return Text::tr("内容长度不能超过2000个字符");
  if (codePoints(v.category) > 50) return Text::tr("分类长度不能超过50个字符");
  if (codePoints(v.language) > 20) return Text::tr("语言标识长度不能超过20个字符");
  return {};
}

QString pickFirstNonEmpty(const QStringList &texts) {
  for (const QString &t : texts)
    if (!t.trimmed().isEmpty()) return t.trimmed();
  return {};
}

QString withoutExceptionPrefix(const QString &text) {
  QString t = text;
  const qsizetype at = t.indexOf(QStringLiteral("Exception: "));
  // 11 is the length of "Exception: ". The match may sit anywhere in the text: "Load: Exception:
  // timeout" becomes "Load: timeout".
  if (at >= 0) t.remove(at, 11);
  return t;
}

}  // namespace quick_replies
