#pragma once

#include <QString>
#include <optional>

class WindowRuntime;

// The icon file of the desktop notifications: notification daemons take an icon by its path,
// while the application's icon is a resource. The icon is copied once into the user's cache
// folder as "app_notification_icon.png" and its path is remembered; an existing file is used
// as it is, a file deleted since is written again. When anything fails (no folder, no asset,
// no write) the answer is nothing and notifications go without an icon. One per window.
class NotificationIconFile {
 public:
  static inline const QString kFileName = QStringLiteral("app_notification_icon.png");
  static inline const QString kAsset = QStringLiteral(":/qt/qml/Ravovod/assets/images/logo_sizes/logo_128.png");

  explicit NotificationIconFile(WindowRuntime &runtime);
  // `folder`: where the file goes (empty: none available); `asset`: the icon's resource.
  NotificationIconFile(QString folder, QString asset) : _folder(std::move(folder)), _asset(std::move(asset)) {}

  std::optional<QString> resolvePath();

 private:
  QString _folder;
  QString _asset;
  std::optional<QString> _cached;
};
