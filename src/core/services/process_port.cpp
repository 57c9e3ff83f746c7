#include "core/services/process_port.h"

#include <QPointer>
#include <QProcess>

#include <qcoro/qcorosignal.h>

#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/settle_once.h"
#include "core/utils/system_programs.h"
#include "core/window/window_runtime.h"

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

namespace {
// Settles once: when the process finishes, fails to start, or the time limit runs out.
enum class ProcessOutcome { finished, failedToStart, timedOut };
using ProcessRace = SettleRace<ProcessOutcome>;
}  // namespace

std::unique_ptr<ProcessPort> ProcessPort::createDefault(WindowRuntime &runtime) {
#ifdef Q_OS_WIN
  return std::make_unique<QtProcessPort>(runtime.clock());
#else
  Q_UNUSED(runtime);
  return std::make_unique<NullProcessPort>();
#endif
}

namespace {
// Ends a process that ran past its limit, with whatever it started: on Unix the child leads
// a process group of its own, and the whole group is killed.
void killAtLimit(QProcess *process) {
#ifdef Q_OS_UNIX
  const qint64 pid = process->processId();
  if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
#endif
  process->kill();
}
}  // namespace

QtProcessPort::QtProcessPort(Clock &clock) : _clock(clock), _resolve([](const QString &p) { return system_programs::resolve(p); }) {}

QCoro::Task<ProcessResult> QtProcessPort::run(QString program, QStringList arguments, int timeLimitMs) {
  ProcessResult result;
  // Helpers start by their full path from the system folders, never by a bare name that
  // the working folder could answer.
  const QString path = _resolve(program);
  if (path.isEmpty()) {
    qCDebug(lcProxy).noquote() << "helper program not found in the system folders:" << program;
    co_return result;
  }
  auto race = std::make_unique<ProcessRace>();
  // The process outlives this call only when it must be killed: it then deletes itself once
  // it has ended, so nothing here waits for it.
  auto *process = new QProcess();
  process->setProcessChannelMode(QProcess::SeparateChannels);
  process->setInputChannelMode(QProcess::ManagedInputChannel);
#ifdef Q_OS_UNIX
  process->setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
  QObject::connect(process, &QProcess::finished, race.get(),
                   [r = race.get()] { r->settle(ProcessOutcome::finished); });
  QObject::connect(process, &QProcess::errorOccurred, race.get(), [r = race.get()](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) r->settle(ProcessOutcome::failedToStart);
  });
  std::unique_ptr<Timer> limit = _clock.createTimer();
  limit->setSingleShot(true);
  QObject::connect(limit.get(), &Timer::timeout, race.get(),
                   [r = race.get()] { r->settle(ProcessOutcome::timedOut); });

  process->start(path, arguments, QIODevice::ReadOnly);
  limit->start(timeLimitMs);
  if (race->isPending()) co_await qCoro(race.get(), &SettleOnce::settled);
  limit->stop();

  switch (race->outcome()) {
    case ProcessOutcome::finished:
      result.started = true;
      result.crashed = process->exitStatus() == QProcess::CrashExit;
      result.exitCode = process->exitCode();
      result.standardOutput = process->readAllStandardOutput();
      delete process;
      break;
    case ProcessOutcome::timedOut:
      result.started = true;
      result.timedOut = true;
      qCDebug(lcProxy).noquote() << "process time limit reached:" << program;
      QObject::disconnect(process, nullptr, race.get(), nullptr);
      if (process->state() == QProcess::NotRunning) {
        delete process;
      } else {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError) {
          if (process->state() == QProcess::NotRunning) process->deleteLater();
        });
        killAtLimit(process);
      }
      break;
    default:
      delete process;
      break;
  }
  co_return result;
}

