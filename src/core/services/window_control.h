#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class QWindow;
class WindowRuntime;

// Shows `window` in the state it is in: a maximised (or full-screen) window stays so, a
// minimised one comes back to what it was before it was minimised, a hidden one is mapped
// again as it was. (QWindow::show() is showNormal() on the desktop: it would undo a
// maximised window's state.)
void showKeepingState(QWindow *window);

// The window manager of ONE window: the runtime's own top-level window, never another
// window's (the corner, full-screen and lifecycle code of a child window acts on that
// child). One instance per window; the bootstrap binds it to the window it made.
//
// Close prevention: while it is on, a native close (the desktop's close, Alt+F4, the task
// bar) does not close the window but is reported as closeRequested(), which the window's
// lifecycle answers with the operator's close action. close() goes through only while
// prevention is off (MultiWindowService lifts it when a window closes itself).
class WindowControl : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void focus() = 0;
  virtual void restore() = 0;
  virtual void minimize() = 0;
  virtual void maximize() = 0;
  virtual void close() = 0;
  virtual bool isVisible() const = 0;
  virtual bool isMinimized() const = 0;
  virtual bool isMaximized() const = 0;
  virtual bool isFocused() const = 0;
  virtual void setTitle(const QString &title) = 0;
  virtual void setClosePrevented(bool prevented) = 0;
  virtual bool isClosePrevented() const = 0;
  virtual void setSizeLimits(const QSize &minimum, const QSize &maximum) = 0;
  // Keeps the window above the others (or lets it go); throws AppException with the
  // window manager's reason when that cannot be done.
  virtual void setAlwaysOnTop(bool onTop) = 0;
  // The bound window (nullptr before the bootstrap made it, and in tests).
  virtual QWindow *window() const { return nullptr; }

  static std::unique_ptr<WindowControl> createDefault(WindowRuntime &runtime);

 signals:
  // The lifecycle's window events: "show" / "hide", focus, blur, minimise, restore, and a
  // native close that prevention held back.
  void windowEvent(const QString &name);
  void focused();
  void blurred();
  void minimized();
  void restored();
  void closeRequested();
  // The window has closed (prevention was off).
  void closed();
};

// The real one, over a QWindow.
class QWindowControl final : public WindowControl {
  Q_OBJECT
 public:
  using WindowControl::WindowControl;
  void bind(QWindow *window);

  void show() override;
  void hide() override;
  void focus() override;
  void restore() override;
  void minimize() override;
  void maximize() override;
  void close() override;
  bool isVisible() const override;
  bool isMinimized() const override;
  bool isMaximized() const override;
  bool isFocused() const override;
  void setTitle(const QString &title) override;
  void setClosePrevented(bool prevented) override { _closePrevented = prevented; }
  bool isClosePrevented() const override { return _closePrevented; }
  void setSizeLimits(const QSize &minimum, const QSize &maximum) override;
  void setAlwaysOnTop(bool onTop) override;
  QWindow *window() const override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPointer<QWindow> _window;
  bool _closePrevented = false;
  bool _wasMinimized = false;
};

// A recording fake for tests: keeps the state the calls would give and records them.
class RecordingWindowControl final : public WindowControl {
  Q_OBJECT
 public:
  using WindowControl::WindowControl;
  QStringList calls;
  bool visible = true;
  bool minimizedState = false;
  bool maximizedState = false;
  bool focusedState = false;
  bool prevented = false;
  bool isClosed = false;
  QString title;
  QSize minimum, maximum;
  bool failTitle = false;
  bool alwaysOnTop = false;
  QString failAlwaysOnTop;  // not empty: setAlwaysOnTop fails with this reason

  void show() override;
  void hide() override;
  void focus() override;
  void restore() override;
  void minimize() override;
  void maximize() override;
  void close() override;
  bool isVisible() const override { return visible; }
  bool isMinimized() const override { return minimizedState; }
  bool isMaximized() const override { return maximizedState; }
  bool isFocused() const override { return focusedState; }
  void setTitle(const QString &t) override;
  void setClosePrevented(bool p) override {
    prevented = p;
    calls << (p ? QStringLiteral("prevent") : QStringLiteral("allow"));
  }
  bool isClosePrevented() const override { return prevented; }
  void setSizeLimits(const QSize &min, const QSize &max) override {
    minimum = min;
    maximum = max;
    calls << QStringLiteral("limits");
  }
  void setAlwaysOnTop(bool onTop) override;
  // A native close from the desktop: held back while prevented, otherwise the window closes.
  void nativeClose();
};
