#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// A window's identity, fixed at its start: its id, its role and the storage namespace
// that separates its preferences (and with them its sign-in) from other windows'.
//
// A window learns it from its launch token, "app-window-scope::" followed by the scope as
// base64url JSON (padded), which the opening window writes with the id "pending" (the new
// window takes its id from the host, never from the token). The primary window has the
// namespace "workspace_1" and index 1; a child "workspace_<n>" and n from 2 to 10; a player
// "player" and 0. A window the host opened itself (it has a window id and an argument text
// from the host) whose token cannot be read is NOT taken for the primary: it would share the
// primary's preferences and sign-in and run the primary's tray, update and notification
// work a second time. Such a window is marked `rejected` and its bootstrap closes it.
enum class WindowRole { primary, child, player };

// The scope as the launch token carries it (AppWindowScope is the window's own copy).
struct WindowScopeToken {
  static constexpr const char *kTokenPrefix = "app-window-scope::";
  static constexpr const char *kEngineArgument = "multi_window";

  QString windowId = QStringLiteral("primary");
  WindowRole role = WindowRole::primary;
  QString storageNamespace = QStringLiteral("workspace_1");
  int index = 1;  // the workspace index: 1 primary, 2..10 child, 0 player
  QString sourceWindowId;  // the window that opened this one; empty for the primary
  std::optional<QVariantMap> player;  // the player payload of a player window
  // The host opened this window with a token that could not be read (see above).
  bool rejected = false;

  static WindowScopeToken primary(const QString &windowId = QStringLiteral("primary")) {
    WindowScopeToken scope;
    scope.windowId = windowId;
    return scope;
  }
  static WindowScopeToken child(int index, const QString &windowId, const QString &sourceWindowId) {
    WindowScopeToken scope;
    scope.windowId = windowId;
    scope.role = WindowRole::child;
    scope.index = index;
    scope.storageNamespace = QStringLiteral("workspace_%1").arg(index);
    scope.sourceWindowId = sourceWindowId;
    return scope;
  }
  static WindowScopeToken playerOf(const QString &windowId, const QString &sourceWindowId, const QVariantMap &payload) {
    WindowScopeToken scope;
    scope.windowId = windowId;
    scope.role = WindowRole::player;
    scope.index = 0;
    scope.storageNamespace = QStringLiteral("player");
    scope.sourceWindowId = sourceWindowId;
    scope.player = payload;
    return scope;
  }

  static QString roleName(WindowRole role) {
    switch (role) {
      case WindowRole::primary: return QStringLiteral("primary");
      case WindowRole::child: return QStringLiteral("child");
      case WindowRole::player: return QStringLiteral("player");
    }
    return QStringLiteral("primary");
  }

  // The scope as JSON text, keys in the order window_id, role, storage_namespace,
  // workspace_index, bootstrap_source_window_id (null when absent), player (left out when
  // absent); compact.
  QByteArray toJson() const;
  // "app-window-scope::" + base64url (with padding) of toJson().
  QString encodeArgumentToken() const;

  // The token text after the prefix: the controller's argument text first (trimmed, when
  // not empty), then each launch argument (trimmed, empty ones left out); the first that
  // begins with the prefix (exact case). None when there is none.
  static std::optional<QString> extractArgumentToken(const QStringList &launchArguments,
                                                     const QString &controllerArguments = {});
  // The window id an engine opened by the host carries: "multi_window" and the id as its
  // first two arguments (both trimmed, the id not empty).
  static std::optional<QString> windowIdFromEngineArguments(const QStringList &launchArguments);
  // The scope of a window whose id is known. Every failure to read a token gives the
  // primary scope with that id; `rejected` is set when the window was opened by the host
  // (`controllerArguments` not empty) and no valid token came with it.
  static WindowScopeToken fromLaunchArguments(const QStringList &launchArguments, const QString &windowId,
                                            const QString &controllerArguments = {});
  // The scope when the host could not be asked: the id from the engine's arguments (else
  // "primary"), the token from the launch arguments alone. `rejected` when the engine's
  // arguments name a host window but its token is not valid.
  static WindowScopeToken fallbackFromLaunchArguments(const QStringList &launchArguments);
};
