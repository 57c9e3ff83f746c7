#pragma once

// Recording fakes of the operating-system ports used by the proxy route discovery.

#include <QHash>
#include <QStringList>

#include "core/services/process_port.h"
#include "core/services/registry_port.h"
#include "core/utils/app_exception.h"
#include "core/utils/clock.h"

// Answers Internet Settings values from a table; can answer late (on the test clock) or fail.
class FakeRegistryPort final : public RegistryPort {
 public:
  QHash<QString, QString> values;
  QStringList queries;
  Clock *clock = nullptr;
  int delayMs = 0;       // each answer waits this long on `clock`
  bool failing = false;  // every query throws

  QCoro::Task<std::optional<QString>> queryInternetSetting(QString valueName) override {
    queries << valueName;
    if (failing) throw AppException(QStringLiteral("registry unavailable"));
    if (clock && delayMs > 0) co_await clock->sleep(delayMs);
    if (!values.contains(valueName)) co_return std::nullopt;
    co_return values.value(valueName);
  }
};

// Answers programs from a table of scripted results and records every call.
class FakeProcessPort final : public ProcessPort {
 public:
  struct Call {
    QString program;
    QStringList arguments;
    int timeLimitMs;
  };
  QHash<QString, ProcessResult> results;  // by program name
  QList<Call> calls;

  static ProcessResult output(const QByteArray &text, int exitCode = 0) {
    ProcessResult r;
    r.started = true;
    r.exitCode = exitCode;
    r.standardOutput = text;
    return r;
  }

  QCoro::Task<ProcessResult> run(QString program, QStringList arguments, int timeLimitMs) override {
    calls.append({program, arguments, timeLimitMs});
    co_return results.value(program, ProcessResult{});
  }
};
