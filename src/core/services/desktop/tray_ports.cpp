#include "core/services/desktop/tray_ports.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWindow>

#include "core/utils/brand_constants.h"
#include "core/utils/logging.h"

namespace {
QIcon applicationIcon() {
  QIcon icon;
  for (int size : BrandConstants::kLogoBuckets)
    icon.addFile(QStringLiteral(":/qt/qml/Ravovod/") + BrandConstants::logoAssetForPhysicalPixels(size), QSize(size, size));
  return icon;
}

void fill(QMenu *menu, const QList<TrayMenuRow> &rows, TrayPort *port) {
  for (const TrayMenuRow &row : rows) {
    switch (row.kind) {
      case TrayMenuRow::Separator:
        menu->addSeparator();
        break;
      case TrayMenuRow::Submenu: {
        QMenu *sub = menu->addMenu(row.label);
        sub->setEnabled(row.enabled);
        fill(sub, row.rows, port);
        break;
      }
      case TrayMenuRow::Normal: {
        QAction *action = menu->addAction(row.label);
        action->setEnabled(row.enabled);
        const QString key = row.key;
        QObject::connect(action, &QAction::triggered, port, [port, key] { emit port->rowChosen(key); });
        break;
      }
    }
  }
}
}  // namespace

std::unique_ptr<TrayPort> TrayPort::createDefault() {
  // The tray icon and its menu are widgets: without a QApplication there is no tray.
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return std::make_unique<FakeTrayPort>();
  return std::make_unique<QtTrayPort>();
}

std::unique_ptr<TaskbarPort> TaskbarPort::createDefault() { return std::make_unique<LinuxTaskbarPort>(); }

QtTrayPort::QtTrayPort() = default;
QtTrayPort::~QtTrayPort() = default;

bool QtTrayPort::install() {
  if (_icon) return true;
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  _icon = std::make_unique<QSystemTrayIcon>(applicationIcon());
  setMenu({});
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
  if (!_icon) return;
  // A new menu each time: the submenus of the old one go with it (clear() would keep them).
  auto menu = std::make_unique<QMenu>();
  connect(menu.get(), &QMenu::aboutToShow, this, &TrayPort::menuAboutToShow);
  connect(menu.get(), &QMenu::aboutToHide, this, &TrayPort::menuAboutToHide);
  fill(menu.get(), rows, this);
  _icon->setContextMenu(menu.get());
  if (_menu) _menu.release()->deleteLater();  // may be the one open right now
  _menu = std::move(menu);
}

bool QtTrayPort::showMessage(const QString &title, const QString &body) {
  if (!_icon || !QSystemTrayIcon::supportsMessages()) return false;
  _icon->showMessage(title, body, _icon->icon());
  return true;
}

QImage QtTrayPort::menuPicture() const {
  QMenu *menu = _icon ? _icon->contextMenu() : nullptr;
  if (!menu) return {};
  menu->ensurePolished();
  menu->adjustSize();
  return menu->grab().toImage();
}

void LinuxTaskbarPort::setBadge(const TaskbarBadge &badge) {
  // No overlay or progress for a plain program here: kept for the log only.
  qCDebug(lcWindow).noquote() << "taskbar badge:" << (badge.count > 0 ? badge.label : QStringLiteral("none"))
                              << "progress" << badge.progress;
}

void LinuxTaskbarPort::flash() {
  if (_window) _window->alert(0);
}

void QTrayWindowControl::show() {
  if (_window) _window->show();
}

void QTrayWindowControl::hide() {
  if (_window) _window->hide();
}

void QTrayWindowControl::bringForward() {
  if (!_window) return;
  if (_window->windowStates() & Qt::WindowMinimized)
    _window->setWindowStates(_window->windowStates() & ~Qt::WindowMinimized);
  _window->show();
  _window->raise();
  _window->requestActivate();
}

std::optional<bool> QTrayWindowControl::isVisible() const {
  if (!_window) return std::nullopt;
  return _window->isVisible() && !(_window->windowStates() & Qt::WindowMinimized);
}
