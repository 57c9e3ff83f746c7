/*
 * Keeps a tray icon, its menu and a taskbar badge in step with the application's state, and turns
 * clicks on them into window actions or callbacks. State enters through syncState, which drops a
 * repeat of the last snapshot, refreshes the tray and passes the unread total to the taskbar.
 * Events come back as signals of the tray port: clicks and menu events are reported to a guard
 * with the clock's time, and a chosen row is dispatched by its key. The icon is installed on the
 * first call that succeeds.
 */
#include "core/services/desktop/tray_service.h"

#include <QCoreApplication>
#include <QWindow>

#include "core/services/desktop/tray_ports.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {
// A callback's failure is logged and never leaves the tray's event handler.
template <class F>
void safely(F &&f) {
  try {
    f();
  } catch (const std::exception &e) {
    qCWarning(lcWindow).noquote() << "托盘异步操作失败: " + QString::fromUtf8(e.what());
  }
}
}  // namespace

TrayService::TrayService(Clock &clock) : TrayService(clock, TrayPort::createDefault(), TaskbarPort::createDefault()) {}

TrayService::TrayService(Clock &clock, std::unique_ptr<TrayPort> tray, std::unique_ptr<TaskbarPort> taskbar,
                         QObject *parent)
    : QObject(parent), _clock(clock), _tray(std::move(tray)), _taskbar(std::move(taskbar)) {
  connect(_tray.get(), &TrayPort::rowChosen, this, &TrayService::onRowChosen);
  connect(_tray.get(), &TrayPort::leftClicked, this, &TrayService::onLeftActivation);
  connect(_tray.get(), &TrayPort::doubleClicked, this, &TrayService::onLeftActivation);
  // The guard is told when right clicks and menu openings and closings happen, because leftUp()
  // later decides from its state whether a left click may raise the window.
  connect(_tray.get(), &TrayPort::rightClicked, this, [this] { _guard.rightClickReported(now()); });
  connect(_tray.get(), &TrayPort::menuAboutToShow, this, [this] { _guard.menuOpened(now()); });
  connect(_tray.get(), &TrayPort::menuAboutToHide, this, [this] { _guard.menuClosed(now()); });
  // The port's signal carries no payload, so the one kept by the last successful showMessage() is
  // sent.
  connect(_tray.get(), &TrayPort::messageClicked, this, [this] { emit messageClicked(_lastMessage); });
}

TrayService::~TrayService() = default;

qint64 TrayService::now() const { return _clock.nowMs(); }

QImage TrayService::menuPicture() const { return _tray ? _tray->menuPicture() : QImage(); }

void TrayService::setWindow(QWindow *window) {
  _window = std::make_unique<QTrayWindowControl>(window);
  _taskbar->setWindow(window);
}

void TrayService::setWindowControl(std::unique_ptr<TrayWindowControl> control) { _window = std::move(control); }

void TrayService::initialize(Callbacks callbacks) {
  _callbacks.closeActionChanged = std::move(callbacks.closeActionChanged);
  if (callbacks.exitRequested) _callbacks.exitRequested = std::move(callbacks.exitRequested);
  if (callbacks.createWorkspaceRequested) _callbacks.createWorkspaceRequested = std::move(callbacks.createWorkspaceRequested);
  if (callbacks.windowCommandRequested) _callbacks.windowCommandRequested = std::move(callbacks.windowCommandRequested);
  if (callbacks.batchCommandRequested) _callbacks.batchCommandRequested = std::move(callbacks.batchCommandRequested);
  ensureInitialized();
}

void TrayService::ensureInitialized() {
  if (_initialized) return;
  if (!_tray->install()) {
    if (!_unavailableLogged) {
      _unavailableLogged = true;
      qCWarning(lcWindow).noquote()
          << "系统托盘不可用：不显示托盘图标，窗口照常工作（关闭行为“最小化到托盘”改为最小化窗口）";
    }
    // _initialized stays false here, so the next initialize() or changed state tries the
    // installation again.
    return;
  }
  _initialized = true;
  // syncState stores the close action and the windows before it calls here, so even this first
  // menu uses current values.
  const TraySnapshot fallback{tray::fallbackTitle(), _closeAction, false, 0, 0, 0, 0, {}};
  _tray->setToolTip(tray::fallbackTitle());
  _tray->setMenu(tray::menu(fallback, _windows));
  // Announced last, so a listener of availableChanged finds an icon that already has its tooltip
  // and menu.
  if (!_available) {
    _available = true;
    emit availableChanged();
  }
}

