#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class Clock;
class WindowRuntime;

// Child processes for the operating-system queries of the desktop integration (reg.exe,
// netsh.exe, ...). A program is started directly, never through a shell, by its full path
// in the system folders (system_programs), and waited for asynchronously under a time limit
// on the window's clock; at the limit it is killed (on Unix with its whole process group),
// so a helper that hangs never stays behind.
struct ProcessResult {
  bool started = false;   // false: the program could not be started (or is not run here)
  bool timedOut = false;  // the time limit ran out; the process was killed
  int exitCode = -1;      // valid when started, not timed out and exited normally
  bool crashed = false;
  QByteArray standardOutput;

  // Started, finished in time, exit code 0.
  bool succeeded() const { return started && !timedOut && !crashed && exitCode == 0; }
};

class ProcessPort {
 public:
  virtual ~ProcessPort() = default;
  virtual QCoro::Task<ProcessResult> run(QString program, QStringList arguments, int timeLimitMs) = 0;

  // The real port on Windows (these tools exist only there); a port that runs nothing
  // elsewhere.
  static std::unique_ptr<ProcessPort> createDefault(WindowRuntime &runtime);
};

// Runs programs with QProcess; the time limit runs on `clock`. A program that does not
// resolve to a full path is not started.
class QtProcessPort final : public ProcessPort {
 public:
  using Resolver = std::function<QString(const QString &program)>;
  explicit QtProcessPort(Clock &clock);
  // Tests give their own resolver (the folders searched).
  QtProcessPort(Clock &clock, Resolver resolve) : _clock(clock), _resolve(std::move(resolve)) {}
  QCoro::Task<ProcessResult> run(QString program, QStringList arguments, int timeLimitMs) override;

 private:
  Clock &_clock;
  Resolver _resolve;
};

// Runs nothing: every call answers "not started" at once.
class NullProcessPort final : public ProcessPort {
 public:
  QCoro::Task<ProcessResult> run(QString, QStringList, int) override { co_return ProcessResult{}; }
};
