/*
 * Keeps one row for each workspace window in a hash keyed by window id, and converts rows to and
 * from the maps that windows exchange. Incoming maps go through tolerant helpers that accept
 * several value types and fall back to defaults, so reading a row does not fail. Rows are handed
 * out as copies: a change is made on a copy, for instance with copyWith, and takes effect once
 * upsert stores it. reconcile then aligns the hash with the windows that are really alive.
 */
#include "core/models/window_registry.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives WindowRegistryEntry, which is no QObject, a tr() with the translation context
// "WindowRegistry".
struct Text {
  Q_DECLARE_TR_FUNCTIONS(WindowRegistry)
};

QString textOf(const QVariant &v) {
  if (!v.isValid() || v.isNull()) return {};
  return v.toString();
}

// Booleans are not numbers here and give nullopt, which is why flagOf tests them first. Text must
// be a whole decimal integer after trimming: " 12 " gives 12, "12.5" gives nullopt.
std::optional<qint64> optionalInt(const QVariant &v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      if (!std::isfinite(d)) return std::nullopt;
      // Drops the fraction toward zero, so 2.9 gives 2.
      return qint64(std::trunc(d));
    }
    case QMetaType::QString: {
      bool ok = false;
      const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
      return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

bool flagOf(const QVariant &v) {
  if (!v.isValid() || v.isNull()) return false;
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  // Strings are kept out of the numeric rule and go on to the word list: the number 2 is true, but
  // the text "2" is false.
  if (const auto n = optionalInt(v); n && v.typeId() != QMetaType::QString) return *n != 0;
  const QString t = v.toString().trimmed().toLower();
  return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes") ||
         t == QLatin1String("on");
}

}  // namespace

// The key order lives in this list alone. toJson copies it into a QVariantMap, which sorts by key,
// so use this method where the order matters.
QList<QPair<QString, QVariant>> WindowRegistryEntry::orderedJson() const {
  return {{QStringLiteral("window_id"), windowId},
          {QStringLiteral("role"), role == WindowRole::child ? QStringLiteral("child") : QStringLiteral("primary")},
          {QStringLiteral("storage_namespace"), storageNamespace},
          {QStringLiteral("workspace_index"), workspaceIndex},
          {QStringLiteral("title"), title},
          {QStringLiteral("account_id"), accountId},
          {QStringLiteral("account_name"), accountName},
          {QStringLiteral("visible"), visible},
          {QStringLiteral("focused"), focused},
          {QStringLiteral("last_activated_at_ms"), lastActivatedAtMs}};
}

QVariantMap WindowRegistryEntry::toJson() const {
  QVariantMap map;
  for (const auto &[key, value] : orderedJson()) map.insert(key, value);
  return map;
}

WindowRegistryEntry WindowRegistryEntry::fromJson(const QVariantMap &map, qint64 nowMs) {
  WindowRegistryEntry e;
  e.windowId = textOf(map.value(QStringLiteral("window_id"))).trimmed();
  // Any text but "child", "player" and an empty one included, gives a primary row.
  e.role = textOf(map.value(QStringLiteral("role"))).trimmed().toLower() == QLatin1String("child")
               ? WindowRole::child
               : WindowRole::primary;
  e.storageNamespace = textOf(map.value(QStringLiteral("storage_namespace"))).trimmed();
  e.workspaceIndex = int(optionalInt(map.value(QStringLiteral("workspace_index"))).value_or(1));
  e.title = textOf(map.value(QStringLiteral("title")));
  e.accountId = textOf(map.value(QStringLiteral("account_id"))).trimmed();
  e.accountName = textOf(map.value(QStringLiteral("account_name"))).trimmed();
  e.visible = flagOf(map.value(QStringLiteral("visible")));
  e.focused = flagOf(map.value(QStringLiteral("focused")));
  // The current time stands in only for a missing or unreadable value; a stored 0 stays 0.
  e.lastActivatedAtMs = optionalInt(map.value(QStringLiteral("last_activated_at_ms"))).value_or(nowMs);
  return e;
}

// Keeps the window id, role, storage namespace and workspace index, which identify the row. The
// other six fields are all overwritten, so an empty text clears its field instead of keeping the
// old one.
WindowRegistryEntry WindowRegistryEntry::copyWith(const QString &newTitle, const QString &newAccountId,
                                                  const QString &newAccountName, bool newVisible, bool newFocused,
                                                  qint64 newLastActivatedAtMs) const {
  WindowRegistryEntry e = *this;
  e.title = newTitle;
  e.accountId = newAccountId;
  e.accountName = newAccountName;
  e.visible = newVisible;
  e.focused = newFocused;
  e.lastActivatedAtMs = newLastActivatedAtMs;
  return e;
}

QString WindowRegistryEntry::workspaceLabel() const {
  const QString name = accountName.trimmed();
  const QString label = Text::tr("客服工作台 #%1").arg(workspaceIndex);
  // The name is appended after arg() has run, so a "%1" within it is not taken for a placeholder.
  // Index 3 with the name "Shop A" gives "客服工作台 #3 - Shop A" when untranslated.
  return name.isEmpty() ? label : label + QStringLiteral(" - ") + name;
}

QList<WindowRegistryEntry> WindowRegistry::entries() const {
  QList<WindowRegistryEntry> list = _rows.values();
  // QHash has no stable order. The window id breaks ties between equal indexes, so the same rows
  // come out in the same order each time.
  std::stable_sort(list.begin(), list.end(), [](const WindowRegistryEntry &a, const WindowRegistryEntry &b) {
    if (a.workspaceIndex != b.workspaceIndex) return a.workspaceIndex < b.workspaceIndex;
    return a.windowId < b.windowId;
  });
  return list;
}

std::optional<WindowRegistryEntry> WindowRegistry::entry(const QString &windowId) const {
  auto it = _rows.constFind(windowId);
  if (it == _rows.constEnd()) return std::nullopt;
  return *it;
}

bool WindowRegistry::reconcile(const QSet<QString> &liveIds, const WindowRegistryEntry &primaryDefault) {
  bool changed = false;
  for (auto it = _rows.begin(); it != _rows.end();) {
    if (!liveIds.contains(it.key())) {
      // erase returns the next row, so the iterator moves on only in the other branch; advancing
      // after an erase would skip a row.
      it = _rows.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  // A primary row that survived the loop keeps its current contents. If liveIds lacks the
  // primary's id, its row has just been erased and returns here with default values, and the
  // result is true.
  if (!_rows.contains(primaryDefault.windowId)) {
    _rows.insert(primaryDefault.windowId, primaryDefault);
    changed = true;
  }
  return changed;
}

std::optional<int> WindowRegistry::nextFreeWorkspaceIndex(const QList<int> &usedIndexes) {
  // The set removes duplicates before counting: 1, 2, 2, 4 leaves three indexes and the answer is
  // 3.
  const QSet<int> used(usedIndexes.begin(), usedIndexes.end());
  // Indexes outside 2 to 10 count toward the ten as well, so this can refuse while a number in the
  // range is still free.
  if (used.size() >= 10) return std::nullopt;
  // The search starts at 2 because 1 is the default index of a primary row.
  for (int i = 2; i <= 10; ++i)
    if (!used.contains(i)) return i;
  return std::nullopt;
}
