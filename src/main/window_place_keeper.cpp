/*
 * Stores a window's normal geometry and maximised flag as preference text and puts them back
 * later. restore() applies a kept place, follow() subscribes to a window, and its changes run
 * through noteChange(), which waits for a pause before save() writes. They share _normal, the last
 * geometry the window had while neither maximised nor minimised.
 */
#include "main/window_place_keeper.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/services/global_prefs.h"
#include "core/services/scoped_prefs.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/window_placement.h"

WindowPlaceKeeper::WindowPlaceKeeper(Clock &clock, GlobalPrefs &prefs, QString storageNamespace, QObject *parent)
    : QObject(parent), _clock(clock), _prefs(prefs), _key(keyOf(storageNamespace)) {}

QString WindowPlaceKeeper::keyOf(const QString &storageNamespace) {
  return ScopedStorageKeyResolver::keyOf(QStringLiteral("window_place"), storageNamespace);
}

bool WindowPlaceKeeper::restore(QWindow *window, bool show) {
  if (!window) return false;
  std::optional<window_placement::KeptPlace> kept;
  try {
    // A read or parse that throws is logged and leaves kept empty, which ends the same way as
    // nothing kept.
    if (const std::optional<QString> text = _prefs.getString(_key)) kept = window_placement::parseKeptPlace(*text);
  } catch (const std::exception &e) {
    qCWarning(lcWindow).noquote() << "读取窗口位置失败:" << e.what();
  }
  if (!kept) return false;
  QList<QRect> areas;
  for (QScreen *screen : QGuiApplication::screens()) areas << screen->availableGeometry();
  const std::optional<QRect> geometry = window_placement::restoredGeometry(kept->normal, areas, window->minimumSize());
  if (!geometry) return false;
  window->setGeometry(*geometry);
  // Remembered here because follow() takes no geometry from a maximised window; without it save()
  // would have no valid rectangle to write.
  _normal = *geometry;
  if (kept->maximized) {
    // A window not shown yet takes the state with it: it is mapped maximised when it shows.
    window->setWindowStates(Qt::WindowMaximized);
    if (show) window->setVisible(true);
  }
  return true;
}

void WindowPlaceKeeper::follow(QWindow *window) {
  // Only one window is followed at a time, so the previous one is disconnected first.
  if (_window) disconnect(_window, nullptr, this, nullptr);
  _window = window;
  if (!window) return;
  if (window->windowStates() == Qt::WindowNoState) _normal = window->geometry();
  connect(window, &QWindow::xChanged, this, &WindowPlaceKeeper::noteChange);
  connect(window, &QWindow::yChanged, this, &WindowPlaceKeeper::noteChange);
  connect(window, &QWindow::widthChanged, this, &WindowPlaceKeeper::noteChange);
  connect(window, &QWindow::heightChanged, this, &WindowPlaceKeeper::noteChange);
  connect(window, &QWindow::windowStateChanged, this, &WindowPlaceKeeper::noteChange);
}

void WindowPlaceKeeper::noteChange() {
  if (!_window) return;
  // Minimised keeps what was there before; maximised keeps the normal geometry too.
  if (_window->windowStates() == Qt::WindowNoState && _window->isVisible()) _normal = _window->geometry();
  // Returns before the generation moves on, so a save already waiting still runs.
  if (_window->windowStates() & Qt::WindowMinimized) return;
  // Each change makes the earlier timers stale. Moves at 0, 200 and 400 ms start three timers; the
  // first two find an older number and do nothing, and the third saves at 900 ms.
  const quint64 generation = ++_generation;
  _clock.singleShot(kSaveDelayMs, this, [this, generation] {
    if (generation == _generation) runDetached(save(), QStringLiteral("window.place"));
  });
}

QCoro::Task<void> WindowPlaceKeeper::save() {
  // An invalid rectangle means that no normal geometry has been seen yet, so the stored place is
  // left as it is.
  if (!_window || !_normal.isValid()) co_return;
  window_placement::KeptPlace place;
  place.normal = _normal;
  place.maximized = bool(_window->windowStates() & Qt::WindowMaximized);
  QPointer<WindowPlaceKeeper> self(this);
  QCoro::Task<bool> write = _prefs.setString(_key, window_placement::formatKeptPlace(place));
  const bool stored = co_await std::move(write);
  if (self && !stored) qCWarning(lcWindow).noquote() << "窗口位置未能保存";
}
