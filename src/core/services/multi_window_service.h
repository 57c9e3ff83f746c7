#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/window/app_window_scope.h"

class WindowRuntime;

// The window's coordinator with the other windows of the process. It answers the
// inter-window calls addressed to this window (WindowHost::post) and dispatches them by
// method; other parts of the window add their own methods with registerMethod().
//
// Theme and locale changes travel as `app.theme.sync` {theme_mode} and `app.locale.sync`
// {locale_code}. Each call carries the sender's window id (`source_window_id`) and no
// window ever sends a change back to the window it came from.
class MultiWindowService : public QObject {
  Q_OBJECT
 public:
  static constexpr const char *kThemeSyncMethod = "app.theme.sync";
  static constexpr const char *kLocaleSyncMethod = "app.locale.sync";
  using MethodHandler = std::function<QVariant(const QVariantMap &args)>;
  // Shows the floating player window for a payload (account_id, video_id, title, cover_url,
  // author_name, author_unique_id, theme_mode, locale); true when a window was reused or
  // created. May throw.
  using VideoPlayerOpener = std::function<QCoro::Task<bool>(QVariantMap payload)>;

  explicit MultiWindowService(WindowRuntime &runtime);
  ~MultiWindowService() override;

  const AppWindowScope &scope() const;
  bool isPrimaryWindow() const { return scope().isPrimary(); }
  bool isChildWindow() const { return scope().isChild(); }
  bool isPlayerWindow() const { return scope().isPlayer(); }

  // Adds (or replaces) the handler of an inter-window method for this window.
  void registerMethod(const QString &method, MethodHandler handler);
  // Answers one inter-window call (what the host's call handler runs).
  QVariant handleCall(const QString &method, const QVariantMap &args);

  // The desktop windows' player: the opener registered here (a later registration replaces
  // the earlier one; an empty function removes it).
  void setVideoPlayerOpener(VideoPlayerOpener opener) { _videoPlayerOpener = std::move(opener); }
  bool hasVideoPlayerOpener() const { return bool(_videoPlayerOpener); }
  // Opens the player window for `payload`: false when its trimmed video_id or account_id is
  // empty, or when no player is registered (the caller then opens the video's page in the
  // browser); otherwise the registered opener's answer. The opener's failure reaches the
  // caller.
  QCoro::Task<bool> openVideoPlayerWindow(QVariantMap payload);

  // Sends the trimmed mode to every other live window; an empty text does nothing. Never fails.
  QCoro::Task<void> broadcastThemeChange(const QString &themeMode);
  // From a non-primary window: sends the code to the primary window, which relays it to the
  // others. From the primary window: sends it to every other window. Empty does nothing.
  QCoro::Task<void> broadcastLocaleChange(const QString &localeCode);

 signals:
  // A theme mode announced by another window (themeSyncStream).
  void themeSynced(const QString &themeMode);
  // A locale code announced by another window (localeSyncStream).
  void localeSynced(const QString &localeCode);

 private:
  QVariant onThemeSync(const QVariantMap &args);
  QVariant onLocaleSync(const QVariantMap &args);
  void sendLocale(const QString &code, const QString &excludeWindowId);

  WindowRuntime &_runtime;
  QHash<QString, MethodHandler> _methods;
  VideoPlayerOpener _videoPlayerOpener;
};
