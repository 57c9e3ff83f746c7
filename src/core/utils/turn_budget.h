#pragma once

#include <QtGlobal>

#include "core/utils/clock.h"

// How much of one turn of the event loop a walk over a long list may take before it hands
// the rest to a later turn: at most `maxRows` rows, and no row more once `budgetMs` of the
// clock's steady time have passed since the turn began. The first row is always taken, so a
// walk goes on however slow one row is.
//
// A fixed number of rows a turn is some milliseconds on an idle machine and several times
// that on a loaded one (two cores shared with the backend made a DM status view 190 us
// instead of 30); the time bound keeps the turn short there. A clock that stands still while
// the walk runs (a test's) leaves the row count alone in charge.
class TurnBudget {
 public:
  TurnBudget(const Clock &clock, qsizetype maxRows, qint64 budgetMs)
      : _clock(&clock), _maxRows(maxRows), _budgetMs(budgetMs), _startMs(clock.steadyMs()) {}

  // Whether the walk may take one more row in this turn; counts it when it may.
  bool takeRow() {
    if (_taken > 0 && (_taken >= _maxRows || _clock->steadyMs() - _startMs >= _budgetMs)) return false;
    ++_taken;
    return true;
  }
  qsizetype taken() const { return _taken; }
  // A new turn: nothing taken, its time counted from now.
  void restart() {
    _startMs = _clock->steadyMs();
    _taken = 0;
  }

 private:
  const Clock *_clock;
  qsizetype _maxRows;
  qint64 _budgetMs;
  qint64 _startMs;
  qsizetype _taken = 0;
};
