#include "core/services/process_port.h"

#include <QPointer>
#include <QProcess>

#include <qcoro/qcorosignal.h>

#include "core/utils/clock.h"
#include "core/utils/settle_once.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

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

QCoro::Task<ProcessResult> QtProcessPort::run(QString program, QStringList arguments, int timeLimitMs) {
  ProcessResult result;
  auto race = std::make_unique<ProcessRace>();
  // The process outlives this call only when it must be killed: it then deletes itself once
  // it has ended, so nothing here waits for it.
  auto *process = new QProcess();
  process->setProcessChannelMode(QProcess::SeparateChannels);
  process->setInputChannelMode(QProcess::ManagedInputChannel);
  QObject::connect(process, &QProcess::finished, race.get(),
                   [r = race.get()] { r->settle(ProcessOutcome::finished); });
  QObject::connect(process, &QProcess::errorOccurred, race.get(), [r = race.get()](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) r->settle(ProcessOutcome::failedToStart);
  });
  std::unique_ptr<Timer> limit = _clock.createTimer();
  limit->setSingleShot(true);
  QObject::connect(limit.get(), &Timer::timeout, race.get(),
                   [r = race.get()] { r->settle(ProcessOutcome::timedOut); });

  process->start(program, arguments, QIODevice::ReadOnly);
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
        process->kill();
      }
      break;
    default:
      delete process;
      break;
  }
  co_return result;
}

