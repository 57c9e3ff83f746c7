#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <utility>

#include "core/utils/clock.h"

// When a notice panel's state builds its rows again for the changes of what it shows: the
// changes of one turn are folded into one rebuild a turn later, and while the panel is made
// ahead and hidden (standby) into one rebuild at most every kStandbyIntervalMs (it shows
// nothing meanwhile and is built again when it shows; thousands of accounts synchronised
// after sign-in would otherwise rebuild it after each). Only the latest request rebuilds:
// one queued before a rebuild that ran since does not stand in for a later, deferred one.
// While held (a panel made ahead that has made its first screenful of cards) requests are
// only noted, and one queued before the hold does not run: a rebuild there makes and lays
// out cards for a panel nobody sees, and each such change draws the window. A request noted
// meanwhile is made when the hold is let go (the panel shown rebuilds by itself anyway).
class NoticePanelRebuilds {
 public:
  static constexpr int kStandbyIntervalMs = 1000;

  NoticePanelRebuilds(QObject *owner, std::function<void()> rebuild) : _owner(owner), _rebuild(std::move(rebuild)) {}

  // Asks for a rebuild: a turn later, or on `standbyClock` (the window's, while the panel
  // waits hidden) kStandbyIntervalMs later.
  void request(Clock *standbyClock) {
    if (_held) {
      _heldRequest = true;
      return;
    }
    if (_queued) return;
    _queued = true;
    const quint64 ticket = ++_ticket;
    const auto run = [this, ticket] {
      if (!_queued || ticket != _ticket) return;
      if (_held) {
        _queued = false;
        _heldRequest = true;
        return;
      }
      _rebuild();
    };
    if (standbyClock) {
      standbyClock->singleShot(kStandbyIntervalMs, _owner, run);
      return;
    }
    QMetaObject::invokeMethod(_owner, run, Qt::QueuedConnection);
  }
  // The rows were built (for whatever reason): the requests made before are answered.
  void ran() {
    _queued = false;
    _heldRequest = false;
  }
  // Holds the requests from now on, or lets them go (asking, as `request` does, for the
  // rebuild that one made meanwhile would have asked for).
  void setHeld(bool held, Clock *standbyClock) {
    if (_held == held) return;
    _held = held;
    if (!held && std::exchange(_heldRequest, false)) request(standbyClock);
  }

 private:
  QObject *_owner;
  std::function<void()> _rebuild;
  bool _queued = false;
  bool _held = false;
  bool _heldRequest = false;
  quint64 _ticket = 0;
};
