#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/models/window_scope_token.h"

// One row of the primary window's record of its workspace windows (itself and each child;
// player windows are never recorded): title, the TikTok account the window works on,
// visible and focused, and when it was last shown, focused or restored (epoch ms).
struct WindowRegistryEntry {
  QString windowId;
  WindowRole role = WindowRole::primary;
  QString storageNamespace;
  int workspaceIndex = 1;
  QString title;
  QString accountId;
  QString accountName;
  bool visible = false;
  bool focused = false;
  qint64 lastActivatedAtMs = 0;

  // The row sent with window.register / window.state.sync; keys in the documented order.
  QVariantMap toJson() const;
  QList<QPair<QString, QVariant>> orderedJson() const;
  // Tolerant reading: texts trimmed (the title kept as it is), role "child" or primary,
  // index 1 when absent, flags from booleans, numbers or "true"/"1"/"yes"/"on", a missing
  // activation time taken as `nowMs`.
  static WindowRegistryEntry fromJson(const QVariantMap &map, qint64 nowMs);
  WindowRegistryEntry copyWith(const QString &title, const QString &accountId, const QString &accountName,
                               bool visible, bool focused, qint64 lastActivatedAtMs) const;
  // The tray's menu text: "客服工作台 #<index>", then " - <account name>" when it has one.
  QString workspaceLabel() const;

  bool operator==(const WindowRegistryEntry &) const = default;
};

// The registry itself: one row per window id, handed out sorted by workspace index.
class WindowRegistry {
 public:
  QList<WindowRegistryEntry> entries() const;  // sorted by workspace index, ascending
  std::optional<WindowRegistryEntry> entry(const QString &windowId) const;
  bool isEmpty() const { return _rows.isEmpty(); }
  void upsert(const WindowRegistryEntry &row) { _rows.insert(row.windowId, row); }
  // True when a row was removed.
  bool remove(const QString &windowId) { return _rows.remove(windowId) > 0; }
  // Drops every row whose id is not live and puts the primary's default row back when it is
  // missing; true when anything changed (the caller then announces the change once).
  bool reconcile(const QSet<QString> &liveIds, const WindowRegistryEntry &primaryDefault);

  // The smallest workspace index from 2 to 10 that no row uses; none when ten or more
  // distinct indexes are in use or all of 2..10 are taken.
  static std::optional<int> nextFreeWorkspaceIndex(const QList<int> &usedIndexes);

 private:
  QHash<QString, WindowRegistryEntry> _rows;
};
