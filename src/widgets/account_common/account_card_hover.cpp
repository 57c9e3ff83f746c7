/*
 * Decides when an account card's popover opens and closes, from pointer events and two single-shot
 * timers. Events update the hover flags and start or stop a timer; when one fires, the flags are
 * checked again before the popover is shown or hidden. Showing computes the rectangle once from
 * the target's scene position. The visible state and geometry reach QML through one shared
 * changed() signal.
 */
#include "widgets/account_common/account_card_hover.h"

#include <QQuickWindow>

#include "core/utils/clock.h"
#include "core/utils/popover_placement.h"
#include "core/window/window_runtime.h"

AccountCardHover::AccountCardHover(QObject *parent) : AccountCardHover(Timings{}, parent) {}
AccountCardHover::AccountCardHover(Timings timings, QObject *parent) : QObject(parent), _timings(timings) {}

AccountCardHover::~AccountCardHover() { _cancelTimers(); }

WindowRuntime *AccountCardHover::runtime() const {
  // Only a found runtime is kept; while none is found, the lookup repeats on the next call and no
  // timer is made.
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

void AccountCardHover::setTarget(QQuickItem *item) {
  if (item == _target) return;
  _target = item;
  emit targetChanged();
}

Timer *AccountCardHover::_timer(std::unique_ptr<Timer> &slot) {
  if (!slot) {
    WindowRuntime *rt = runtime();
    if (!rt) return nullptr;
    slot = rt->clock().createTimer();
    slot->setSingleShot(true);
    // The slot's address selects the handler, so callers must pass the member itself, _openTimer
    // or _closeTimer.
    if (&slot == &_openTimer) {
      connect(slot.get(), &Timer::timeout, this, [this] {
        if (_hovering && !_hoveringPopover && !_showing) _show();
      });
    } else {
      connect(slot.get(), &Timer::timeout, this, [this] {
        if (!_hovering && !_hoveringPopover) _hide();
      });
    }
  }
  return slot.get();
}

void AccountCardHover::_cancelTimers() {
  if (_openTimer) _openTimer->stop();
  if (_closeTimer) _closeTimer->stop();
}

void AccountCardHover::_scheduleOpen(int delayMs) {
  if (_suppressed || !supported()) return;
  // Also stops a pending close, so returning to the card in time keeps an open popover.
  _cancelTimers();
  if (Timer *t = _timer(_openTimer)) t->start(delayMs);
}

void AccountCardHover::_scheduleClose() {
  if (_closeTimer) _closeTimer->stop();
  if (Timer *t = _timer(_closeTimer)) t->start(_timings.closeMs);
}

void AccountCardHover::cardEntered() {
  if (!_hovering) {
    _hovering = true;
    emit changed();
  }
  _scheduleOpen(_timings.openMs);
}

void AccountCardHover::cardMoved() {
  if (_suppressed || !_hovering || _showing) return;
  // With the default waits, entering at 0 ms and moving at 300 ms opens at 520 ms instead of 360.
  _scheduleOpen(_timings.moveMs);
}

void AccountCardHover::cardExited() {
  if (_openTimer) _openTimer->stop();
  _suppressed = false;
  _hovering = false;
  emit changed();
  // The wait lets the pointer cross to the popover, where popoverEntered() stops the timer.
  _scheduleClose();
}

void AccountCardHover::popoverEntered() {
  if (_closeTimer) _closeTimer->stop();
  if (!_hoveringPopover) {
    _hoveringPopover = true;
    emit changed();
  }
}

void AccountCardHover::popoverExited() {
  if (_hoveringPopover) {
    _hoveringPopover = false;
    emit changed();
  }
  _scheduleClose();
}

void AccountCardHover::clicked() {
  // _hovering stays true, so this flag is what keeps further movement from reopening the popover.
  _suppressed = true;
  _cancelTimers();
  _hoveringPopover = false;
  _hide();
  emit changed();
}

void AccountCardHover::reset() {
  _cancelTimers();
  _hovering = false;
  _hoveringPopover = false;
  _suppressed = false;
  _hide();
  emit changed();
}

void AccountCardHover::_show() {
  QQuickItem *card = _target;
  // Without a laid-out card (removed, not yet sized) there is nothing to place it by.
  if (!card || card->width() <= 0 || card->height() <= 0 || !card->isVisible()) return;
  QSizeF windowSize;
  if (QQuickWindow *w = card->window()) {
    windowSize = QSizeF(w->width(), w->height());
  } else {
    QQuickItem *top = card;
    while (top->parentItem()) top = top->parentItem();
    windowSize = QSizeF(top->width(), top->height());
  }
  const QPointF topLeft = card->mapToScene(QPointF(0, 0));
  const QRectF placed = placePopover(QRectF(topLeft, card->size()), windowSize);
  _x = placed.x();
  _y = placed.y();
  _w = placed.width();
  _h = placed.height();
  // Set after the geometry, so listeners to changed() never see a visible popover with an old
  // rectangle.
  _showing = true;
  emit changed();
}

QRectF AccountCardHover::placePopover(const QRectF &card, const QSizeF &window) const {
  const QSizeF size = popover_placement::popoverSize(window);
  return {popover_placement::calculateOptimalPosition(card, size, window), size};
}

void AccountCardHover::_hide() {
  if (!_showing) return;
  _showing = false;
  emit changed();
}