bool TrayService::showMessage(const QString &title, const QString &body, const NotificationTapPayload &payload) {
  if (!_initialized || !_tray->showMessage(title, body)) return false;
  // Stored only once the port has accepted the message; a refused one leaves the earlier payload
  // in place.
  _lastMessage = payload;
  return true;
}

void TrayService::syncState(const TrayState &state) {
  const TraySnapshot snapshot = tray::snapshotOf(state);
  if (_lastSnapshot && *_lastSnapshot == snapshot) return;
  _lastSnapshot = snapshot;
  _closeAction = snapshot.closeAction;
  _windows = state.windows;
  ensureInitialized();
  // 3 messages and 2 notifications give 5. A change to 2 and 3 is a new snapshot and refreshes the
  // tray, but the total is still 5 and the taskbar is left alone.
  const int total = snapshot.unreadMessages + snapshot.unreadNotifications;
  // Must run before _lastUnreadTotal is overwritten below, since it compares the new total with
  // the old one.
  const bool flash = tray::shouldFlash(total, _lastUnreadTotal, _window ? _window->isVisible() : std::nullopt);
  if (_initialized) {
    _tray->setToolTip(tray::tooltip(snapshot));
    _tray->setMenu(tray::menu(snapshot, _windows));
  }
  // Outside the check above, so the badge works without a tray icon too.
  syncTaskbar(total, flash);
  _lastUnreadTotal = total;
}

void TrayService::syncTaskbar(int total, bool flash) {
  // _lastBadgeCount starts at -1, so the first total is sent even when it is 0.
  if (total == _lastBadgeCount) return;
  _taskbar->setBadge(tray::badgeFor(total));
  if (total >= 1 && flash) _taskbar->flash();
  _lastBadgeCount = total;
}

void TrayService::onLeftActivation() {
  const bool show = _guard.leftUp(now());
  qCDebug(lcWindow).noquote() << "tray: left click" << (show ? "brings the window forward" : "dropped by the click guard");
  if (show) showMainWindow();
}

void TrayService::showMainWindow() {
  if (_window) _window->bringForward();
}

void TrayService::changeCloseAction(const QString &action) {
  if (action == _closeAction) return;
  // Stored before the callback runs, so closeAction() already gives the new value inside it.
  _closeAction = action;
  if (_callbacks.closeActionChanged) safely([&] { _callbacks.closeActionChanged(action); });
  // The marker and the hint follow at once; the tooltip and the taskbar wait for the next
  // state.
  if (_lastSnapshot && _initialized) {
    // A copy is changed and _lastSnapshot keeps the old action, so the next state carrying the new
    // one still counts as different and refreshes the tooltip.
    TraySnapshot shown = *_lastSnapshot;
    shown.closeAction = action;
    _tray->setMenu(tray::menu(shown, _windows));
  }
}

void TrayService::onRowChosen(const QString &key) {
  _guard.menuRowChosen(now());
  if (key == tray::kCloseActionMinimize) {
    changeCloseAction(QStringLiteral("minimize"));
  } else if (key == tray::kCloseActionExit) {
    changeCloseAction(QStringLiteral("exit"));
  } else if (key == tray::kWindowShow) {
    showMainWindow();
  } else if (key == tray::kWindowHide) {
    if (_window) _window->hide();
  } else if (key == tray::kAppExit) {
    if (_callbacks.exitRequested)
      safely(_callbacks.exitRequested);
    else
      QCoreApplication::quit();
  } else if (key == tray::kNewWindow) {
    if (_callbacks.createWorkspaceRequested) safely(_callbacks.createWorkspaceRequested);
  } else if (key.startsWith(tray::kBatchPrefix)) {
    const QString batch = key.mid(tray::kBatchPrefix.size());
    static const QStringList known{QStringLiteral("show_all"), QStringLiteral("hide_all"), QStringLiteral("close_all")};
    // A batch name outside the three known ones is dropped without a callback.
    if (known.contains(batch) && _callbacks.batchCommandRequested)
      safely([&] { _callbacks.batchCommandRequested(batch); });
  } else if (const auto command = tray::parseWindowKey(key)) {
    if (_callbacks.windowCommandRequested)
      safely([&] { _callbacks.windowCommandRequested(command->windowId, command->command); });
  }
}
