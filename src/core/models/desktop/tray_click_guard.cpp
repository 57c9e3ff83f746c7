/*
 * Decides from the recorded times and flags of earlier tray events whether a click shows the
 * window or opens the menu. The right-button handlers and the menu reports write the state that
 * activate() checks, so events have to arrive in order and on one clock.
 */
#include "core/models/desktop/tray_click_guard.h"

#include <algorithm>

bool TrayClickGuard::activate(qint64 now) {
  if (now < _suppressUntil) return false;
  if (_menuOpen) return false;
  // The flag keeps the initial time 0 from counting as a click.
  if (_everRightClicked && now - _lastRightClick < kRightClickGuardMs) return false;
  if (_everActivated && now - _lastLeftActivation < kDuplicateMs) return false;
  _everActivated = true;
  _lastLeftActivation = now;
  return true;
}

bool TrayClickGuard::mayOpenMenu(qint64 now) const {
  if (_menuOpen) return false;
  return !_everOpened || now - _lastMenuOpen >= kMenuReopenMs;
}

bool TrayClickGuard::rightDown(qint64 now) {
  _everRightClicked = true;
  _lastRightClick = now;
  const bool open = mayOpenMenu(now);
  // Marks the menu open at once, so the button up of the same click does not open it again.
  if (open) menuOpened(now);
  suppressUntil(now + kAfterRightDownMs);
  return open;
}

bool TrayClickGuard::rightUp(qint64 now) {
  _everRightClicked = true;
  _lastRightClick = now;
  suppressUntil(now + kAfterRightUpMs);
  const bool open = mayOpenMenu(now);
  if (open) menuOpened(now);
  return open;
}

void TrayClickGuard::menuOpened(qint64 now) {
  _everOpened = true;
  _lastMenuOpen = now;
  _menuOpen = true;
}

void TrayClickGuard::menuClosed(qint64 now) {
  _menuOpen = false;
  suppressUntil(now + kAfterMenuMs);
}
