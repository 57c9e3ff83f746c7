#pragma once

#include <QString>
#include <functional>

// The point where every window's error handlers (slots, timers, detached coroutines, QML
// errors, start-up failures) hand an error to the process-wide crash log. The crash log
// installs itself as the sink at start-up; until then errors go to the console only.
namespace crash {

struct Report {
  QString source;  // where it was caught, e.g. "coroutine:AccountProvider.load"
  QString error;   // the error's text form
  QString stack;   // may be empty
};

using Sink = std::function<void(const Report &)>;

void setSink(Sink sink);
void report(const QString &source, const QString &error, const QString &stack = {});

}  // namespace crash
