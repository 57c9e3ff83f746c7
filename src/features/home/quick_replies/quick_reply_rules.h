#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/json/json.h"

// The quick-replies panel's rules, pure for their tests: the template record read from the
// list reply, filtering and ordering, the category options and their labels and accent
// colours, the recent categories, and the editor's values and limits.
namespace quick_replies {

inline const QString kAll = QStringLiteral("all");
inline const QString kDefaultCategory = QStringLiteral("通用");
inline const QString kDefaultLanguage = QStringLiteral("auto");
inline const QString kRecentCategoriesKey = QStringLiteral("cs_quick_reply_recent_categories_v1");
inline constexpr int kMaxRecentCategories = 6;
inline constexpr int kAccentCount = 7;

struct Item {
  qint64 id = 0;
  QString title;
  QString content;
  QString category = kDefaultCategory;
  QString language = kDefaultLanguage;
  bool isActive = true;
  qint64 sortOrder = 0;
  qint64 usageCount = 0;
  QDateTime updatedAt;
};

// A tolerant boolean: a boolean as is; a number true unless its integer part is 0; any other
// value as trimmed lower-case text: "1"/"true"/"yes"/"on" true, "0"/"false"/"no"/"off"
// false, anything else (and a missing value) the fallback.
bool toBool(const json::value *v, bool fallback);
// A tolerant integer: an integer as is, a real cut to its integer part, a text holding an
// integer; anything else 0.
qint64 toInteger(const json::value *v);
// One element of the reply's list; nothing for an id below 1 or a blank title or content.
std::optional<Item> itemFromJson(const json::value &v);

struct ListReply {
  QList<Item> items;
  QStringList categories;  // distinct, sorted
};
// The usable body of the list reply (already the envelope's data, or the reply itself).
ListReply readList(const json::object &body);

// The templates shown: all for a manager, else only the active ones; then the category
// ("all" for none) and the case-blind search over title, content and category; ordered by
// sort order, then use count (most first), then update time (newest first).
QList<Item> filterItems(const QList<Item> &items, bool canManage, const QString &category, const QString &query);
int availableCount(const QList<Item> &items, bool canManage);

// "all", the recent categories that are known (in recent order), the other known ones sorted.
QStringList displayCategories(const QStringList &categories, const QStringList &recent);
// A category option's label ("all" → 全部/All).
QString optionLabel(const QString &option);
// A category name as shown: trimmed; blank → 未分类 (Uncategorized); the built-in names
// 通用, 常用, 最近, 内置 in the window's language (General, Common, Recent, Built-in).
QString displayCategory(const QString &name);
// Index of the category's accent among seven (primary, secondary, tertiary, teal, amber,
// indigo, pink): the sum of the trimmed name's code points mod 7; -1 (primary) for a blank
// name or "all".
int accentIndex(const QString &name);

// The stored recent categories as the panel starts with them: trimmed, blanks and "all"
// dropped, each once, the first six.
QStringList restoreRecent(const QStringList &stored);
// The recent list after using `name` (unchanged for a blank name or "all").
QStringList rememberCategory(const QStringList &recent, const QString &name);

struct EditorValues {
  QString title, content, category, language;
  int sortOrder = 0;
};
// The editor's fields as they are sent: trimmed, defaults for a blank category and
// language, the sort order a whole number with an optional sign or else 0.
EditorValues editorValues(const QString &title, const QString &content, const QString &category,
                          const QString &language, const QString &sortOrder);
// The first limit the values break (in code points), or "" when they pass.
QString validate(const EditorValues &values);

// The first text that is not blank, trimmed; "" when none is.
QString pickFirstNonEmpty(const QStringList &texts);
// A failure's text without its first "Exception: ".
QString withoutExceptionPrefix(const QString &text);

}  // namespace quick_replies
