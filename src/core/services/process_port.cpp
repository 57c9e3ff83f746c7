#include "core/services/process_port.h"

#include <QPointer>
#include <QProcess>

#include <qcoro/qcorosignal.h>

#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {

// Settles once: when the process finishes, fails to start, or the time limit runs out.
class ProcessRace : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { pending, finished, failedToStart, timedOut };
  void settle(Outcome outcome) {
    if (_outcome != Outcome::pending) return;
    _outcome = outcome;
    emit settled();
  }
  Outcome outcome() const { return _outcome; }

 signals:
  void settled();

 private:
  Outcome _outcome = Outcome::pending;
};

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
                   [r = race.get()] { r->settle(ProcessRace::Outcome::finished); });
  QObject::connect(process, &QProcess::errorOccurred, race.get(), [r = race.get()](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) r->settle(ProcessRace::Outcome::failedToStart);
  });
  std::unique_ptr<Timer> limit = _clock.createTimer();
  limit->setSingleShot(true);
  QObject::connect(limit.get(), &Timer::timeout, race.get(),
                   [r = race.get()] { r->settle(ProcessRace::Outcome::timedOut); });

  process->start(program, arguments, QIODevice::ReadOnly);
  limit->start(timeLimitMs);
  if (race->outcome() == ProcessRace::Outcome::pending) co_await qCoro(race.get(), &ProcessRace::settled);
  limit->stop();

  switch (race->outcome()) {
    case ProcessRace::Outcome::finished:
      result.started = true;
      result.crashed = process->exitStatus() == QProcess::CrashExit;
      result.exitCode = process->exitCode();
      result.standardOutput = process->readAllStandardOutput();
      delete process;
      break;
    case ProcessRace::Outcome::timedOut:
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

#include "process_port.moc"
