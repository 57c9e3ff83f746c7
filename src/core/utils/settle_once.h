#pragma once

#include <QObject>
#include <optional>

// A race that settles once: the first of several signals (a socket connects, a process
// finishes, a time limit runs out) decides the outcome; later ones are ignored. A coroutine
// waits with `if (race.isPending()) co_await qCoro(&race, &SettleOnce::settled);`.
class SettleOnce : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool isPending() const { return !_outcome.has_value(); }

 signals:
  void settled();

 protected:
  void settleRaw(int outcome) {
    if (_outcome) return;
    _outcome = outcome;
    emit settled();
  }
  int rawOutcome() const { return _outcome.value_or(-1); }

 private:
  std::optional<int> _outcome;
};

template <class Outcome>
class SettleRace : public SettleOnce {
 public:
  void settle(Outcome outcome) { settleRaw(int(outcome)); }
  // Only meaningful once settled.
  Outcome outcome() const { return Outcome(rawOutcome()); }
};
