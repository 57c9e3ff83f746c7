#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <memory>

class Timer;
class WindowRuntime;

// The hover state of one account card and its detail popover, on the window's clock:
// the popover opens 360 ms after the pointer enters the card (a movement before it shows
// restarts the wait with 220 ms), closes 180 ms after the pointer has left both the card
// and the popover, and a click of any kind hides it until the pointer leaves the card.
// Position and size are worked out in window coordinates when it opens.
class AccountCardHover : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(bool popoverVisible READ popoverVisible NOTIFY changed)
  Q_PROPERTY(bool hovering READ hovering NOTIFY changed)
  Q_PROPERTY(bool hoveringPopover READ hoveringPopover NOTIFY changed)
  Q_PROPERTY(bool suppressed READ suppressed NOTIFY changed)
  Q_PROPERTY(qreal popoverX READ popoverX NOTIFY changed)
  Q_PROPERTY(qreal popoverY READ popoverY NOTIFY changed)
  Q_PROPERTY(qreal popoverWidth READ popoverWidth NOTIFY changed)
  Q_PROPERTY(qreal popoverHeight READ popoverHeight NOTIFY changed)

 public:
  static constexpr int kOpenDelayMs = 360;
  static constexpr int kMoveDelayMs = 220;
  static constexpr int kCloseDelayMs = 180;

  explicit AccountCardHover(QObject *parent = nullptr);
  ~AccountCardHover() override;

  // The waits of one hover flavour (the conversation rows use shorter ones).
  struct Timings {
    int openMs = kOpenDelayMs;
    int moveMs = kMoveDelayMs;
    int closeMs = kCloseDelayMs;
  };

  QQuickItem *target() const { return _target; }
  void setTarget(QQuickItem *item);
  bool popoverVisible() const { return _showing; }
  bool hovering() const { return _hovering; }
  bool hoveringPopover() const { return _hoveringPopover; }
  bool suppressed() const { return _suppressed; }
  qreal popoverX() const { return _x; }
  qreal popoverY() const { return _y; }
  qreal popoverWidth() const { return _w; }
  qreal popoverHeight() const { return _h; }

  Q_INVOKABLE void cardEntered();
  Q_INVOKABLE void cardMoved();
  Q_INVOKABLE void cardExited();
  Q_INVOKABLE void popoverEntered();
  Q_INVOKABLE void popoverExited();
  // Every click kind on the card (press, click, right click, long press).
  Q_INVOKABLE void clicked();
  // Cancels both timers and hides the popover (the card goes away or is recycled).
  Q_INVOKABLE void reset();

 signals:
  void targetChanged();
  void changed();

 protected:
  AccountCardHover(Timings timings, QObject *parent);
  // Whether a popover may open at all (both timers stay idle otherwise).
  virtual bool supported() const { return true; }
  // The popover's rectangle for a card at `card` in a window of `window` (scene coordinates).
  virtual QRectF placePopover(const QRectF &card, const QSizeF &window) const;

 private:
  void _scheduleOpen(int delayMs);
  void _scheduleClose();
  void _cancelTimers();
  void _show();
  void _hide();
  Timer *_timer(std::unique_ptr<Timer> &slot);
  WindowRuntime *runtime() const;

  Timings _timings;
  QPointer<QQuickItem> _target;
  mutable QPointer<WindowRuntime> _runtime;
  std::unique_ptr<Timer> _openTimer, _closeTimer;
  bool _showing = false;
  bool _hovering = false;
  bool _hoveringPopover = false;
  bool _suppressed = false;
  qreal _x = 0, _y = 0, _w = 360, _h = 520;
};
