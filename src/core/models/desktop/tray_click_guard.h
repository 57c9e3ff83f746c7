#pragma once

#include <QtGlobal>
#include <algorithm>

// Which clicks on the tray icon bring the main window forward and which open the menu. A
// tray reports one click through several events (button down, button up, the menu opening),
// and a click that closes the menu must not also show the window. The guard is pure: every
// event carries the time (the window clock's milliseconds); the caller runs the 120 ms
// deferral of a left button down and the menu itself.
//
// A left activation (button up at once, button down 120 ms later when no newer down came)
// is dropped, in this order: before the end of the suppression window; while the menu is
// open; within 450 ms of a right click; within 350 ms of the last left activation carried
// out. A right button down or up records the right click, opens the menu unless it opened
// less than 350 ms ago or is open, and suppresses left activations for 800 ms (down) or
// 1200 ms (up); the menu closing and a chosen menu row suppress them for 250 ms. The
// suppression is only ever extended, never shortened.
class TrayClickGuard {
 public:
  static constexpr int kDeferredDownMs = 120;
  static constexpr int kRightClickGuardMs = 450;
  static constexpr int kDuplicateMs = 350;
  static constexpr int kMenuReopenMs = 350;
  static constexpr int kAfterRightDownMs = 800;
  static constexpr int kAfterRightUpMs = 1200;
  static constexpr int kAfterMenuMs = 250;

  // True: show the main window.
  bool leftUp(qint64 now) { return activate(now); }
  // Returns the ticket the caller hands to deferredLeftDown() 120 ms later.
  quint64 leftDown(qint64) { return ++_downSeq; }
  // True: show the main window (only when no newer left down came in between).
  bool deferredLeftDown(quint64 ticket, qint64 now) { return ticket == _downSeq && activate(now); }

  // True: open the menu now (the caller then reports menuOpened/menuClosed).
  bool rightDown(qint64 now);
  bool rightUp(qint64 now);

  // A right click that a tray host reports after it opened the menu itself: recorded and
  // suppressing like a right button up, without opening anything.
  void rightClickReported(qint64 now) {
    _everRightClicked = true;
    _lastRightClick = now;
    suppressUntil(now + kAfterRightUpMs);
  }

  // The menu opened by any path (also by the tray host itself) and closed again.
  void menuOpened(qint64 now);
  void menuClosed(qint64 now);
  // A menu row was chosen.
  void menuRowChosen(qint64 now) { suppressUntil(now + kAfterMenuMs); }

  bool menuOpen() const { return _menuOpen; }
  qint64 suppressedUntil() const { return _suppressUntil; }

 private:
  bool activate(qint64 now);
  bool mayOpenMenu(qint64 now) const;
  void suppressUntil(qint64 until) { _suppressUntil = std::max(_suppressUntil, until); }

  qint64 _lastRightClick = 0;
  qint64 _lastLeftActivation = 0;
  qint64 _lastMenuOpen = 0;
  qint64 _suppressUntil = 0;
  quint64 _downSeq = 0;
  bool _menuOpen = false;
  bool _everActivated = false;
  bool _everRightClicked = false;
  bool _everOpened = false;
};
