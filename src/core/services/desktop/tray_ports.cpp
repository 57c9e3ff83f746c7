#include "core/services/desktop/tray_ports.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include "core/services/window_control.h"
#include "core/utils/brand_constants.h"
#include "core/utils/logging.h"

namespace {
QIcon applicationIcon() {
  QIcon icon;
  for (int size : BrandConstants::kLogoBuckets)
    icon.addFile(QStringLiteral(":/qt/qml/Ravovod/") + BrandConstants::logoAssetForPhysicalPixels(size), QSize(size, size));
  return icon;
}

// What a row is across menu updates: a normal row its key, a submenu the key of its first
// keyed row (the workspace submenu its create row, a window's submenu its show row), a
// separator its place among the menu's separators.
QString identityOf(const TrayMenuRow &row, int separatorOrdinal) {
  switch (row.kind) {
    case TrayMenuRow::Separator:
      return QStringLiteral("separator:") + QString::number(separatorOrdinal);
    case TrayMenuRow::Submenu:
      for (const TrayMenuRow &inner : row.rows)
        if (!inner.key.isEmpty()) return QStringLiteral("submenu:") + inner.key;
      return QStringLiteral("submenu-label:") + row.label;
    case TrayMenuRow::Normal:
      break;
  }
  return QStringLiteral("row:") + row.key;
}

const char *const kIdentity = "trayRowIdentity";
const char *const kKey = "trayRowKey";

// Brings `menu` to `rows` in place: an action whose row is still there keeps its object
// (its label and enabled flag follow), so a menu that is open stays open and a desktop that
// knows the items by an id of their own keeps those ids. Only rows that came or went are
// made or removed.
void update(QMenu *menu, const QList<TrayMenuRow> &rows, TrayPort *port) {
  QHash<QString, QAction *> existing;
  for (QAction *action : menu->actions()) {
    const QString identity = action->property(kIdentity).toString();
    if (!identity.isEmpty() && !existing.contains(identity))
      existing.insert(identity, action);
    else
      existing.insert(QStringLiteral("stale:") + QString::number(quintptr(action)), action);
  }
  QList<QAction *> wanted;
  int separators = 0;
  for (const TrayMenuRow &row : rows) {
    const QString identity = identityOf(row, row.kind == TrayMenuRow::Separator ? separators++ : 0);
    QAction *action = existing.take(identity);
    if (!action) {
      if (row.kind == TrayMenuRow::Separator) {
        action = new QAction(menu);
        action->setSeparator(true);
      } else if (row.kind == TrayMenuRow::Submenu) {
        auto *sub = new QMenu(menu);
        action = sub->menuAction();
      } else {
        action = new QAction(menu);
        QObject::connect(action, &QAction::triggered, port, [port, action] {
          emit port->rowChosen(action->property(kKey).toString());
        });
      }
      action->setProperty(kIdentity, identity);
    }
    if (row.kind != TrayMenuRow::Separator) {
      if (action->text() != row.label) action->setText(row.label);
      if (action->isEnabled() != row.enabled) action->setEnabled(row.enabled);
    }
    if (row.kind == TrayMenuRow::Normal) action->setProperty(kKey, row.key);
    if (row.kind == TrayMenuRow::Submenu) update(action->menu(), row.rows, port);
    wanted << action;
  }
  // Rows that went: their actions (and submenus) go too, later, as one of them may be the
  // one under the pointer right now.
  for (QAction *gone : std::as_const(existing)) {
    menu->removeAction(gone);
    if (QMenu *sub = gone->menu(); sub && sub->parent() == menu)
      sub->deleteLater();
    else if (gone->parent() == menu)
      gone->deleteLater();
  }
  // The order: only actions out of place move.
  for (qsizetype i = 0; i < wanted.size(); ++i) {
    const QList<QAction *> now = menu->actions();
    if (i < now.size() && now.at(i) == wanted.at(i)) continue;
    if (i < now.size())
      menu->insertAction(now.at(i), wanted.at(i));
    else
      menu->addAction(wanted.at(i));
  }
}
}  // namespace

std::unique_ptr<TrayPort> TrayPort::createDefault() {
  // The tray icon and its menu are widgets: without a QApplication there is no tray.
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return std::make_unique<FakeTrayPort>();
  return std::make_unique<QtTrayPort>();
}

std::unique_ptr<TaskbarPort> TaskbarPort::createDefault() { return std::make_unique<LinuxTaskbarPort>(); }

QtTrayPort::QtTrayPort() : _menu(std::make_unique<QMenu>()) {
  connect(_menu.get(), &QMenu::aboutToShow, this, &TrayPort::menuAboutToShow);
  connect(_menu.get(), &QMenu::aboutToHide, this, &TrayPort::menuAboutToHide);
}

QtTrayPort::~QtTrayPort() {
  // The icon lets go of the menu before the menu goes.
  if (_icon) _icon->setContextMenu(nullptr);
}

