#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "core/models/desktop/tray_menu.h"

class QMenu;
class QSystemTrayIcon;
#include <QWindow>

// The notification-area icon: its picture, tooltip and context menu, and what the operator
// does with it. The real port is a QSystemTrayIcon with a QMenu (it needs a QApplication);
// desktops without a tray, and offscreen runs, have none (install() answers false).
class TrayPort : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~TrayPort() override = default;

  // Shows the icon; false when the desktop has no tray.
  virtual bool install() = 0;
  virtual void setToolTip(const QString &text) = 0;
  // Shows these rows in the menu (the rows that stay keep their entries; an open menu stays
  // open).
  virtual void setMenu(const QList<TrayMenuRow> &rows) = 0;
  // Shows a desktop message from the icon (balloon); false when there is no icon.
  virtual bool showMessage(const QString &title, const QString &body) = 0;
  // The icon's menu as it would be drawn now (the screenshots save it); empty when none.
  virtual QImage menuPicture() const { return {}; }

  static std::unique_ptr<TrayPort> createDefault();

 signals:
  // What the tray host reports of the icon (Qt's activation reasons).
  void leftClicked();
  void doubleClicked();
  void rightClicked();
  void menuAboutToShow();
  void menuAboutToHide();
  void rowChosen(const QString &key);
  // The operator clicked the last message shown from the icon.
  void messageClicked();
};

// The taskbar button of the primary window: the unread badge (overlay icon with its
// description, and a progress bar) and flashing. Linux desktops offer no overlay or progress
// to a plain program, so the real port keeps what it was given (and logs it) and flashes
// through the window manager's urgency hint: the ICCCM urgency flag in the window's WM_HINTS,
// which the window manager reads also on a window that is hidden or minimised (QWindow::alert
// alone reaches only a window on screen), until the window is active again.
class TaskbarPort {
 public:
  virtual ~TaskbarPort() = default;
  virtual void setWindow(QWindow *window) = 0;
  // A badge of count 0 removes the overlay, the progress and any flashing.
  virtual void setBadge(const TaskbarBadge &badge) = 0;
  virtual void flash() = 0;

  static std::unique_ptr<TaskbarPort> createDefault();
};

// The primary window as the tray drives it.
class TrayWindowControl {
 public:
  virtual ~TrayWindowControl() = default;
  virtual void show() = 0;
  virtual void hide() = 0;
  // Shows it, restores it when minimised and gives it the focus.
  virtual void bringForward() = 0;
  // nullopt when it cannot be told (no window yet).
  virtual std::optional<bool> isVisible() const = 0;
};

class QtTrayPort final : public TrayPort {
  Q_OBJECT
 public:
  QtTrayPort();
  ~QtTrayPort() override;
  bool install() override;
  void setToolTip(const QString &text) override;
  void setMenu(const QList<TrayMenuRow> &rows) override;
  bool showMessage(const QString &title, const QString &body) override;
  QImage menuPicture() const override;
  // The one menu of the icon (there before the icon, so a test reads it without a tray).
  QMenu *menu() const { return _menu.get(); }

 private:
  std::unique_ptr<QMenu> _menu;
  std::unique_ptr<QSystemTrayIcon> _icon;
};

class LinuxTaskbarPort final : public TaskbarPort {
 public:
  ~LinuxTaskbarPort() override;
  void setWindow(QWindow *window) override;
  void setBadge(const TaskbarBadge &badge) override;
  void flash() override;

 private:
  void setUrgent(bool urgent);

  QPointer<QWindow> _window;
  QMetaObject::Connection _activation;
  QMetaObject::Connection _shown;
  bool _urgent = false;
};

// A QWindow driven directly.
class QTrayWindowControl final : public TrayWindowControl {
 public:
  explicit QTrayWindowControl(QWindow *window) : _window(window) {}
  void show() override;
  void hide() override;
  void bringForward() override;
  std::optional<bool> isVisible() const override;

 private:
  QPointer<QWindow> _window;
};

// Records what it was given; `available` decides install().
class FakeTrayPort final : public TrayPort {
  Q_OBJECT
 public:
  bool available = true;
  int installs = 0;
  QStringList toolTips;
  QList<QList<TrayMenuRow>> menus;
  QList<QPair<QString, QString>> messages;

  bool install() override {
    ++installs;
    return available;
  }
  void setToolTip(const QString &text) override { toolTips << text; }
  void setMenu(const QList<TrayMenuRow> &rows) override { menus << rows; }
  bool showMessage(const QString &title, const QString &body) override {
    messages.append({title, body});
    return available;
  }
};

class RecordingTaskbarPort final : public TaskbarPort {
 public:
  QList<TaskbarBadge> badges;
  int flashes = 0;
  void setWindow(QWindow *) override {}
  void setBadge(const TaskbarBadge &badge) override { badges << badge; }
  void flash() override { ++flashes; }
};

class RecordingTrayWindowControl final : public TrayWindowControl {
 public:
  std::optional<bool> visible = true;
  QStringList calls;
  void show() override {
    calls << QStringLiteral("show");
    visible = true;
  }
  void hide() override {
    calls << QStringLiteral("hide");
    visible = false;
  }
  void bringForward() override {
    calls << QStringLiteral("bringForward");
    visible = true;
  }
  std::optional<bool> isVisible() const override { return visible; }
};
