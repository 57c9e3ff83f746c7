/*
 * Drives a real QQuickWindow for the player. Calls that touch the window pass through live(),
 * which throws once the window has been destroyed. Full screen is tracked by _saved, not by asking
 * the window: it holds the earlier rectangle from enterFullScreen() until exitFullScreen() puts it
 * back, and isFullScreen() only tests it.
 */
#include "features/player/player_window.h"

#include <QQuickWindow>

#include "core/utils/app_exception.h"

namespace {

class QuickPlayerWindow final : public PlayerWindowPort {
 public:
  explicit QuickPlayerWindow(QQuickWindow *window) : _window(window) {}

  QSizeF size() const override { return QSizeF(live()->size()); }
  QPointF position() const override { return QPointF(live()->position()); }
  void setGeometry(const QPointF &position, const QSizeF &size) override {
    // Rounds to whole pixels, so x = 10.6 becomes 11.
    live()->setGeometry(QRect(position.toPoint(), size.toSize()));
  }
  void setMinimumSize(const QSizeF &size) override { live()->setMinimumSize(size.toSize()); }
  void setMaximumSize(const QSizeF &size) override { live()->setMaximumSize(size.toSize()); }
  void setOnTop(bool onTop) override {
    QQuickWindow *w = live();
    w->setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (w->isVisible()) w->show();  // a change of flags hides a shown window on some platforms
  }
  void minimize() override { live()->showMinimized(); }
  void raise() override {
    QQuickWindow *w = live();
    // A visible maximised or full-screen window skips showNormal(), which would shrink it.
    if (w->visibility() == QWindow::Minimized || !w->isVisible()) w->showNormal();
    w->raise();
    w->requestActivate();
  }
  void close() override { live()->close(); }
  bool enterFullScreen() override {
    QQuickWindow *w = live();
    // A second call must not save again, or the full-screen rectangle would replace the one to go
    // back to.
    if (_saved) return true;
    _saved = QRectF(w->geometry());
    _savedOnTop = w->flags().testFlag(Qt::WindowStaysOnTopHint);
    w->showFullScreen();
    if (w->visibility() != QWindow::FullScreen && w->isVisible() && !w->isExposed()) {
      _saved.reset();
      return false;
    }
    return true;
  }
  void exitFullScreen() override {
    QQuickWindow *w = live();
    if (!_saved) return;
    const QRectF saved = *_saved;
    _saved.reset();
    w->showNormal();
    // A flag change can hide the window, hence the visibility check at the end.
    w->setFlag(Qt::WindowStaysOnTopHint, _savedOnTop);
    w->setGeometry(saved.toRect());
    if (!w->isVisible()) w->show();
  }
  bool isFullScreen() const override { return _saved.has_value(); }

 private:
  QQuickWindow *live() const {
    if (!_window) throw AppException(QStringLiteral("窗口已关闭"));
    return _window;
  }
  // Turns null by itself when the window is destroyed.
  QPointer<QQuickWindow> _window;
  std::optional<QRectF> _saved;
  bool _savedOnTop = false;
};

}  // namespace

std::unique_ptr<PlayerWindowPort> PlayerWindowPort::forWindow(QQuickWindow *window) {
  return std::make_unique<QuickPlayerWindow>(window);
}
