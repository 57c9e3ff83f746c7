#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/utils/async.h"

// One job that many triggers ask for (a refresh after each of a burst of realtime events):
// at most one run is in flight and at most one more is queued behind it, whatever the
// number of requests. A request while a run is in flight marks the queued run; the run
// that follows starts after the current one ends, so it sees every change that was asked
// for. Runs are detached; a failed run is logged and the queued one still follows. The owner keeps the
// CoalescedRun as a member: once it is gone, no further run starts.
class CoalescedRun {
 public:
  using Job = std::function<QCoro::Task<void>()>;

  CoalescedRun(QString source, Job job) : _state(std::make_shared<State>()) {
    _state->source = std::move(source);
    _state->job = std::move(job);
  }
  ~CoalescedRun() { _state->alive = false; }
  CoalescedRun(const CoalescedRun &) = delete;
  CoalescedRun &operator=(const CoalescedRun &) = delete;

  void request() {
    if (_state->running) {
      _state->queued = true;
      return;
    }
    _state->running = true;
    runDetached(loop(_state), _state->source);
  }
  bool isRunning() const { return _state->running; }
  bool isQueued() const { return _state->queued; }

 private:
  struct State {
    QString source;
    Job job;
    bool alive = true;
    bool running = false;
    bool queued = false;
  };

  static QCoro::Task<void> loop(std::shared_ptr<State> state) {
    struct Done {
      State &s;
      ~Done() { s.running = false; }
    } done{*state};
    do {
      state->queued = false;
      try {
        co_await state->job();
      } catch (const std::exception &e) {
        crash::report(state->source, exceptionText(e));
      }
    } while (state->alive && state->queued);
  }

  std::shared_ptr<State> _state;
};