bool QtTrayPort::install() {
  if (_icon) return true;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  _icon = std::make_unique<QSystemTrayIcon>(applicationIcon());
  _icon->setContextMenu(_menu.get());
  connect(_icon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
      case QSystemTrayIcon::Trigger:
        emit leftClicked();
        break;
      case QSystemTrayIcon::DoubleClick:
        emit doubleClicked();
        break;
      case QSystemTrayIcon::Context:
        emit rightClicked();
        break;
      default:
        break;
    }
  });
  connect(_icon.get(), &QSystemTrayIcon::messageClicked, this, &TrayPort::messageClicked);
  _icon->show();
  return true;
}

void QtTrayPort::setToolTip(const QString &text) {
  if (_icon) _icon->setToolTip(text);
}

void QtTrayPort::setMenu(const QList<TrayMenuRow> &rows) {
  // One menu for the icon's life, brought up to date in place: replacing it would close it
  // under the operator's pointer whenever the state changes while it is open (opening it
  // moves the focus, which is part of that state).
  update(_menu.get(), rows, this);
}

bool QtTrayPort::showMessage(const QString &title, const QString &body) {
  if (!_icon || !QSystemTrayIcon::supportsMessages()) return false;
  _icon->showMessage(title, body, _icon->icon());
  return true;
}

QImage QtTrayPort::menuPicture() const {
  QMenu *menu = _icon ? _menu.get() : nullptr;
  if (!menu) return {};
  menu->ensurePolished();
  menu->adjustSize();
  return menu->grab().toImage();
}

LinuxTaskbarPort::~LinuxTaskbarPort() {
  QObject::disconnect(_activation);
  QObject::disconnect(_shown);
}

void LinuxTaskbarPort::setWindow(QWindow *window) {
  if (_window == window) return;
  QObject::disconnect(_activation);
  QObject::disconnect(_shown);
  setUrgent(false);
  _window = window;
  // The hint asks until the operator is back at the window.
  if (!_window) return;
  auto back = [this] {
    if (_window && _window->isVisible() && _window->isActive()) setUrgent(false);
  };
  _activation = QObject::connect(_window, &QWindow::activeChanged, _window, back);
  _shown = QObject::connect(_window, &QWindow::visibleChanged, _window, back);
}

void LinuxTaskbarPort::setBadge(const TaskbarBadge &badge) {
  // No overlay or progress for a plain program here: kept for the log only.
  qCDebug(lcWindow).noquote() << "taskbar badge:" << (badge.count > 0 ? badge.label : QStringLiteral("none"))
                              << "progress" << badge.progress;
  if (badge.count <= 0) setUrgent(false);
}

void LinuxTaskbarPort::flash() {
  // Asked for while the window is hidden or minimised (it may still count as active until the
  // desktop has said otherwise).
  if (!_window) return;
  _window->alert(0);  // the desktop's own attention state of a window on screen
  setUrgent(true);
}

namespace {
// Reads a window's WM_HINTS, lets `change` edit them (flags, input, initial state, icon
// pixmap/window, icon x/y, icon mask, group) and writes them back when they changed. Nothing
// off X11 or before the window has its native window.
template <class Change>
void changeWmHints(QWindow *window, Change change) {
  if (!window || !window->handle()) return;
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const auto id = xcb_window_t(window->winId());
  constexpr int kFields = 9;
  uint32_t hints[kFields] = {};
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kFields);
  if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
    if (reply->format == 32) {
      const int n = std::min(kFields, xcb_get_property_value_length(reply) / 4);
      std::memcpy(hints, xcb_get_property_value(reply), size_t(n) * 4);
    }
    std::free(reply);
  }
  uint32_t changed[kFields];
  std::memcpy(changed, hints, sizeof hints);
  change(changed);
  if (std::memcmp(changed, hints, sizeof hints) == 0) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, kFields,
                      changed);
  xcb_flush(connection);
}
}  // namespace

// The ICCCM urgency flag (XUrgencyHint) in WM_HINTS, the other hints kept as they are.
void LinuxTaskbarPort::setUrgent(bool urgent) {
  if (!urgent && !_urgent) return;
  _urgent = urgent;
  constexpr uint32_t kUrgencyHint = 1u << 8;
  changeWmHints(_window, [urgent](uint32_t *hints) {
    hints[0] = urgent ? (hints[0] | kUrgencyHint) : (hints[0] & ~kUrgencyHint);
  });
}

void QTrayWindowControl::show() { showKeepingState(_window); }

void QTrayWindowControl::hide() {
  if (_window) _window->hide();
}

void QTrayWindowControl::bringForward() {
  if (!_window) return;
  // A window minimised before it was hidden keeps the iconic initial state in its WM_HINTS
  // (Qt writes it when minimising and not again), and the window manager maps such a window
  // minimised: it would come back in the taskbar only. Hidden, it is set to come back normal.
  if (!_window->isVisible()) {
    changeWmHints(_window, [](uint32_t *hints) {
      constexpr uint32_t kStateHint = 1u << 1;
      constexpr uint32_t kNormalState = 1;
      hints[0] |= kStateHint;
      hints[2] = kNormalState;
    });
  }
  // Back as it was: a maximised window stays maximised.
  showKeepingState(_window);
  _window->raise();
  _window->requestActivate();
}

std::optional<bool> QTrayWindowControl::isVisible() const {
  if (!_window) return std::nullopt;
  return _window->isVisible() && !(_window->windowStates() & Qt::WindowMinimized);
}
