#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class Clock;

// Runs an optional start-up step under a time limit on the window's clock. The answer is
// true when the step completed in time; false (logged, never thrown) when it timed out or
// failed. A step that times out is not cancelled: it may still finish later, unobserved.
class StartupTaskRunner {
 public:
  using Task = std::function<QCoro::Task<void>()>;

  static QCoro::Task<bool> run(Clock &clock, QString name, Task task, int limitMs);
};
