#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/models/app_settings.h"

class WindowRuntime;

// The window's theme mode: follow the system, light or dark. Stored per window under
// `theme_mode` and passed on to the other windows whenever it is set here; a mode received
// from another window is applied without announcing it again.
class ThemeProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("ThemeProvider belongs to the window root")
  Q_PROPERTY(QString themeMode READ themeModeName NOTIFY themeModeChanged)

 public:
  explicit ThemeProvider(WindowRuntime &runtime);

  ThemeMode themeMode() const { return _mode; }
  QString themeModeName() const { return ::themeModeName(_mode); }

  QCoro::Task<void> setThemeMode(ThemeMode mode);
  // The operator's cloud preference applied at this window's sign-in: set and stored like
  // setThemeMode, but kept to this window (the other windows apply their own at theirs).
  QCoro::Task<void> applyCloudThemeMode(ThemeMode mode);
  QCoro::Task<void> toggleTheme();
  // For QML: "light", "dark" or "system" (anything else counts as system), without waiting.
  Q_INVOKABLE void chooseThemeMode(const QString &mode);
  Q_INVOKABLE void toggle();
  void dispose();
  bool isDisposed() const { return _disposed; }

  // Exact comparison: "light", "dark"; anything else is system.
  static ThemeMode parseExact(const QString &text);

 signals:
  void themeModeChanged();

 private:
  QCoro::Task<void> loadThemeMode();
  QCoro::Task<void> storeThemeMode(ThemeMode mode, bool broadcast);
  void applySyncedThemeMode(const QString &text);

  WindowRuntime &_runtime;
  ThemeMode _mode = ThemeMode::system;
  bool _modeSetExplicitly = false;
  bool _disposed = false;
  QMetaObject::Connection _syncSubscription;
};
