#pragma once

#include <QString>
#include <QVariantMap>

// A window's identity, fixed at its start: its id, its role and the storage namespace
// that separates its preferences (and with them its sign-in) from other windows'.
enum class WindowRuntimeRole { primary, child, player };

struct AppWindowScope {
  QString windowId = QStringLiteral("primary");
  WindowRuntimeRole role = WindowRuntimeRole::primary;
  QString storageNamespace = QStringLiteral("workspace_1");
  int index = 1;
  QString sourceWindowId;
  QVariantMap player;  // the player payload of a player window

  static AppWindowScope primary(const QString &windowId = QStringLiteral("primary")) {
    AppWindowScope scope;
    scope.windowId = windowId;
    return scope;
  }
  static AppWindowScope child(int index, const QString &windowId) {
    AppWindowScope scope;
    scope.windowId = windowId;
    scope.role = WindowRuntimeRole::child;
    scope.index = index;
    scope.storageNamespace = QStringLiteral("workspace_%1").arg(index);
    return scope;
  }

  bool isPrimary() const { return role == WindowRuntimeRole::primary; }
  bool isChild() const { return role == WindowRuntimeRole::child; }
  bool isPlayer() const { return role == WindowRuntimeRole::player; }

  static QString roleName(WindowRuntimeRole role) {
    switch (role) {
      case WindowRuntimeRole::primary: return QStringLiteral("primary");
      case WindowRuntimeRole::child: return QStringLiteral("child");
      case WindowRuntimeRole::player: return QStringLiteral("player");
    }
    return QStringLiteral("primary");
  }
};
