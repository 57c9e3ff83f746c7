/*
 * Keeps a window's theme mode in step with its preference store and with the other windows. A mode
 * can come from the store at construction, from a local choice or cloud preference, or from
 * another window's sync signal. The last two mark the mode as explicitly set, and a load never
 * overrides such a mode.
 */
#include "core/providers/theme_provider.h"

#include <QPointer>

#include "core/services/multi_window_service.h"
#include "core/services/scoped_prefs.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {
const QString kKey = QStringLiteral("theme_mode");
}

ThemeProvider::ThemeProvider(WindowRuntime &runtime) : QObject(nullptr), _runtime(runtime) {
  // QCoro starts a task at once and loadThemeMode() never suspends, so it ends inside this
  // constructor. Nobody can be connected to themeModeChanged yet; readers take the loaded mode
  // from themeMode().
  runDetached(loadThemeMode(), QStringLiteral("ThemeProvider.load"));
  _syncSubscription = connect(&runtime.service<MultiWindowService>(), &MultiWindowService::themeSynced, this,
                              &ThemeProvider::applySyncedThemeMode);
}

ThemeMode ThemeProvider::parseExact(const QString &text) {
  if (text == QLatin1String("light")) return ThemeMode::light;
  if (text == QLatin1String("dark")) return ThemeMode::dark;
  return ThemeMode::system;
}

QCoro::Task<void> ThemeProvider::loadThemeMode() {
  try {
    ScopedPrefs &prefs = _runtime.service<ScopedPrefs>();
    const QString stored = prefs.getString(kKey).value_or(QStringLiteral("system"));
    qCDebug(lcPrefs).noquote() << "[theme] namespace=" + prefs.currentNamespace() + " stored=" + stored;
    if (_modeSetExplicitly) co_return;
    const ThemeMode mode = parseExact(stored);
    if (mode == _mode) co_return;
    _mode = mode;
    emit themeModeChanged();
  } catch (const std::exception &e) {
    qCDebug(lcPrefs).noquote() << "[theme] 加载主题失败: " + exceptionText(e);
  }
  co_return;
}

QCoro::Task<void> ThemeProvider::setThemeMode(ThemeMode mode) { return storeThemeMode(mode, true); }

QCoro::Task<void> ThemeProvider::applyCloudThemeMode(ThemeMode mode) { return storeThemeMode(mode, false); }

QCoro::Task<void> ThemeProvider::storeThemeMode(ThemeMode mode, bool broadcast) {
  if (_disposed) co_return;
  // The provider may be destroyed while the write is awaited, so no member is touched afterwards
  // until this pointer is checked.
  QPointer<ThemeProvider> self(this);
  _modeSetExplicitly = true;
  _mode = mode;
  // Announced before the write, so the screens switch without waiting. If the write throws, the
  // new mode stays in force and is still broadcast.
  emit themeModeChanged();
  const QString name = ::themeModeName(mode);
  try {
    co_await _runtime.service<ScopedPrefs>().setString(kKey, name);
  } catch (const std::exception &e) {
    qCWarning(lcPrefs).noquote() << "[theme] 保存主题失败: " + exceptionText(e);
  }
  if (!self || !broadcast) co_return;
  runDetached(_runtime.service<MultiWindowService>().broadcastThemeChange(name),
              QStringLiteral("ThemeProvider.broadcast"));
}

QCoro::Task<void> ThemeProvider::toggleTheme() {
  // Both dark and system lead to light; only light leads to dark.
  const ThemeMode next = _mode == ThemeMode::light ? ThemeMode::dark : ThemeMode::light;
  co_await setThemeMode(next);
}

void ThemeProvider::chooseThemeMode(const QString &mode) {
  runDetached(setThemeMode(parseExact(mode)), QStringLiteral("ThemeProvider.setThemeMode"));
}

void ThemeProvider::toggle() { runDetached(toggleTheme(), QStringLiteral("ThemeProvider.toggleTheme")); }

void ThemeProvider::dispose() {
  _disposed = true;
  disconnect(_syncSubscription);
}

void ThemeProvider::applySyncedThemeMode(const QString &text) {
  if (_disposed) return;
  const ThemeMode mode = parseExact(text);
  // An equal mode ends here, with no signal and no write.
  if (mode == _mode) return;
  _modeSetExplicitly = true;
  _mode = mode;
  emit themeModeChanged();
  // Captures nothing on purpose: the lambda object is gone once this method returns, while
  // parameters are copied into the coroutine frame and last through the await.
  auto write = [](WindowRuntime *runtime, QString name) -> QCoro::Task<void> {
    co_await runtime->service<ScopedPrefs>().setString(kKey, name);
  };
  runDetached(write(&_runtime, ::themeModeName(mode)), QStringLiteral("ThemeProvider.sync"));
}
